/*
 * Reads the X server's current pointer picture and collects the pictures the wait pointer goes
 * through. WatchCursor puts the wait pointer on screen, then samples it through CurrentCursor,
 * which opens its own connection for each call, and keeps the distinct results by SameImage. Built
 * without HAVE_XFIXES, both readers return empty results.
 */
#include "tests/e2e/planet/x_cursor.h"

#ifdef HAVE_XFIXES
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#endif

#include <chrono>
#include <thread>

namespace e2e {

// The name is left out, so equal pixels and hot spots match even under different names.
bool SameImage(const CursorImage& a, const CursorImage& b) {
  return a.w == b.w && a.h == b.h && a.xhot == b.xhot && a.yhot == b.yhot && a.argb == b.argb;
}

#ifdef HAVE_XFIXES

std::optional<CursorImage> CurrentCursor(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return std::nullopt;
  std::optional<CursorImage> out;
  int event = 0, error = 0;
  if (XFixesQueryExtension(d, &event, &error)) {
    if (XFixesCursorImage* img = XFixesGetCursorImage(d)) {
      CursorImage c;
      c.w = img->width;
      c.h = img->height;
      c.xhot = img->xhot;
      c.yhot = img->yhot;
      c.argb.assign(img->pixels, img->pixels + std::size_t(c.w) * c.h);
      if (img->name) c.name = img->name;
      out = c;
      // The pixels and name lie in this one block, so both must be copied before it is freed.
      XFree(img);
    }
  }
  XCloseDisplay(d);
  return out;
}

std::vector<CursorImage> WatchCursor(const std::string& display) {
  std::vector<CursorImage> out;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return out;
  // XQueryPointer overwrites root with the pointer's current root, which the window and the final
  // warp then use.
  Window root = DefaultRootWindow(d), child;
  int rx = 0, ry = 0, wx, wy;
  unsigned mask;
  XQueryPointer(d, root, &root, &child, &rx, &ry, &wx, &wy, &mask);
  XSetWindowAttributes a{};
  // Keeps the window manager from placing or framing the window, so it stays at (0, 0).
  a.override_redirect = True;
  Window w = XCreateWindow(d, root, 0, 0, 8, 8, 0, CopyFromParent, InputOnly, CopyFromParent, CWOverrideRedirect, &a);
  ::Cursor watch = XCreateFontCursor(d, XC_watch);
  XDefineCursor(d, w, watch);
  XMapRaised(d, w);
  XWarpPointer(d, None, w, 0, 0, 0, 0, 4, 4);
  // CurrentCursor reads over another connection, so these requests must reach the server first.
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // 60 samples 25 ms apart span about 1.5 s of animation.
  for (int i = 0; i < 60; ++i) {
    if (auto c = CurrentCursor(display)) {
      bool known = false;
      for (const CursorImage& seen : out) known = known || SameImage(seen, *c);
      if (!known) out.push_back(*c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  XDestroyWindow(d, w);
  XFreeCursor(d, watch);
  XWarpPointer(d, None, root, 0, 0, 0, 0, rx, ry);
  XSync(d, False);
  XCloseDisplay(d);
  return out;
}

#else  // without XFixes nothing can be read

std::optional<CursorImage> CurrentCursor(const std::string&) { return std::nullopt; }
std::vector<CursorImage> WatchCursor(const std::string&) { return {}; }

#endif

}  // namespace e2e
