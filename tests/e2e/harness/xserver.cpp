/*
 * Runs a private Xvfb for a test, with an optional window manager, and starts programs on its
 * display. The constructor returns only after the server has reported its display number through a
 * pipe and answered a client; otherwise it throws. Run then adds that display to the environment
 * of each process it starts.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "tests/e2e/harness/harness.h"

namespace e2e {
namespace {

// Xvfb writes the display number it chose to -displayfd once it listens.
std::string ReadDisplayNumber(int fd, Millis timeout) {
  std::string text;
  // Fixed once, so interrupted or partial reads do not extend the total wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait without limit.
    if (left <= 0ms) break;
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[32];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that every write end is closed, as when Xvfb exits early.
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  const auto end = text.find_first_not_of("0123456789");
  return text.substr(0, end);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << "," << p.y << ")"; }

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

XServer::XServer() : XServer(Options{}) {}

XServer::XServer(Options options) : options_(std::move(options)) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  ProcessOptions po;
  po.pass_fd = fds[1];
  const std::string screen =
      std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x" + std::to_string(options_.depth);
  try {
    // -br: a plain black root, so pixels outside our windows are predictable;
    // -noreset: no server reset each time the last xdotool client leaves.
    xvfb_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-br",
                                           "-noreset"},
                  std::move(po));
  } catch (...) {
    // Plain descriptors have no owner to close them when the start throws.
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // While this copy stays open, a dead Xvfb would not show as end of file and the read would last
  // the full 15 seconds.
  close(fds[1]);
  const std::string number = ReadDisplayNumber(fds[0], 15s);
  close(fds[0]);
  if (number.empty()) {
    // Fetched before the reset destroys the process object.
    const std::string err = xvfb_->Stderr();
    xvfb_.reset();
    throw std::runtime_error("Xvfb did not start: " + err);
  }
  display_ = ":" + number;
  // A number alone does not prove that clients get through, so xdpyinfo is retried until it
  // succeeds.
  const bool answers = WaitFor([&] { return RunCommand({"xdpyinfo"}, {DisplayEnv()}, 5s).ok(); }, 15s, 50ms);
  if (!answers) throw std::runtime_error("Xvfb on " + display_ + " does not answer");
  if (!options_.window_manager.empty()) wm_.emplace(Run(options_.window_manager));
}

XServer::~XServer() {
  // The window manager is a client of Xvfb, so it goes before its server.
  wm_.reset();
  xvfb_.reset();
}

Process XServer::Run(std::vector<std::string> argv, ProcessOptions options) const {
  options.env.push_back(DisplayEnv());
  return Process(std::move(argv), std::move(options));
}

}  // namespace e2e
