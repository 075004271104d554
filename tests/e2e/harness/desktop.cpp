#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/harness/harness.h"

namespace e2e {
namespace {

// No --sync: it waits forever when the pointer is already there, and the
// server handles our moves and clicks in order anyway.
std::vector<std::string> MouseTo(Point p) { return {"mousemove", std::to_string(p.x), std::to_string(p.y)}; }

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

std::string Desktop::Xdotool(std::vector<std::string> args) const {
  args.insert(args.begin(), "xdotool");
  std::string line;
  for (const auto& a : args) line += a + " ";
  CommandResult r = RunCommand(std::move(args), {x_.DisplayEnv()});
  if (!r.ok()) throw std::runtime_error(line + "failed: " + r.err);
  return r.out;
}

std::optional<WindowId> Desktop::FindWindow(const std::string& name, Millis timeout) const {
  std::optional<WindowId> found;
  WaitFor(
      [&] {
        CommandResult r = RunCommand({"xdotool", "search", "--onlyvisible", "--name", name}, {x_.DisplayEnv()});
        std::istringstream in(r.out);
        WindowId id = 0;
        if (r.ok() && in >> id) found = id;
        return found.has_value();
      },
      timeout, 100ms);
  return found;
}

std::optional<Rect> Desktop::Geometry(WindowId w) const {
  CommandResult r = RunCommand({"xdotool", "getwindowgeometry", "--shell", std::to_string(w)}, {x_.DisplayEnv()});
  if (!r.ok()) return std::nullopt;
  Rect rect;
  int seen = 0;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    int* field = key == "X"        ? &rect.x
                 : key == "Y"      ? &rect.y
                 : key == "WIDTH"  ? &rect.w
                 : key == "HEIGHT" ? &rect.h
                                   : nullptr;
    if (field) {
      *field = std::stoi(line.substr(eq + 1));
      ++seen;
    }
  }
  if (seen != 4) return std::nullopt;
  return rect;
}

std::optional<Rect> Desktop::DesktopGeometry(WindowId w) const {
  auto r = Geometry(w);
  if (!r) return std::nullopt;
  return x_.ToDesktop(*r);
}

void Desktop::MouseMove(Point p) const { Xdotool(MouseTo(p)); }

void Desktop::Click(Point p, int button) const {
  auto args = MouseTo(p);
  Append(args, {"click", std::to_string(button)});
  Xdotool(args);
}

void Desktop::DoubleClick(Point p, int button) const {
  auto args = MouseTo(p);
  Append(args, {"click", "--repeat", "2", "--delay", "80", std::to_string(button)});
  Xdotool(args);
}

// Moves in steps with pauses, so the program sees motion while the button is down.
void Desktop::Drag(Point from, Point to, int button) const {
  const std::string b = std::to_string(button);
  auto args = MouseTo(from);
  Append(args, {"mousedown", b, "sleep", "0.1"});
  Append(args, MouseTo({(from.x + to.x) / 2, (from.y + to.y) / 2}));
  Append(args, {"sleep", "0.1"});
  Append(args, MouseTo(to));
  Append(args, {"sleep", "0.1", "mouseup", b});
  Xdotool(args);
}

// A key that closes the window (Enter on a message box) makes xdotool fail to
// deliver the release: that is success, not an error.
void Desktop::ToWindow(WindowId w, const std::vector<std::string>& args) const {
  try {
    Xdotool(args);
  } catch (const std::runtime_error&) {
    if (RunCommand({"xdotool", "getwindowname", std::to_string(w)}, {x_.DisplayEnv()}).ok()) throw;
  }
}

void Desktop::Key(WindowId w, const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"key", "--window", std::to_string(w)};
  Append(args, keys);
  ToWindow(w, args);
  // xdotool presses keys through the server when the window has the focus
  // and sends the release to the window itself.  A key that closed its window,
  // or opened another that took the focus, was not released in the server:
  // release it now, or it stays down and repeats into whatever has the focus.
  auto focus = RunCommand({"xdotool", "getwindowfocus"}, {x_.DisplayEnv()});
  if (!focus.ok() || std::strtoul(focus.out.c_str(), nullptr, 10) != w) {
    std::vector<std::string> up = {"keyup"};
    Append(up, keys);
    try {
      Xdotool(up);
    } catch (const std::runtime_error&) {
    }
  }
}

void Desktop::Key(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"key"};
  Append(args, keys);
  Xdotool(args);
}

void Desktop::Type(WindowId w, const std::string& text) const {
  ToWindow(w, {"type", "--window", std::to_string(w), "--delay", "30", text});
}

void Desktop::Focus(WindowId w) const { Xdotool({"windowfocus", "--sync", std::to_string(w)}); }

}  // namespace e2e
