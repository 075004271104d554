// The pointer the X server shows, read with XFixes (kept apart from the tests
// so X11's macros stay out of them).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct CursorImage {
  int w = 0, h = 0, xhot = 0, yhot = 0;  // hot spot from the top-left
  std::vector<unsigned long> argb;       // row by row from the top, 0xAARRGGBB
  std::string name;                      // the cursor's name, if it has one ("watch")
};

// Nothing when the display does not open or has no XFixes.
std::optional<CursorImage> CurrentCursor(const std::string& display);

// The system's wait pointer (the "watch" of the cursor font) as the server
// shows it: put on a small window of our own under the pointer for a moment.
// A cursor theme may animate it, so every picture seen in that moment is
// returned.  The pointer goes back where it was.
std::vector<CursorImage> WatchCursor(const std::string& display);

bool SameImage(const CursorImage& a, const CursorImage& b);

}  // namespace e2e
