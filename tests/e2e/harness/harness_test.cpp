// The harness tested on the X11 sample programs, so end-to-end failures
// elsewhere can be trusted to be the program's, not the harness's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/harness/harness.h"

namespace e2e {
namespace {

// Alive means present and not a zombie: orphans may never be reaped here.
bool Alive(pid_t pid) {
  // The command name in /proc/<pid>/stat stands in parentheses and may itself hold spaces or ')',
  // so the state is found from the last ')': in "12 (a) b) S 1" it is the letter two places
  // further on.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z' && line[paren + 2] != 'X';
}

// Finds children by reading the parent pid of each numeric entry in /proc. Zombies are listed too,
// so an empty result means the children were reaped, not merely dead.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the directory listing and this read; it is skipped.
    if (!std::getline(stat, line)) continue;
    const auto paren = line.rfind(')');
    if (paren == std::string::npos) continue;
    // Skipping ") " leaves "S 1 ...": the state letter, then the parent's pid.
    std::istringstream rest(line.substr(paren + 2));
    char state;
    pid_t ppid;
    if (rest >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// ---------------------------------------------------------------------------
// Process

TEST(ProcessTest, PassesEnvironmentAndDirectoryAndCollectsOutput) {
  // The pid in the name keeps test runs going on at the same time from sharing a log.
  const auto log = std::filesystem::temp_directory_path() / ("e2e-log-" + std::to_string(getpid()));
  ProcessOptions options;
  options.cwd = "/";
  options.env = {"E2E_PROBE=seen", "HOME=/nowhere"};
  options.stderr_path = log;
  // The child's own shell expands the variables, so the output shows that a new variable arrived
  // and that the inherited HOME was replaced.
  Process p({"sh", "-c", "echo out; echo err >&2; echo $E2E_PROBE $HOME; pwd; exit 3"}, options);
  EXPECT_EQ(p.WaitExit(5s), 3);
  EXPECT_EQ(p.Stdout(), "out\nseen /nowhere\n/\n");
  EXPECT_EQ(p.Stderr(), "err\n");
  // Unlike the unnamed temporary files, a file given by path stays on disk, so the test has to
  // remove it.
  std::ifstream kept(log);
  std::string line;
  EXPECT_TRUE(std::getline(kept, line) && line == "err");
  std::filesystem::remove(log);
}

TEST(ProcessTest, ExitCodesTimeoutsAndStdin) {
  // $$ is the shell's own pid. It dies of signal 9, which WaitExit() reports as 128 + 9 = 137.
  Process killed({"sh", "-c", "kill -9 $$"});
  EXPECT_EQ(killed.WaitExit(5s), 128 + SIGKILL);

  Process slow({"sleep", "10"});
  // A timeout only ends the waiting. The child goes on running until the destructor kills it.
  EXPECT_EQ(slow.WaitExit(100ms), std::nullopt);
  EXPECT_TRUE(slow.Running());

  ProcessOptions piped;
  piped.pipe_stdin = true;
  Process cat({"cat"}, piped);
  ASSERT_TRUE(cat.WriteStdin("line one\nline two\n"));
  // cat exits at end of input, so its stdin must be closed before the wait, which would otherwise
  // time out.
  cat.CloseStdin();
  EXPECT_EQ(cat.WaitExit(5s), 0);
  EXPECT_EQ(cat.Stdout(), "line one\nline two\n");
  EXPECT_FALSE(cat.WriteStdin("after close"));
}

TEST(ProcessTest, RefusesWhatCannotStart) {
  // The two failures take different paths: a missing program is noticed by the PATH search before
  // the fork, a bad directory by chdir in the child, which sends its errno back. Both must come
  // out of the constructor as the same exception type.
  EXPECT_THROW(Process({"e2e-no-such-program"}), std::runtime_error);
  ProcessOptions nowhere;
  nowhere.cwd = "/e2e/no/such/dir";
  EXPECT_THROW(Process({"true"}, nowhere), std::runtime_error);
  // A command that runs and fails is not an exception: a nonzero exit gives a code, a timeout
  // gives none, and ok() is false for both.
  EXPECT_FALSE(RunCommand({"false"}).ok());
  EXPECT_EQ(RunCommand({"sleep", "10"}, {}, 100ms).exit_code, std::nullopt);
}

// A program that ignores SIGTERM and has a child of its own: Kill() takes both.
TEST(ProcessTest, KillEndsTheWholeGroupEvenIfSigtermIsIgnored) {
  pid_t shell, grandchild = 0;
  {
    // An ignored signal stays ignored in programs started afterwards, so sleep is deaf to SIGTERM
    // as well, and only SIGKILL can end either process. The echo gives the test the pid of sleep,
    // and wait keeps the shell alive.
    Process p({"sh", "-c", "trap '' TERM; sleep 60 & echo $!; wait"});
    shell = p.Pid();
    // The pid is printed some time after the start, so the output is parsed again until a number
    // is there.
    ASSERT_TRUE(WaitFor([&] { return bool(std::istringstream(p.Stdout()) >> grandchild); }, 5s));
    ASSERT_TRUE(Alive(grandchild));
    const auto start = std::chrono::steady_clock::now();
    // The shell ignores SIGTERM, so the whole grace period passes before SIGKILL. The 2 s limit
    // shows that nobody waited for the 60 s sleep.
    p.Kill(200ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(p.Running());
  }
  // The grandchild is not ours to wait for, so its end can show up a little later and is polled.
  // The shell was reaped inside Kill() and must be gone at once.
  EXPECT_TRUE(WaitFor([&] { return !Alive(grandchild); }, 2s));
  EXPECT_FALSE(Alive(shell));
}

TEST(ProcessTest, DestructorKillsAndReaps) {
  pid_t pid;
  {
    Process p({"sleep", "60"});
    pid = p.Pid();
    ASSERT_TRUE(Alive(pid));
  }
  EXPECT_FALSE(Alive(pid));
  // With WNOHANG, 0 would mean still running and the pid itself a zombie; -1 means there is no
  // such child any more.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);  // reaped already: no zombie of ours
}

// ---------------------------------------------------------------------------
// XServer

TEST(XServerTest, TwoServersGetTheirOwnDisplaysAndLeaveNothingBehind) {
  pid_t first, second;
  {
    // Both servers must be alive together, or the second could simply take over the first one's
    // display number.
    XServer a, b;
    first = a.Pid();
    second = b.Pid();
    EXPECT_NE(a.Display(), b.Display());
    EXPECT_TRUE(RunCommand({"xdpyinfo"}, {a.DisplayEnv()}).ok());
    EXPECT_TRUE(RunCommand({"xdpyinfo"}, {b.DisplayEnv()}).ok());
    CommandResult info = RunCommand({"xdpyinfo"}, {a.DisplayEnv()});
    EXPECT_NE(info.out.find("1024x768 pixels"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("depth of root window:    24 planes"), std::string::npos);
  }
  EXPECT_FALSE(Alive(first));
  EXPECT_FALSE(Alive(second));
  EXPECT_TRUE(ChildrenOf(getpid()).empty());
}

// If the test crashes, its server must not outlive it.
TEST(XServerTest, ServerDiesWithACrashedTest) {
  // The pipe carries the server's pid out of the forked process, which is the one that starts the
  // server and then "crashes".
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    XServer x;
    const pid_t xvfb = x.Pid();
    (void)!write(fds[1], &xvfb, sizeof xvfb);
    _exit(0);  // no destructors, as in a crash
  }
  // With our copy of the write end still open, the read below would block forever if the child
  // ended without writing. Closed, it returns 0 and `got` is false.
  close(fds[1]);
  pid_t xvfb = -1;
  const bool got = read(fds[0], &xvfb, sizeof xvfb) == sizeof xvfb;
  close(fds[0]);
  // Closing the pipe and reaping the child come before the assertion, which leaves the function
  // when it fails.
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(got);
  // The server is now an orphan that the kernel kills on its own schedule, hence the polling.
  EXPECT_TRUE(WaitFor([&] { return !Alive(xvfb); }, 5s));
}

TEST(XServerTest, DesktopCoordinatesCountFromTheLowerLeft) {
  XServer x;
  // A point flips to 767 - y, as rows run from 0 to 767. A rectangle moves its corner to the
  // opposite edge, so its height counts: 768 - (568 + 150) = 50, and back 768 - (50 + 150) = 568.
  EXPECT_EQ(x.FromDesktop(Point{0, 0}), (Point{0, 767}));
  EXPECT_EQ(x.FromDesktop(Point{10, 767}), (Point{10, 0}));
  // A 200x150 window with its lower-left corner at desktop (100, 568).
  EXPECT_EQ(x.FromDesktop(Rect{100, 568, 200, 150}), (Rect{100, 50, 200, 150}));
  EXPECT_EQ(x.ToDesktop(Rect{100, 50, 200, 150}), (Rect{100, 568, 200, 150}));
}

// ---------------------------------------------------------------------------
// Windows, screenshots, text

TEST(ScreenshotTest, WindowGeometryAndPixelsAgree) {
  XServer x;
  Desktop desktop(x);
  // With no border and no window manager's frame, the red background starts exactly at (100, 50).
  Process logo = x.Run(
      {"xlogo", "-geometry", "200x150+100+50", "-bw", "0", "-bg", "#ff0000", "-fg", "#0000ff", "-title", "e2e-logo"});
  auto w = desktop.FindWindow("^e2e-logo$");
  ASSERT_TRUE(w) << logo.Stderr();
  EXPECT_EQ(desktop.Geometry(*w), (Rect{100, 50, 200, 150}));
  EXPECT_EQ(desktop.DesktopGeometry(*w), (Rect{100, 568, 200, 150}));

  Screenshot shot;
  // A window can be found before it has painted, so new screenshots are taken until its first
  // pixel is red.
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = Screenshot::Grab(x);
        return shot.Pixel(100, 50) == (Rgb{255, 0, 0});
      },
      5s))
      << "xlogo never painted; top-left pixel is " << shot.Pixel(100, 50);
  EXPECT_EQ(shot.Width(), 1024);
  EXPECT_EQ(shot.Height(), 768);
  // The window's corners are red, just outside them is the black root.
  EXPECT_EQ(shot.Pixel(299, 199), (Rgb{255, 0, 0}));
  // The window covers columns 100 to 299 and rows 50 to 199, so 99, 300 and 200 are the nearest
  // ones outside.
  EXPECT_EQ(shot.Pixel(99, 50), (Rgb{0, 0, 0}));
  EXPECT_EQ(shot.Pixel(300, 199), (Rgb{0, 0, 0}));
  EXPECT_EQ(shot.Pixel(299, 200), (Rgb{0, 0, 0}));
  // The same pixels seen from the lower-left.
  EXPECT_EQ(shot.PixelDesktop(100, 568), (Rgb{255, 0, 0}));
  // Rows 199 and 50 become 767 - 199 = 568 and 767 - 50 = 717, so 567 and 718 lie just outside.
  EXPECT_EQ(shot.PixelDesktop(100, 567), (Rgb{0, 0, 0}));
  EXPECT_EQ(shot.PixelDesktop(299, 717), (Rgb{255, 0, 0}));
  EXPECT_EQ(shot.PixelDesktop(299, 718), (Rgb{0, 0, 0}));
  // The logo itself is blue.
  int blue = 0;
  // The full 200x150 size shows that Crop() had nothing to clip.
  const Screenshot window = shot.Crop(*desktop.Geometry(*w));
  ASSERT_EQ(window.Width(), 200);
  ASSERT_EQ(window.Height(), 150);
  for (int y = 0; y < window.Height(); ++y)
    for (int xx = 0; xx < window.Width(); ++xx) blue += window.Pixel(xx, y) == Rgb{0, 0, 255};
  // A tenth of the area, 3000 of 30000 pixels, is a loose lower bound that does not depend on the
  // logo's exact outline.
  EXPECT_GT(blue, 200 * 150 / 10);
  EXPECT_THROW(shot.Pixel(1024, 0), std::out_of_range);
  EXPECT_THROW(shot.PixelDesktop(0, -1), std::out_of_range);

  const auto png = shot.SavePng("e2e-harness-xlogo");
  EXPECT_EQ(png, Screenshot::Dir() / "e2e-harness-xlogo.png");
  EXPECT_GT(std::filesystem::file_size(png), 1000u);

  // windowkill cuts the program's connection to the server. How it then exits does not matter, so
  // an exit code of 0 or more passes and only a timeout fails.
  desktop.Xdotool({"windowkill", std::to_string(*w)});
  EXPECT_TRUE(logo.WaitExit(5s));
  // A search for a missing window uses up its whole timeout, so a short one is given.
  EXPECT_FALSE(desktop.FindWindow("^e2e-logo$", 300ms));
}

TEST(ScreenshotTest, MalformedXwdIsRefused) {
  EXPECT_THROW(Screenshot::FromXwd(""), std::runtime_error);
  EXPECT_THROW(Screenshot::FromXwd(std::string(100, '\0')), std::runtime_error);
  XServer x;
  const std::string xwd = RunCommand({"xwd", "-root", "-silent"}, {x.DisplayEnv()}).out;
  // Makes sure xwd delivered a real image before the next lines rely on it: one that loads whole
  // must be refused when its last byte is missing.
  ASSERT_GT(xwd.size(), 1024u * 768u);
  EXPECT_NO_THROW(Screenshot::FromXwd(xwd));
  EXPECT_THROW(Screenshot::FromXwd(xwd.substr(0, xwd.size() - 1)), std::runtime_error);
}

TEST(ScreenshotTest, ReadsTextAndAnswersAMessageBoxByKey) {
  XServer x;
  Desktop desktop(x);
  // "Close:7" makes the program exit with 7 when that button is used, and -default lets Return
  // press it.
  Process box = x.Run({"xmessage", "-title", "e2e-message", "-geometry", "+100+300", "-buttons", "Close:7", "-default",
                       "Close", "Ready at 12:45"});
  auto w = desktop.FindWindow("^e2e-message$");
  ASSERT_TRUE(w) << box.Stderr();
  auto g = desktop.Geometry(*w);
  ASSERT_TRUE(g);
  std::string text;
  EXPECT_TRUE(WaitFor(
      [&] {
        // Ocr() reads a single line, so only the upper half is passed, which leaves out the
        // button's label.
        text = Screenshot::Grab(x).Ocr({g->x, g->y, g->w, g->h / 2});
        return text.find("Ready at 12:45") != std::string::npos;
      },
      10s, 300ms))
      << "read: " << text;
  // This key closes the window it is sent to, a case in which Key() must not throw.
  desktop.Key(*w, {"Return"});
  EXPECT_EQ(box.WaitExit(5s), 7);
}

// xev reports every event it receives, so each input helper can be checked.
class InputTest : public ::testing::Test {
protected:
  // One event as xev printed it. `at` is relative to the window; button stays 0 and key empty for
  // events that have none.
  struct Event {
    std::string type;
    Point at;
    int button = 0;
    std::string key;
    bool synthetic = false;
  };

  void SetUp() override {
    w_ = desktop_.FindWindow("^e2e-xev$");
    ASSERT_TRUE(w_) << xev_.Stderr();
    // The first events (map, expose, focus) are not ours.
    WaitFor([&] { return xev_.Stdout().find("Expose event") != std::string::npos; }, 5s);
    skip_ = Events().size();
  }

  // Parses xev's whole output anew on each call, one event per block of lines between blank ones.
  // The output only grows, so an index such as skip_ keeps pointing at the same event.
  std::vector<Event> Events() const {
    static const std::regex head(R"(^(\w+) event, serial \d+, synthetic (YES|NO))");
    // xev prints the window position and then the root position; requiring ", root:" after the
    // pair picks the first.
    static const std::regex at(R"(, \((-?\d+),(-?\d+)\), root:)");
    static const std::regex button(R"(button (\d+),)");
    static const std::regex key(R"(keysym 0x[0-9a-f]+, (\w+)\))");
    std::vector<Event> events;
    std::istringstream in(xev_.Stdout());
    std::string block, line;
    auto flush = [&] {
      std::smatch m;
      if (std::regex_search(block, m, head)) {
        // The searches below overwrite m, so the type and the synthetic flag are copied out first.
        Event e{m[1], {}, 0, {}, m[2] == "YES"};
        if (std::regex_search(block, m, at)) e.at = {std::stoi(m[1]), std::stoi(m[2])};
        if (std::regex_search(block, m, button)) e.button = std::stoi(m[1]);
        if (std::regex_search(block, m, key)) e.key = m[1];
        events.push_back(e);
      }
      block.clear();
    };
    while (std::getline(in, line)) {
      if (line.empty()) flush();
      else block += line + "\n";
    }
    flush();
    return events;
  }

  // The new events of the given types, once `count` of them have arrived or,
  // with `last`, once an event of that type has.
  std::vector<Event> Wait(const std::vector<std::string>& types, size_t count, const std::string& last = "") {
    // After a timeout this returns what did arrive, so callers check the size or the contents.
    std::vector<Event> found;
    WaitFor(
        [&] {
          found.clear();
          auto all = Events();
          for (size_t i = skip_; i < all.size(); ++i)
            if (std::find(types.begin(), types.end(), all[i].type) != types.end()) found.push_back(all[i]);
          // A given `last` replaces the count altogether, for input whose number of events is not
          // known beforehand.
          if (!last.empty()) return !found.empty() && found.back().type == last;
          return found.size() >= count;
        },
        5s);
    // Moves past everything printed so far, events of other types included, so the next Wait()
    // sees only what follows.
    skip_ = Events().size();
    return found;
  }

  // The order matters: desktop_ and xev_ use x_, so it is built first, and xev is ended before its
  // server.
  XServer x_;
  Desktop desktop_{x_};
  Process xev_ = x_.Run({"xev", "-geometry", "300x200+50+60", "-bw", "0", "-name", "e2e-xev"});
  std::optional<WindowId> w_;
  size_t skip_ = 0;
};

TEST_F(InputTest, ClicksArriveAtTheirPointWithTheirButton) {
  // The window's origin is (50, 60), so screen point (60, 80) arrives as (10, 20).
  desktop_.Click({60, 80});
  desktop_.RightClick({70, 90});
  auto e = Wait({"ButtonPress"}, 2);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].at, (Point{10, 20}));
  EXPECT_EQ(e[0].button, 1);
  EXPECT_EQ(e[1].at, (Point{20, 30}));
  EXPECT_EQ(e[1].button, 3);

  // Desktop row 767 - 160 flips back to X11 row 160, so the clicks land at (150 - 50, 160 - 60) =
  // (100, 100).
  desktop_.DoubleClick(x_.FromDesktop(Point{150, 767 - 160}));
  e = Wait({"ButtonPress", "ButtonRelease"}, 4);
  ASSERT_EQ(e.size(), 4u);
  for (const auto& ev : e) {
    EXPECT_EQ(ev.at, (Point{100, 100}));
    EXPECT_EQ(ev.button, 1);
  }
  EXPECT_EQ(e[0].type, "ButtonPress");
  EXPECT_EQ(e[2].type, "ButtonPress");
}

TEST_F(InputTest, DragPressesMovesAndReleases) {
  // Inside the window this runs from (10, 10) to (210, 110), with a stop at the midpoint (110,
  // 60), which the check for motion in between relies on.
  desktop_.Drag({60, 70}, {260, 170});
  auto e = Wait({"ButtonPress", "MotionNotify", "ButtonRelease"}, 0, "ButtonRelease");
  // Motion on the way to the starting point is not part of the drag.
  auto press = std::find_if(e.begin(), e.end(), [](const Event& ev) { return ev.type == "ButtonPress"; });
  ASSERT_NE(press, e.end());
  EXPECT_EQ(press->at, (Point{10, 10}));
  EXPECT_EQ(press->button, 1);
  EXPECT_EQ(e.back().type, "ButtonRelease");
  EXPECT_EQ(e.back().at, (Point{210, 110}));
  const bool moved_between = std::any_of(
      press, e.end(), [](const Event& ev) { return ev.type == "MotionNotify" && ev.at.x > 10 && ev.at.x < 210; });
  EXPECT_TRUE(moved_between);
}

TEST_F(InputTest, KeysAndTextReachTheWindow) {
  // "shift+b" is two presses, Shift_L and then B, so the two calls make five in all.
  desktop_.Key(*w_, {"a", "shift+b"});
  desktop_.Type(*w_, "c1");
  auto e = Wait({"KeyPress"}, 5);
  std::vector<std::string> keys;
  for (const auto& ev : e) keys.push_back(ev.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "Shift_L", "B", "c", "1"}));

  // Without --window the keyboard goes to the window under the pointer.
  desktop_.MouseMove({150, 150});
  desktop_.Key({"z"});
  e = Wait({"KeyPress"}, 1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].key, "z");
  // Events sent straight to a window are marked synthetic; this one has to come through the
  // server's keyboard.
  EXPECT_FALSE(e[0].synthetic);
}

}  // namespace
}  // namespace e2e
