// End-to-end test harness: a private Xvfb, child processes, xdotool input,
// screenshots read back as pixels, and text recognition.
//
// Coordinates are X11's (origin at the screen's top-left) unless a name says
// "Desktop": those count from the screen's lower-left corner, as the program does.
// Failures of the machinery itself (Xvfb will not start, xdotool is missing)
// throw std::runtime_error, which GoogleTest reports as a failed test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
std::ostream& operator<<(std::ostream& os, const Point& p);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r);

// Polls until pred() holds; true if it did before the timeout.
inline bool WaitFor(const std::function<bool()>& pred, Millis timeout, Millis interval = 50ms) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

// ---------------------------------------------------------------------------
// Processes

struct ProcessOptions {
  std::filesystem::path cwd;          // empty: the test's working directory
  std::vector<std::string> env;       // "NAME=value", added to or overriding ours
  std::filesystem::path stdout_path;  // empty: an unnamed temporary file
  std::filesystem::path stderr_path;
  bool pipe_stdin = false;  // otherwise stdin is /dev/null
  int pass_fd = -1;         // handed to the child as its fd 3
};

// A child in its own process group. Killing it kills the whole group, and it
// dies with us (PR_SET_PDEATHSIG) if the test itself crashes. Start processes
// from the test's main thread: the death signal follows the starting thread.
class Process {
public:
  explicit Process(std::vector<std::string> argv, ProcessOptions options = {});
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit code (128 + signal number if it was killed), or nothing on timeout.
  std::optional<int> WaitExit(Millis timeout);
  // SIGTERM to the group, SIGKILL after the grace period; reaps the child.
  void Kill(Millis grace = 1000ms);

  // All the program has written so far.
  std::string Stdout() const;
  std::string Stderr() const;

  bool WriteStdin(const std::string& text);
  void CloseStdin();

private:
  void Release();

  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  int stdin_fd_ = -1;
  int out_fd_ = -1, err_fd_ = -1;  // ours, for reading the child's output
};

struct CommandResult {
  std::optional<int> exit_code;  // nothing: it timed out and was killed
  std::string out, err;
  bool ok() const { return exit_code == 0; }
};
CommandResult RunCommand(std::vector<std::string> argv, std::vector<std::string> env = {}, Millis timeout = 10s);

// ---------------------------------------------------------------------------
// The virtual display

class XServer {
public:
  struct Options {
    int width = 1024, height = 768, depth = 24;
    std::vector<std::string> window_manager;  // empty: none, which is how we test
  };
  XServer();
  explicit XServer(Options options);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return display_; }  // ":N"
  std::string DisplayEnv() const { return "DISPLAY=" + display_; }
  int Width() const { return options_.width; }
  int Height() const { return options_.height; }
  pid_t Pid() const { return xvfb_ ? xvfb_->Pid() : -1; }

  // Starts a program on this display.
  Process Run(std::vector<std::string> argv, ProcessOptions options = {}) const;

  // Between desktop (lower-left origin) and X11 coordinates.
  Point FromDesktop(Point p) const { return {p.x, options_.height - 1 - p.y}; }
  Rect FromDesktop(Rect r) const { return {r.x, options_.height - (r.y + r.h), r.w, r.h}; }
  Rect ToDesktop(Rect r) const { return FromDesktop(r); }  // the flip is its own inverse

private:
  Options options_;
  std::string display_;
  std::optional<Process> xvfb_;
  std::optional<Process> wm_;
};

// ---------------------------------------------------------------------------
// Input and window queries through xdotool

using WindowId = unsigned long;

class Desktop {
public:
  explicit Desktop(const XServer& x) : x_(x) {}

  // name is a regular expression over window titles (anchor it for an exact match).
  std::optional<WindowId> FindWindow(const std::string& name, Millis timeout = 5s) const;
  std::optional<Rect> Geometry(WindowId w) const;
  std::optional<Rect> DesktopGeometry(WindowId w) const;

  void MouseMove(Point p) const;
  void Click(Point p, int button = 1) const;
  void DoubleClick(Point p, int button = 1) const;
  void RightClick(Point p) const { Click(p, 3); }
  void Drag(Point from, Point to, int button = 1) const;

  // keys like "alt+v", "F1", "Return"; sent to the window directly.
  void Key(WindowId w, const std::vector<std::string>& keys) const;
  // Through the keyboard, to whatever has the focus.
  void Key(const std::vector<std::string>& keys) const;
  void Type(WindowId w, const std::string& text) const;
  void Focus(WindowId w) const;

  // Runs xdotool with these arguments on this display; throws if it fails.
  std::string Xdotool(std::vector<std::string> args) const;

private:
  void ToWindow(WindowId w, const std::vector<std::string>& args) const;

  const XServer& x_;
};

// ---------------------------------------------------------------------------
// Screenshots

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

class Screenshot {
public:
  // The root window, read with xwd.
  static Screenshot Grab(const XServer& x);
  // Where SavePng puts relative names: <build dir>/screenshots.
  static std::filesystem::path Dir();

  int Width() const { return w_; }
  int Height() const { return h_; }
  Rgb Pixel(int x, int y) const;         // throws std::out_of_range outside the image
  Rgb PixelDesktop(int x, int y) const;  // origin at the lower-left
  Screenshot Crop(Rect r) const;         // clipped to the image

  // Writes a PNG for people to look at; returns its path.
  std::filesystem::path SavePng(const std::filesystem::path& name) const;
  // Reads one line of text in the region with tesseract.
  std::string Ocr(Rect region) const;

  static Screenshot FromXwd(const std::string& xwd);  // throws on a malformed image

private:
  void WritePpm(const std::filesystem::path& path) const;

  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace e2e
