// The statistics panel end to end: the real program on a private Xvfb, its
// settings from a profile file, read back from screenshots (pixels and OCR).
// Every test saves its screenshots under <build>/screenshots/stats/.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness/harness.h"
#include "tests/e2e/vandrel_e2e.h"

namespace e2e {
namespace {

const std::string kFrameName = "^Vandrel v1\\.1$";
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kYellow{255, 255, 0}, kDarkGreen{0, 128, 0};

// A smoothed glyph pixel counts for the colour it is nearest to, if it is
// near enough to be that colour rather than the black around it.
std::optional<Rgb> Ink(Rgb c) {
  const Rgb all[] = {kWhite, kRed, kYellow, kDarkGreen};
  int best = 1 << 30;
  Rgb bestColor{};
  for (Rgb k : all) {
    const int d = (c.r - k.r) * (c.r - k.r) + (c.g - k.g) * (c.g - k.g) + (c.b - k.b) * (c.b - k.b);
    if (d < best) best = d, bestColor = k;
  }
  const int fromBlack = c.r * c.r + c.g * c.g + c.b * c.b;
  if (best * 4 > fromBlack) return std::nullopt;
  return bestColor;
}

std::string Name(Rgb c) {
  if (c == kWhite) return "white";
  if (c == kRed) return "red";
  if (c == kYellow) return "yellow";
  if (c == kDarkGreen) return "dark green";
  return "other";
}

class StatsE2e : public VandrelE2e {
protected:
  // The directory short enough for the program's 16-character swap directory.
  StatsE2e() : VandrelE2e("stats", "/tmp/vsXXXXXX") {}

  void Start(const ProfileSettings& settings, int width = 260) {
    ProfileSettings all = {{"XPosition", "300"}, {"YPosition", "300"}, {"RandomPlanet", "0"}, {"AboutActive", "0"}};
    all.insert(all.end(), settings.begin(), settings.end());
    WriteProfile(all);
    Launch({}, {"LC_ALL=C"});
    auto w = desk_.FindWindow(kFrameName, 10s);
    ASSERT_TRUE(w) << "the frame did not appear";
    frame_ = *w;
    ASSERT_TRUE(WaitFor([&] { return desk_.Geometry(frame_).value_or(Rect{}).w == width; }, 5s));
    f_ = desk_.Geometry(frame_).value_or(Rect{});
    ASSERT_EQ(f_.h, 111);
    // The first statistics run comes with the first second.
    ASSERT_TRUE(WaitFor([&] { return MainInk(Shot(), 44, 60) == "white"; }, 5s)) << "no time line";
  }

  Screenshot Shot() const { return Screenshot::Grab(x_); }
  // A pixel in the frame's own coordinates (origin at its lower-left corner).
  Rgb At(const Screenshot& s, int x, int y) const { return s.Pixel(f_.x + x, f_.y + f_.h - 1 - y); }
  // The band of the panel from frame y `y0` to `y1`, right of x 74.
  Rect Band(int y0, int y1, int x0 = 74, int x1 = 257) const {
    return {f_.x + x0, f_.y + f_.h - 1 - y1, x1 - x0 + 1, y1 - y0 + 1};
  }
  std::string Ocr(const Screenshot& s, int y0, int y1, int x0 = 74, int x1 = 257) const {
    return s.Ocr(Band(y0, y1, x0, x1));
  }
  // The colours of the glyph pixels in a band, by count.
  std::map<std::string, int> Inks(const Screenshot& s, int y0, int y1, int x0 = 74, int x1 = 257) const {
    std::map<std::string, int> out;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (auto c = Ink(At(s, x, y))) ++out[Name(*c)];
    return out;
  }
  std::string MainInk(const Screenshot& s, int y0, int y1, int x0 = 74, int x1 = 257) const {
    std::string best = "none";
    int n = 0;
    for (const auto& [name, count] : Inks(s, y0, y1, x0, x1))
      if (count > n) best = name, n = count;
    return n >= 10 ? best : "none";
  }
  void Save(const Screenshot& s, const std::string& name) const {
    s.Crop({f_.x - 4, f_.y - 4, f_.w + 8, f_.h + 8}).SavePng("stats/" + name + ".png");
  }

  WindowId frame_ = 0;
  Rect f_;
};

// Which line the numeric line shows, by what a long number leaves of its label.
std::string LineKind(const std::string& ocr) {
  for (const char* k : {"resid", "free", "avail", "to al", "swap", "Avail"})
    if (ocr.find(k) != std::string::npos) return k;
  return "";
}

TEST_F(StatsE2e, DefaultsShowTimeDateAndTheCyclingLines) {
  Start({});
  // One screenshot of each second for eight seconds (a new second shows a
  // new time line), read afterwards.
  std::vector<Screenshot> shots;
  std::time_t lastShotAt = 0;  // when the newest kept screenshot was taken
  std::string lastTime;
  const auto until = std::chrono::steady_clock::now() + 8s;
  while (std::chrono::steady_clock::now() < until) {
    const std::time_t takenAt = std::time(nullptr);
    Screenshot s = Shot();
    std::string key;
    for (int y = 44; y <= 60; ++y)
      for (int x = 75; x <= 160; ++x) key += char(At(s, x, y).g);
    if (key != lastTime && MainInk(s, 2, 15) != "none") {
      lastTime = key;
      lastShotAt = takenAt;
      shots.push_back(std::move(s));
    }
    std::this_thread::sleep_for(150ms);
  }
  ASSERT_GE(shots.size(), 6u);

  std::set<std::string> kinds;
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const Screenshot& s = shots[i];
    const std::string line = Ocr(s, 1, 17);
    const std::string kind = LineKind(line);
    seen.push_back(line);
    if (!kind.empty() && !kinds.count(kind)) Save(s, "defaults-" + std::to_string(i));
    kinds.insert(kind);
    // The figure leads the line in its colour; the time and date are white.
    const std::string ink = MainInk(s, 2, 15);
    EXPECT_TRUE(ink == "dark green" || ink == "yellow" || ink == "red") << line << ": " << ink;
    EXPECT_EQ(MainInk(s, 20, 36), "white");
    EXPECT_EQ(MainInk(s, 44, 60), "white");
  }
  EXPECT_EQ(kinds.size(), 6u) << "lines seen: " << ::testing::PrintToString(seen);
  // Consecutive seconds show consecutive lines.
  const std::vector<std::string> order = {"resid", "free", "avail", "to al", "swap", "Avail"};
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    const auto a = std::find(order.begin(), order.end(), LineKind(seen[i]));
    const auto b = std::find(order.begin(), order.end(), LineKind(seen[i + 1]));
    if (a == order.end() || b == order.end()) continue;
    EXPECT_EQ((a - order.begin() + 1) % 6, b - order.begin()) << seen[i] << " then " << seen[i + 1];
  }

  // The time as the clock had it when the screenshot was taken (reading the
  // screenshots takes a while), and the date month first (C locale).
  const Screenshot& s = shots.back();
  const std::string time = Ocr(s, 44, 60), date = Ocr(s, 20, 36);
  std::tm lt{};
  localtime_r(&lastShotAt, &lt);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(time, m, std::regex("(\\d\\d):(\\d\\d):(\\d\\d)"))) << time;
  const int shown = std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
  const int real = lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec;
  EXPECT_LE((real - shown + 24 * 3600) % (24 * 3600), 3) << time;
  char expected[32];
  std::strftime(expected, sizeof expected, "%a  %m/%d/%y", &lt);
  EXPECT_EQ(date, std::string(expected).replace(3, 2, " ")) << "tesseract reads the two blanks as one";
}

TEST_F(StatsE2e, SwapLineTakesItsThresholdColour) {
  // A swap file of twice the memory is red, a fifth of it dark green and
  // four tenths yellow (total memory method: red above 0.5, yellow above 0.33).
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long totalKb = 0;
  meminfo >> key >> totalKb;
  ASSERT_EQ(key, "MemTotal:");
  struct Case {
    double share;
    const char* ink;
  } cases[] = {{2.0, "red"}, {0.4, "yellow"}, {0.2, "dark green"}};
  for (const Case& c : cases) {
    // A sparse file: it takes no room on the disk.
    const std::filesystem::path swap = dir_ / "SWAPPER.DAT";
    { std::ofstream(swap, std::ios::trunc); }
    // The swap file counts Kb of 1024 bytes, the memory Kb of 1000.
    std::filesystem::resize_file(swap, static_cast<std::uintmax_t>(c.share * totalKb * 1024.0 * 1.024));
    // The program's path for the directory (drive C is the root), with the
    // profile's escape for a backslash.
    std::string dos = "C:";
    for (char ch : dir_.string()) dos += ch == '/' ? std::string("\\\\") : std::string(1, ch);
    Start({{"Swapfile", dos}});
    bool found = false;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!found && std::chrono::steady_clock::now() < until) {
      const Screenshot s = Shot();
      const std::string line = Ocr(s, 1, 17);
      if (LineKind(line) != "swap") continue;
      found = true;
      Save(s, std::string("swap-") + c.ink);
      EXPECT_EQ(MainInk(s, 2, 15), c.ink) << line;
    }
    EXPECT_TRUE(found) << "the swap line did not show";
    program_->Kill();
    program_.reset();
  }
}

// On this machine's figures every line keeps its whole label, read back by
// OCR, in the narrow frame and beside the history graph.
TEST_F(StatsE2e, EveryNumericLineShowsItsWholeLabel) {
  const std::vector<std::string> labels = {"Kb resident",  "Kb free",       "Kb avail.",    "Kb to alloc.",
                                           "Kb swap file", "Kb Avail on C", "Kb Avail on D"};
  for (int width : {260, 309}) {
    SCOPED_TRACE(width);
    WriteProfile({{"XPosition", "300"},
                  {"YPosition", "300"},
                  {"RandomPlanet", "0"},
                  {"AboutActive", "0"},
                  {"StatsType", "6131"},
                  {"StatsBoth", width == 309 ? "1" : "0"}});
    Launch({"d"}, {"LC_ALL=C"});  // D: is unavailable on a machine with one filesystem
    auto w = desk_.FindWindow(kFrameName, 10s);
    ASSERT_TRUE(w);
    frame_ = *w;
    ASSERT_TRUE(WaitFor([&] { return desk_.Geometry(frame_).value_or(Rect{}).w == width; }, 5s));
    f_ = desk_.Geometry(frame_).value_or(Rect{});
    // The line's right end: before the graph, else the client's edge.
    const int right = width == 309 ? 247 : 258;
    // Screenshots of each line first (reading them takes a while), then OCR.
    std::vector<Screenshot> lines;
    std::string lastKey;
    // Two rounds of the lines (a busy machine takes a while over a
    // screenshot and may miss a second), three at most.
    const auto until = std::chrono::steady_clock::now() + 3 * labels.size() * 1s;
    while (std::chrono::steady_clock::now() < until && lines.size() < 2 * labels.size()) {
      Screenshot s = Shot();
      std::string key;
      int ink = 0;
      for (int y = 1; y <= 17; ++y)
        for (int x = 74; x <= right; ++x) {
          const Rgb c = At(s, x, y);
          key += {char(c.r), char(c.g), char(c.b)};
          ink += std::max({c.r, c.g, c.b}) > 60;
        }
      if (ink > 20 && key != lastKey) {
        lastKey = key;
        lines.push_back(std::move(s));
      }
      std::this_thread::sleep_for(50ms);
    }
    std::vector<std::string> read;
    for (const Screenshot& s : lines) {
      read.push_back(Ocr(s, 1, 17, 74, right));
      Save(s, "labels-" + std::to_string(width) + "-" + std::to_string(read.size()));
    }
    for (const std::string& label : labels) {
      bool whole = false;
      for (const std::string& t : read) whole = whole || t.find(label) != std::string::npos;
      EXPECT_TRUE(whole) << "\"" << label << "\" never read whole; read: " << ::testing::PrintToString(read);
    }
    program_->Kill();
    program_.reset();
  }
}

// Each display mode, from the profile, with what it must look like.
TEST_F(StatsE2e, NumericalOnly) {
  Start({{"StatsType", "6131"}});
  Screenshot s = Shot();
  ASSERT_TRUE(WaitFor([&] { return MainInk(s = Shot(), 2, 15) != "none"; }, 3s));
  Save(s, "mode-numerical");
  EXPECT_NE(MainInk(s, 2, 15), "none");
  EXPECT_NE(At(s, 166, 18), kWhite) << "no bar outline";
  EXPECT_NE(At(s, 249, 57), kWhite) << "no graph";
}

TEST_F(StatsE2e, GraphicalOnly) {
  Start({{"StatsType", "6132"}});
  Screenshot s = Shot();
  ASSERT_TRUE(WaitFor([&] { return At(s = Shot(), 166, 18) == kWhite; }, 3s));
  Save(s, "mode-graphical");
  for (auto [x, y] : {std::pair{74, 5}, {166, 5}, {74, 18}, {166, 18}, {120, 18}, {120, 5}, {74, 11}, {166, 11}})
    EXPECT_EQ(At(s, x, y), kWhite) << x << "," << y;
  // The bar starts at 75 in the line's colour; its text is white right of it.
  const Rgb fill = At(s, 75, 11);
  EXPECT_TRUE(fill == kDarkGreen || fill == kYellow || fill == kRed) << fill;
  EXPECT_EQ(MainInk(s, 1, 16, 167, 257), "white");
  EXPECT_NE(Ocr(s, 1, 17, 164, 257).find('%'), std::string::npos);
}

TEST_F(StatsE2e, BothIs309WideWithTheHistoryGraph) {
  Start({{"StatsType", "6131"}, {"StatsBoth", "1"}}, 309);
  // Lines 0 to 5 have a graph; wait for one.
  ASSERT_TRUE(WaitFor([&] { return At(Shot(), 249, 57) == kWhite; }, 8s));
  const Screenshot s = Shot();
  Save(s, "mode-both");
  for (auto [x, y] : {std::pair{249, 5}, {300, 5}, {249, 57}, {300, 57}, {275, 57}, {249, 30}})
    EXPECT_EQ(At(s, x, y), kWhite) << x << "," << y;
  // The oldest entries are the initial ones, one pixel high at y 6 (or
  // nothing above it); the newest bar stands in the line's colour.
  EXPECT_NE(At(s, 299, 6), kBlack);
  EXPECT_EQ(At(s, 250, 8), kBlack);
  EXPECT_NE(MainInk(s, 2, 15, 74, 240), "none");
}

TEST_F(StatsE2e, Mountainous) {
  Start({{"StatsType", "6135"}});
  Screenshot s = Shot();
  ASSERT_TRUE(WaitFor([&] { return At(s = Shot(), 248, 1) == kDarkGreen; }, 3s));
  Save(s, "mode-mountains");
  // Six profiles from x 75 to 248, each at least one pixel high.
  for (int x = 75; x <= 248; ++x) EXPECT_EQ(At(s, x, 1), kDarkGreen) << x;
  EXPECT_EQ(At(s, 74, 1), kBlack);
  EXPECT_EQ(At(s, 249, 1), kBlack);
  // The available share is near its start, 1.0: its peak at x 147 and 148
  // reaches 20 pixels above the base or very nearly.
  EXPECT_EQ(At(s, 147, 18), kDarkGreen);
  EXPECT_EQ(At(s, 147, 22), kBlack);
  EXPECT_EQ(MainInk(s, 20, 60), "white") << "time and date above";
}

TEST_F(StatsE2e, OffShowsOnlyTheTimeAndDate) {
  Start({{"StatsOn", "0"}, {"StatsType", "6132"}});
  std::this_thread::sleep_for(1500ms);
  const Screenshot s = Shot();
  Save(s, "mode-off");
  EXPECT_EQ(MainInk(s, 1, 18), "none");
  EXPECT_EQ(MainInk(s, 20, 36), "white");
  EXPECT_EQ(MainInk(s, 44, 60), "white");
}

}  // namespace
}  // namespace e2e
