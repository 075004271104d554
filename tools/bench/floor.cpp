// The floor the benchmark measures Vandrel against: the least a program can
// do to show the same thing.  One thread, plain Xlib: a 260 x 111 window, a
// 64 x 64 image put every tick and a 184 x 64 panel put once a second, asleep
// in select() in between.
//
// With --workers it keeps Vandrel's shape of threads: the main thread only
// keeps the ticks and wakes one long-lived worker per kind, which puts its
// image through a display connection of its own.  That is the least the job
// costs done that way.
//
//   vandrel_floor [period-ms] [--workers]      (default 500)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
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

// A worker asleep on a futex word between runs; a post costs the one system
// call that wakes it.
struct Worker {
    std::atomic<std::uint32_t> posts{0};
};

void Post(Worker& w) {
    w.posts.fetch_add(1);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&w.posts), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void WaitForPost(Worker& w, std::uint32_t& seen) {
    while (w.posts.load() == seen)
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&w.posts), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    seen = w.posts.load();
}

// A worker that puts what its draw function gives it at (x, y) on each
// post.  Plain POSIX threads keep the floor free of the C++ runtime.
struct WorkerJob {
    Worker* worker;
    Window window;
    int x, y;
    XImage* (*draw)(void* state);
    void* state;
};

void* WorkerMain(void* arg) {
    const WorkerJob job = *static_cast<WorkerJob*>(arg);
    Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    GC gc = XCreateGC(d, job.window, 0, nullptr);
    std::uint32_t seen = 0;
    for (;;) {
        WaitForPost(*job.worker, seen);
        XImage* img = job.draw(job.state);
        XPutImage(d, job.window, gc, img, 0, 0, job.x, job.y, unsigned(img->width), unsigned(img->height));
        XFlush(d);
    }
}

void StartWorker(WorkerJob* job) {
    pthread_t t;
    if (pthread_create(&t, nullptr, WorkerMain, job) == 0) pthread_detach(t);
}

struct Frames {
    XImage* images[3];
    int shown = 0;
};
XImage* NextFrame(void* state) {
    auto* f = static_cast<Frames*>(state);
    f->shown = (f->shown + 1) % 3;
    return f->images[f->shown];
}

struct Panel {
    XImage* image;
    int second = 0;
};
XImage* NextPanel(void* state) {
    auto* p = static_cast<Panel*>(state);
    DrawPanel(p->image, ++p->second);
    return p->image;
}

}  // namespace

int main(int argc, char** argv) {
    int period = 500;
    bool workers = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--workers") == 0) workers = true;
        else period = std::atoi(argv[i]);
    }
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
    Worker planetWorker, panelWorker;
    Frames workerFrames{{frames[0], frames[1], frames[2]}};
    Panel workerPanel{MakeImage(d, 184, 64)};
    WorkerJob planetJob{&planetWorker, w, 1, 46, NextFrame, &workerFrames};
    WorkerJob panelJob{&panelWorker, w, 74, 46, NextPanel, &workerPanel};
    if (workers) {
        StartWorker(&planetJob);
        StartWorker(&panelJob);
    }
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
            if (workers) Post(planetWorker);
            else XPutImage(d, w, gc, frames[frame], 0, 0, 1, 46, 64, 64);
            nextTick += period;
            if (nextTick <= now) nextTick = now + period;
        }
        if (now >= nextSecond) {
            if (workers) {
                Post(panelWorker);
            } else {
                DrawPanel(panel, ++second);
                XPutImage(d, w, gc, panel, 0, 0, 74, 46, 184, 64);
            }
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
