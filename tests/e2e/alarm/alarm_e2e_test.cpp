// The daily alarm end to end: the real program on a private Xvfb with its
// clock set a few seconds before the alarm by faketime.  "Music" plays into
// an ALSA file device in the test's directory, whose files are measured;
// "Message Box" shows its box while the planet is gone; the settings dialog
// is filled in, set, saved and shown again after a restart.
// Screenshots land under <build>/screenshots/alarm/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pm/profile_api.h"
#include "tests/clock/square_wave.h"
#include "tests/e2e/harness/harness.h"
#include "tests/e2e/vandrel_e2e.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kFrameName = "^Vandrel v1\\.1$";
const std::string kBoxName = "Vandrel v1\\.1 Message";
const std::string kDialogName = "^Set Vandrel v1\\.1 Alarms$";
// The frame's layout: 1-px border, 22-px title bar, 23-px menu bar.
constexpr int kBorder = 1, kTitle = 22, kMenuBar = 23;

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class AlarmE2e : public VandrelE2e {
protected:
  AlarmE2e() : VandrelE2e("alarm") {}

  // Starts the program with its clock at `clock` (UTC), its sound going to
  // numbered files in the test's directory, and these profile settings.
  void Start(const ProfileSettings& settings, const std::string& clock = "") {
    ProfileSettings all = {{"XPosition", "40"}, {"YPosition", "560"}, {"RandomPlanet", "0"}, {"AboutActive", "0"}};
    all.insert(all.end(), settings.begin(), settings.end());
    WriteProfile(all);
    std::ofstream(dir_ / "asound.conf") << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
                                        << (dir_ / "note.raw").string()
                                        << "\"\n  format \"raw\"\n  truncate false\n}\n";
    ProcessOptions o;
    o.cwd = dir_;
    o.env = {"LC_ALL=C", "TZ=UTC", "ALSA_CONFIG_PATH=" + (dir_ / "asound.conf").string()};
    std::vector<std::string> argv = {VANDREL_PATH};
    // The wall clock starts at `clock` and runs on; timers keep the real one.
    if (!clock.empty()) argv.insert(argv.begin(), {"faketime", "-m", "--exclude-monotonic", "-f", "@" + clock});
    program_.emplace(x_.Run(argv, o));
    auto w = desk_.FindWindow(kFrameName, 15s);
    ASSERT_TRUE(w) << "the frame did not appear";
    frame_ = *w;
    ASSERT_TRUE(WaitFor([&] { return FrameRect().h == 111; }, 5s));
  }

  Screenshot Shot() const { return Screenshot::Grab(x_); }
  Rect FrameRect() const { return desk_.Geometry(frame_).value_or(Rect{}); }
  Rect Square() const {
    const Rect f = FrameRect();
    return {f.x + kBorder, f.y + kBorder + kTitle + kMenuBar, 64, 64};
  }
  // Pixels of the planet square that are not black.
  int PlanetPixels(const Screenshot& s) const {
    const Rect q = Square();
    int n = 0;
    for (int y = q.y; y < q.y + q.h; ++y)
      for (int x = q.x; x < q.x + q.w; ++x) n += s.Pixel(x, y) != Rgb{0, 0, 0};
    return n;
  }
  // The panel's time and date, as pixels: changes when a run draws a new second.
  std::string PanelKey(const Screenshot& s) const { return PanelKey(s, FrameRect()); }
  static std::string PanelKey(const Screenshot& s, Rect f) {
    std::string key;
    for (int y = f.y + kBorder + kTitle + kMenuBar; y < f.y + f.h - 1; ++y)
      for (int x = f.x + 75; x < f.x + 200; ++x) key += char(s.Pixel(x, y).g);
    return key;
  }
  void Save(const Screenshot& s, Rect r, const std::string& name) const {
    s.Crop({r.x - 6, r.y - 6, r.w + 12, r.h + 12}).SavePng("alarm/" + name + ".png");
  }
  fs::path NoteFile(int i) const {
    char name[32];
    std::snprintf(name, sizeof name, i ? "note.raw.%04d" : "note.raw", i);
    return dir_ / name;
  }
  int NotesWritten() const {
    int n = 0;
    while (fs::exists(NoteFile(n))) ++n;
    return n;
  }

  WindowId frame_ = 0;
};

TEST_F(AlarmE2e, MusicPlaysTheNineNotesWhileTheWindowStaysResponsive) {
  Start({{"AlarmActive", "1"}, {"AlarmHours", "7"}, {"AlarmMinutes", "30"}, {"AlarmType", "1"}}, "2026-12-22 07:29:53");
  // While the tune plays: the planet is drawn, the panel stands still, and
  // the frame can be dragged by its title bar.  The button goes down on the
  // title bar before the alarm, so the tune has only the move to wait for.
  const Rect before = FrameRect();
  desk_.MouseMove({before.x + 150, before.y + 10});
  desk_.Xdotool({"mousedown", "1"});
  ASSERT_TRUE(WaitFor([&] { return NotesWritten() >= 1; }, 15s)) << "no note was played";
  const Screenshot during1 = Shot();
  desk_.MouseMove({before.x + 230, before.y + 70});
  WaitFor([&] { return FrameRect().x != before.x; }, 2s, 10ms);
  const Screenshot during2 = Shot();
  const int notesWhileDragged = NotesWritten();
  const Rect moved = FrameRect();
  desk_.Xdotool({"mouseup", "1"});
  ASSERT_TRUE(WaitFor([&] { return NotesWritten() == 9; }, 5s)) << NotesWritten() << " notes";
  std::this_thread::sleep_for(500ms);  // the last one written out

  EXPECT_EQ(moved.x, before.x + 80);
  EXPECT_EQ(moved.y, before.y + 60);
  EXPECT_LT(notesWhileDragged, 9) << "the drag came too late to show anything";
  Save(during2, moved, "music-during-tune");
  EXPECT_GT(PlanetPixels(during2), 200) << "the planet is drawn during the tune";
  EXPECT_EQ(PanelKey(during2, moved), PanelKey(during1, before)) << "a statistics run drew during the tune";
  EXPECT_TRUE(WaitFor([&] { return PanelKey(Shot()) != PanelKey(during2, moved); }, 3s))
      << "the statistics did not go on after the tune";

  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("note " + std::to_string(i + 1));
    const alarmtest::Note n = alarmtest::Measure(ReadFile(NoteFile(i)));
    EXPECT_NEAR(n.hz, alarmtest::kTuneHz[i], alarmtest::kTuneHz[i] * 0.02);
    EXPECT_NEAR(n.ms, alarmtest::kNoteMs, alarmtest::kNoteMs * 0.1);
    std::printf("note %d: %.2f Hz, %.1f ms\n", i + 1, n.hz, n.ms);
  }
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(NotesWritten(), 9) << "the tune was played again in the same minute";
}

TEST_F(AlarmE2e, MessageBoxShowsTheMessageWhileThePlanetIsGoneThenThePlanetComesBack) {
  Start({{"AlarmActive", "1"},
         {"AlarmHours", "7"},
         {"AlarmMinutes", "30"},
         {"AlarmType", "0"},
         {"AlarmMessage", "Time for tea"}},
        "2026-12-22 07:29:50");
  ASSERT_TRUE(WaitFor([&] { return PlanetPixels(Shot()) > 200; }, 5s)) << "no planet before the alarm";
  auto box = desk_.FindWindow(kBoxName, 15s);
  ASSERT_TRUE(box) << "no alarm box";
  std::this_thread::sleep_for(1500ms);  // planet ticks go on behind the box
  const Rect b = desk_.Geometry(*box).value_or(Rect{});
  const Screenshot open = Shot();
  Save(open, b, "message-box");
  Save(open, FrameRect(), "message-box-frame");
  EXPECT_EQ(PlanetPixels(open), 0) << "a planet is drawn while the box is open";
  EXPECT_NE(open.Ocr({b.x + 50, b.y + kTitle + 8, b.w - 60, 40}).find("Time for tea"), std::string::npos);
  std::string title = desk_.Xdotool({"getwindowname", std::to_string(*box)});
  while (!title.empty() && title.back() == '\n') title.pop_back();
  EXPECT_EQ(title, "═════ Vandrel v1.1 Message ══════");

  // The frame moved while the box is up shows itself at its new place, time
  // line and all, still without a planet.
  const std::string panelBefore = PanelKey(open);
  const Rect f = FrameRect();
  desk_.Xdotool({"windowmove", std::to_string(frame_), std::to_string(f.x + 200), std::to_string(f.y)});
  ASSERT_TRUE(WaitFor([&] { return FrameRect().x == f.x + 200; }, 3s));
  std::this_thread::sleep_for(500ms);
  const Screenshot movedShot = Shot();
  Save(movedShot, FrameRect(), "message-box-frame-moved");
  EXPECT_EQ(PanelKey(movedShot), panelBefore) << "the panel, standing still, is drawn again at the new place";
  EXPECT_EQ(PlanetPixels(movedShot), 0);

  desk_.Key(*box, {"Return"});
  ASSERT_TRUE(WaitFor([&] { return !desk_.FindWindow(kBoxName, 0ms); }, 5s)) << "the box stayed";
  EXPECT_TRUE(WaitFor([&] { return PlanetPixels(Shot()) > 200; }, 5s)) << "the planet did not come back";
  EXPECT_TRUE(WaitFor([&] { return PanelKey(Shot()) != panelBefore; }, 5s)) << "the statistics did not go on";
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(desk_.FindWindow(kBoxName, 0ms)) << "a second box in the same minute";
}

// ---------------------------------------------------------------- the settings dialog

// A place in dialog 15002, in dialog units from its client's lower-left
// corner (2 pixels across, 8/3 up).
struct Du {
  int x, y;
};

class AlarmDialogE2e : public AlarmE2e {
protected:
  // Opens "~Set", then "~Alarms", then chooses "~Menu".
  void OpenFromMenu() {
    const Rect f = FrameRect();
    desk_.Click({f.x + kBorder + 16, f.y + kBorder + kTitle + kMenuBar / 2});
    auto set = NewPullDown({});
    ASSERT_TRUE(set) << "the Set menu did not open";
    const int setPitch = (set->h - 3) / 10;  // ten rows, "~Alarms" first
    desk_.MouseMove({set->x + 20, set->y + 1 + setPitch / 2});
    auto alarms = NewPullDown({*set});
    ASSERT_TRUE(alarms) << "the Alarms submenu did not open";
    const int pitch = (alarms->h - 3) / 2;
    desk_.MouseMove({alarms->x + 10, set->y + 1 + setPitch / 2});
    desk_.Click({alarms->x + alarms->w / 2, alarms->y + 1 + pitch + pitch / 2});  // "~Menu"
    auto d = desk_.FindWindow(kDialogName, 5s);
    ASSERT_TRUE(d) << "the dialog did not open";
    dialog_ = *d;
    dlg_ = desk_.Geometry(dialog_).value_or(Rect{});
  }
  void OpenWithAltA() {
    desk_.Key(frame_, {"alt+a"});
    auto d = desk_.FindWindow(kDialogName, 5s);
    ASSERT_TRUE(d) << "Alt+A opened no dialog";
    dialog_ = *d;
    dlg_ = desk_.Geometry(dialog_).value_or(Rect{});
  }

  // FLTK's pull-downs are unnamed top-level windows; one that is not in `known`.
  std::optional<Rect> NewPullDown(const std::vector<Rect>& known) const {
    std::optional<Rect> found;
    WaitFor(
        [&] {
          CommandResult r =
              RunCommand({"xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "^$"}, {x_.DisplayEnv()});
          std::istringstream in(r.out);
          for (WindowId id; in >> id;) {
            auto g = desk_.Geometry(id);
            if (!g || g->h <= kMenuBar + 2 || g->w >= x_.Width()) continue;  // the open title on the bar
            if (std::find(known.begin(), known.end(), *g) == known.end()) found = g;
          }
          return found.has_value();
        },
        3s);
    return found;
  }

  // A point of the dialog in screen pixels.
  Point At(Du p) const {
    return {dlg_.x + kBorder + 2 * p.x, dlg_.y + dlg_.h - kBorder - int(std::lround(p.y * 8.0 / 3.0))};
  }
  // The field of a drop-down list at (x, y) with height 25: its top row.
  Rect DropDownField(Du p, int cx) const {
    const Point top = At({p.x, p.y + 25});
    return {top.x, top.y, 2 * cx - 20, 22};
  }
  Rect Field(Du p, int cx, int cy) const {
    const Point top = At({p.x, p.y + cy});
    return {top.x, top.y, 2 * cx, int(std::lround(cy * 8.0 / 3.0))};
  }
  void ClickAt(Du p, int cy = 10) { desk_.Click({At(p).x + 8, At(p).y - int(std::lround(cy * 8.0 / 3.0)) / 2}); }
  // Replaces a field's text from the keyboard.
  void TypeInto(Rect field, const std::string& text) {
    desk_.Click({field.x + field.w / 2, field.y + field.h / 2});
    desk_.Key(dialog_, {"ctrl+a"});
    desk_.Key(dialog_, {"BackSpace"});
    desk_.Type(dialog_, text);
    std::this_thread::sleep_for(200ms);
  }
  // Whether a radio button or check box at `p` shows its mark: coloured or
  // dark pixels inside its indicator, left of its text.
  bool Marked(const Screenshot& s, Du p) const {
    const Point a = At(p);
    const int mid = a.y - 13;
    int n = 0;
    for (int y = mid - 4; y <= mid + 4; ++y)
      for (int x = a.x + 3; x <= a.x + 14; ++x) {
        const Rgb c = s.Pixel(x, y);
        n += c.b > c.r + 40 || c.r + c.g + c.b < 150;
      }
    return n >= 6;
  }
  std::string Read(const Screenshot& s, Rect r) const { return s.Ocr({r.x + 2, r.y + 2, r.w - 4, r.h - 4}); }

  WindowId dialog_ = 0;
  Rect dlg_;
};

const Du kActive{5, 99}, kAm{135, 105}, kPm{135, 95}, kMessageBox{10, 77}, kMusic{80, 77}, kBefore{125, 35},
    kAfter{125, 25}, kSet{12, 5};

TEST_F(AlarmDialogE2e, FilledInSetAndSavedItShowsTheSameAlarmAfterARestart) {
  Start({});
  OpenFromMenu();
  const Screenshot fresh = Shot();
  Save(fresh, dlg_, "dialog");
  // A new user's alarm: 12:00 a.m., the tune, no offset, not armed.
  EXPECT_TRUE(Marked(fresh, kAm));
  EXPECT_FALSE(Marked(fresh, kPm));
  EXPECT_TRUE(Marked(fresh, kMusic));
  EXPECT_FALSE(Marked(fresh, kActive));

  // The mouse for the buttons, the keyboard for the texts.
  ClickAt(kActive);
  ClickAt(kPm);
  ClickAt(kMessageBox);
  ClickAt(kAfter);
  TypeInto(DropDownField({75, 85}, 20), "09");
  TypeInto(DropDownField({105, 85}, 20), "45");
  TypeInto(DropDownField({95, 15}, 20), "20");
  TypeInto(Field({5, 55}, 170, 10), "Tea in the garden");
  const Screenshot filled = Shot();
  Save(filled, dlg_, "dialog-filled");
  EXPECT_TRUE(Marked(filled, kActive));
  EXPECT_TRUE(Marked(filled, kPm));
  EXPECT_TRUE(Marked(filled, kMessageBox));
  EXPECT_TRUE(Marked(filled, kAfter));
  ClickAt(kSet, 15);
  ASSERT_TRUE(WaitFor([&] { return !desk_.FindWindow(kDialogName, 0ms); }, 5s)) << "Set did not close the dialog";

  // "Save ~Now", then a new start.
  desk_.Key(frame_, {"alt+s"});
  const auto stored = [&](const char* key) {
    HINI h = PrfOpenProfile(0, Profile().c_str());
    const LONG v = PrfQueryProfileInt(h, "Vandrel", key, -1);
    PrfCloseProfile(h);
    return v;
  };
  // "StarsActive" is written next to last; the start's profile lacks it.
  ASSERT_TRUE(WaitFor([&] { return stored("StarsActive") == 0; }, 5s)) << "nothing saved";
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(stored("AlarmSavedHours"), 21);
  // 9:45 p.m. and 20 minutes after ring at 22:05.
  EXPECT_EQ(stored("AlarmHours"), 22);
  EXPECT_EQ(stored("AlarmMinutes"), 5);
  EXPECT_EQ(stored("AlarmSavedMinutes"), 45);
  EXPECT_EQ(stored("Offset"), 20);
  EXPECT_EQ(stored("OffsetType"), 0);
  EXPECT_EQ(stored("AmPm"), 0);
  EXPECT_EQ(stored("AlarmType"), 0);
  EXPECT_EQ(stored("AlarmActive"), 1);
  program_->Kill();
  program_.reset();

  Launch({}, {"LC_ALL=C"});
  auto w = desk_.FindWindow(kFrameName, 15s);
  ASSERT_TRUE(w);
  frame_ = *w;
  ASSERT_TRUE(WaitFor([&] { return FrameRect().h == 111; }, 5s));
  std::this_thread::sleep_for(1s);
  OpenWithAltA();
  std::this_thread::sleep_for(300ms);
  const Screenshot again = Shot();
  Save(again, dlg_, "dialog-after-restart");
  EXPECT_EQ(Read(again, DropDownField({75, 85}, 20)), "09");
  EXPECT_EQ(Read(again, DropDownField({105, 85}, 20)), "45");
  EXPECT_EQ(Read(again, DropDownField({95, 15}, 20)), "20");
  EXPECT_EQ(Read(again, Field({5, 55}, 170, 10)), "Tea in the garden");
  EXPECT_TRUE(Marked(again, kActive));
  EXPECT_TRUE(Marked(again, kPm));
  EXPECT_FALSE(Marked(again, kAm));
  EXPECT_TRUE(Marked(again, kMessageBox));
  EXPECT_FALSE(Marked(again, kMusic));
  EXPECT_TRUE(Marked(again, kAfter));
  EXPECT_FALSE(Marked(again, kBefore));
  desk_.Key(dialog_, {"Escape"});
  EXPECT_TRUE(WaitFor([&] { return !desk_.FindWindow(kDialogName, 0ms); }, 5s)) << "Esc did not close it";
}

}  // namespace
}  // namespace e2e
