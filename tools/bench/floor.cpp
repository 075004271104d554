// The floor the benchmark measures Vandrel against: the least a program can
// do to show the same thing.  One thread, plain Xlib: a 260 x 111 window, a
// 64 x 64 image put every tick and a 184 x 64 panel put once a second, asleep
// in select() in between.
//
//   vandrel_floor [period-ms]      (default 500)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// An image in the server's 32-bit layout; the caller fills its pixels.
XImage* MakeImage(Display* d, int w, int h) {
    auto* data = static_cast<char*>(std::calloc(std::size_t(w) * h, 4));
    return XCreateImage(d, DefaultVisual(d, DefaultScreen(d)), unsigned(DefaultDepth(d, DefaultScreen(d))), ZPixmap, 0,
                        data, unsigned(w), unsigned(h), 32, 0);
}

// Three frames of a shaded disc turning, each pixel doubled as a 32 x 32
// picture stretched to 64 x 64 would be.
void DrawFrame(XImage* img, int frame) {
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int sx = x / 2 - 16, sy = y / 2 - 16;
            unsigned long c = 0;
            if (sx * sx + sy * sy < 196) {
                int band = ((sx + frame * 4 + 32) / 4) % 3;
                c = band == 0 ? 0x3060C0 : band == 1 ? 0x40A040 : 0xC0A060;
            }
            XPutPixel(img, x, y, c);
        }
}

// The panel: a time-like line and a bar whose length follows the second.
void DrawPanel(XImage* img, int second) {
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 184; ++x) {
            unsigned long c = 0;
            if (y >= 6 && y < 16 && ((x / 6 + second) % 3) != 0) c = 0xFFFFFF;
            if (y >= 40 && y < 54 && x < 20 + (second % 60) * 2) c = 0x008000;
            XPutPixel(img, x, y, c);
        }
}

}  // namespace

int main(int argc, char** argv) {
    const int period = argc > 1 ? std::atoi(argv[1]) : 500;
    if (period <= 0) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vandrel_floor: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 300, 300, 260, 111, 0, 0, 0);
    XStoreName(d, w, "floor");
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);

    XImage* frames[3];
    for (int i = 0; i < 3; ++i) {
        frames[i] = MakeImage(d, 64, 64);
        DrawFrame(frames[i], i);
    }
    XImage* panel = MakeImage(d, 184, 64);

    int frame = 0, second = 0;
    std::int64_t nextTick = NowMs() + period, nextSecond = NowMs() + 1000;
    const int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == Expose && e.xexpose.count == 0) {
                XPutImage(d, w, gc, frames[frame], 0, 0, 1, 46, 64, 64);
                XPutImage(d, w, gc, panel, 0, 0, 74, 46, 184, 64);
            }
        }
        std::int64_t now = NowMs();
        if (now >= nextTick) {
            frame = (frame + 1) % 3;
            XPutImage(d, w, gc, frames[frame], 0, 0, 1, 46, 64, 64);
            nextTick += period;
            if (nextTick <= now) nextTick = now + period;
        }
        if (now >= nextSecond) {
            DrawPanel(panel, ++second);
            XPutImage(d, w, gc, panel, 0, 0, 74, 46, 184, 64);
            nextSecond += 1000;
            if (nextSecond <= now) nextSecond = now + 1000;
        }
        XFlush(d);
        now = NowMs();
        std::int64_t due = nextTick < nextSecond ? nextTick : nextSecond;
        std::int64_t wait = due > now ? due - now : 0;
        fd_set in;
        FD_ZERO(&in);
        FD_SET(fd, &in);
        timeval tv{time_t(wait / 1000), suseconds_t((wait % 1000) * 1000)};
        select(fd + 1, &in, nullptr, nullptr, &tv);
    }
}
