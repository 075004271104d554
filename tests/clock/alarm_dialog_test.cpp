// The alarm settings dialog 15002 and commands 6111 and 6112: what the dialog
// shows for a state, what "~Set" makes of the entries (the offset arithmetic
// on the 1-to-24 hour scale), what it refuses, "~Cancel", and the state
// carried through the profile.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "resources/vndrl_11.h"
#include "state/profile.h"
#include "state/state.h"
#include "tests/commands/shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using Step = std::function<void(HWND)>;

// Drives the alarm settings dialog as a user would and compares the global alarm state with what
// was entered. A test passes Open a list of steps; the dialog runs modally while two hooks hand it
// one step after another, and the steps type, click and read through its controls. The state lives
// in globals such as Alarm1Saved, the hour and minute as entered, and Alarm1, the ringing time
// after the offset. Successive Open calls in one test therefore build on each other, and table
// tests call Fresh before each case. AlarmProfile adds a temporary profile, so that saving and
// restarting can be tested too.
class AlarmDialog : public shelltest::Shell {
protected:
    // Runs dialog 15002 as command 6112 does (or through the command itself);
    // the first step acts when the dialog appears, each further one once what
    // the one before did has been handled.  Returns the dialog's result.
    ULONG Open(std::vector<Step> steps, bool throughCommand = false) {
        // The queue and the handle are shared by both hooks: the first hook stores the handle that
        // the second one tests. Both hooks have to be in place before the dialog starts, because
        // the call that opens it does not return until the dialog has closed.
        auto pending = std::make_shared<std::deque<Step>>(steps.begin(), steps.end());
        auto dlg = std::make_shared<HWND>(0);
        pmtest::OnNextModal([pending, dlg](HWND h) {
            *dlg = h;
            Next(*pending, h);
        });
        pmtest::SetSettle([pending, dlg] {
            // The handle is 0 until the dialog has appeared, and WinIsWindow is false once it is
            // gone. Steps left over at that point stay in the queue, where the check after the
            // dialog finds them.
            if (*dlg && WinIsWindow(0, *dlg)) Next(*pending, *dlg);
        });
        // Command hands back no result, so a dialog opened through the command leaves DID_ERROR
        // here. Tests that take that way look at the state and not at the returned value.
        ULONG result = DID_ERROR;
        if (throughCommand) Command(IDM_ALARMS_MENU);
        else result = WinDlgBox(HWND_DESKTOP, hwndClient, AlarmDlgProc, 0, IDD_ALARM, nullptr);
        // The settle hook is removed before the next dialog, which may belong to a test that
        // installs its own modal hook without Open.
        pmtest::SetSettle(nullptr);
        EXPECT_TRUE(pending->empty()) << "the dialog closed before every step ran";
        return result;
    }
    static void Next(std::deque<Step>& pending, HWND dlg) {
        if (pending.empty()) return;
        // The step is taken out of the queue before it runs. Should it cause Next to be entered
        // again while it is still at work, the nested call finds the following step and not the
        // same one a second time.
        Step s = std::move(pending.front());
        pending.pop_front();
        s(dlg);
    }

    // The user's entries, through the controls as typed or chosen.
    struct Entries {
        const char* hour;
        const char* minute;
        bool am;
        const char* offset;
        bool before;
    };
    // Fills in the time, the half of the day and the offset with its direction. The check box, the
    // alarm type and the message keep what the dialog showed, so a test that needs them changed
    // clicks or types them itself. The strings go in unchecked, which lets the refusal tests pass
    // letters or an empty hour.
    static void Enter(HWND dlg, const Entries& e) {
        pmtest::Type(pmtest::Control(dlg, IDC_ALARM_HOUR), e.hour);
        pmtest::Type(pmtest::Control(dlg, IDC_ALARM_MINUTE), e.minute);
        pmtest::ClickId(dlg, e.am ? IDC_ALARM_AM : IDC_ALARM_PM);
        pmtest::Type(pmtest::Control(dlg, IDC_ALARM_OFFSET), e.offset);
        pmtest::ClickId(dlg, e.before ? IDC_ALARM_BEFORE : IDC_ALARM_AFTER);
    }
    static void Set(HWND dlg) { pmtest::ClickId(dlg, DID_OK); }
    static void Cancel(HWND dlg) { pmtest::ClickId(dlg, DID_CANCEL); }

    static std::string Text(HWND dlg, ULONG id) { return pmtest::ControlText(dlg, id); }
    static bool On(HWND dlg, ULONG id) { return pmtest::ControlChecked(dlg, id); }
    static std::vector<std::string> Items(HWND dlg, ULONG id) {
        return pmtest::Info(pmtest::Control(dlg, id)).list.items;
    }

    // The initial values again, on the same window and profile.
    static void Fresh() {
        // The handles are set aside because ResetState puts the globals back to their initial
        // values, while the window and the open profile go on being used. A further handle that
        // must outlive a reset has to be both saved here and put back below.
        const HAB keepHab = hab;
        const HMQ keepHmq = hmq;
        const HINI keepIni = hini;
        const HWND frame = hwndFrame, client = hwndClient;
        ResetState();
        hab = keepHab, hmq = keepHmq, hini = keepIni, hwndFrame = frame, hwndClient = client;
    }
};

// A dialog unit is 2 pixels across and 8/3 up.
int Px(int du) { return 2 * du; }
// Rounds to the nearest pixel: 15 units give exactly 40, 10 give 26.67 and so 27, and 125 give
// 333.33 and so 333. Position and size are rounded separately, so a rounded edge plus a rounded
// height may differ by a pixel from the rounded sum.
int Py(int du) { return int(std::lround(du * 8.0 / 3.0)); }

// Both ends are included and each number has at least two digits, so Numbers(1, 12) runs from "01"
// to "12". The four bytes hold three digits and the terminator, enough for values up to 999.
std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) {
        char b[4];
        std::snprintf(b, sizeof b, "%02d", n);
        out.push_back(b);
    }
    return out;
}

// ---------------------------------------------------------------- the template

TEST_F(AlarmDialog, OpensAtItsPlaceWithItsTitleAndEveryControl) {
    // A null text means that the text is not compared, as for the combo boxes and the entry field,
    // whose contents depend on the state. An empty string is compared and demands an empty text.
    struct Control {
        ULONG id;
        pm::model::Kind kind;
        const char* text;
        int x, y, cx, cy;  // dialog units
    };
    const Control controls[] = {
        {IDC_ALARM_ACTIVE, pm::model::Kind::Button, "Alarm Active", 5, 99, 70, 10},
        {IDC_ALARM_HOUR, pm::model::Kind::Combo, nullptr, 75, 85, 20, 25},
        {IDC_ALARM_MINUTE, pm::model::Kind::Combo, nullptr, 105, 85, 20, 25},
        {IDC_ALARM_AMPM_GROUP, pm::model::Kind::Static, "", 132, 92, 40, 30},
        {IDC_ALARM_AM, pm::model::Kind::Button, "a.m.", 135, 105, 25, 10},
        {IDC_ALARM_PM, pm::model::Kind::Button, "p.m.", 135, 95, 25, 10},
        {IDC_ALARM_TYPE_GROUP, pm::model::Kind::Static, "Alarm type", 5, 75, 115, 20},
        {IDC_ALARM_MESSAGEBOX, pm::model::Kind::Button, "Message Box", 10, 77, 70, 10},
        {IDC_ALARM_MUSIC, pm::model::Kind::Button, "Music", 80, 77, 35, 10},
        {IDC_ALARM_TEXT, pm::model::Kind::Entry, nullptr, 5, 55, 170, 10},
        {IDC_ALARM_TEXT_SHADOW_BELOW, pm::model::Kind::Static, "", 6, 54, 170, 1},
        {IDC_ALARM_TEXT_SHADOW_RIGHT, pm::model::Kind::Static, "", 175, 55, 1, 9},
        {IDC_ALARM_OFFSET, pm::model::Kind::Combo, nullptr, 95, 15, 20, 25},
        {IDC_ALARM_WHEN_GROUP, pm::model::Kind::Static, "When?", 122, 22, 50, 30},
        {IDC_ALARM_BEFORE, pm::model::Kind::Button, "Before", 125, 35, 40, 10},
        {IDC_ALARM_AFTER, pm::model::Kind::Button, "After", 125, 25, 40, 10},
        {DID_OK, pm::model::Kind::Button, "~Set", 12, 5, 50, 15},
        {DID_CANCEL, pm::model::Kind::Button, "~Cancel", 67, 5, 50, 15},
    };
    Open({[&](HWND dlg) {
        const auto d = pmtest::Info(dlg);
        EXPECT_EQ(d.text, "Set Vandrel v1.1 Alarms");
        EXPECT_EQ(d.x, Px(22));  // from the screen's corner, not the owner's
        EXPECT_EQ(d.y, Py(15));
        // The template gives the size of the client area, so the frame is added: 180 units are 360
        // pixels plus a border on either side. The height gets the title bar as well.
        EXPECT_EQ(d.cx, Px(180) + 2 * pm::model::kBorder);
        EXPECT_EQ(d.cy, Py(125) + 2 * pm::model::kBorder + pm::model::kTitleBarHeight);
        for (const Control& c : controls) {
            SCOPED_TRACE(c.id);
            HWND h = pmtest::Control(dlg, c.id);
            ASSERT_NE(h, 0u);
            const auto i = pmtest::Info(h);
            EXPECT_EQ(i.kind, c.kind);
            if (c.text) {
                EXPECT_EQ(i.text, c.text);
            }
            // Controls are placed from the dialog's inner corner, while their reported position
            // counts from the window's corner. One border width lies between the two.
            EXPECT_EQ(i.x, pm::model::kBorder + Px(c.x));
            EXPECT_EQ(i.y, pm::model::kBorder + Py(c.y));
            EXPECT_EQ(i.cx, Px(c.cx));
            EXPECT_EQ(i.cy, Py(c.cy));
        }
        // The globe with clock hands, at its own size.
        int icons = 0;
        // The icon is looked for among the children by its style, not by an id as in the table.
        // Counting the matches also catches a second icon.
        for (HWND h : pm::model::Children(dlg)) {
            const auto i = pmtest::Info(h);
            if (i.kind == pm::model::Kind::Static && (i.style & SS_KINDMASK) == SS_ICON) {
                ++icons;
                EXPECT_EQ(i.imageId, ULONG(IDI_ALARM));
                EXPECT_EQ(i.x, pm::model::kBorder + Px(10));
                EXPECT_EQ(i.cx, 32);
            }
        }
        EXPECT_EQ(icons, 1);
        Cancel(dlg);
    }});
}

// ---------------------------------------------------------------- what it shows

TEST_F(AlarmDialog, ShowsTheStateItIsGiven) {
    // The function sets up the globals after Fresh has run, so it names just what differs from the
    // initial values. The three ids are the buttons expected to be on, one from each pair. A null
    // message is not compared.
    struct Case {
        const char* name;
        std::function<void()> state;
        const char *hour, *minute, *offset;
        ULONG ampm, type, when;
        bool active;
        const char* message;
    } cases[] = {
        {"the load defaults",
         [] {
             Alarm1Saved.hours = 12;
             AlarmMessage.Set("Alarm is ringing!");
         },
         "12", "00", "00", IDC_ALARM_AM, IDC_ALARM_MUSIC, IDC_ALARM_BEFORE, false, "Alarm is ringing!"},
        {"3:05 p.m., 10 after, a box",
         [] {
             // Hour 15 with the p.m. flag is shown as 15 - 12 = 3, written "03". The flag and the
             // hour have to agree, since the dialog subtracts 12 for p.m. without looking at the
             // size of the hour.
             Alarm1Saved.hours = 15;
             Alarm1Saved.minutes = 5;
             AmPm = 0;
             Offset = 10;
             OffsetType = 0;
             AlarmType = 0;
             AlarmActivated = 1;
             AlarmMessage.Set("Tea");
         },
         "03", "05", "10", IDC_ALARM_PM, IDC_ALARM_MESSAGEBOX, IDC_ALARM_AFTER, true, "Tea"},
        // No profile: the initial 00:00, not an item of the hour list.
        {"no profile", [] {}, "00", "00", "00", IDC_ALARM_AM, IDC_ALARM_MUSIC, IDC_ALARM_BEFORE, false,
         "Your Alarm has gone off!!!"},
        // Only exactly 1 selects a.m. and the tune, only 0 "After"; any
        // non-zero value arms the check box.
        {"odd flags",
         [] {
             // With the flag at 2 the hour counts as p.m., so 19 is shown as 19 - 12 = 7. The
             // other flags are likewise set to values that the dialog itself does not store.
             Alarm1Saved.hours = 19;
             AmPm = 2;
             AlarmType = 3;
             OffsetType = 5;
             AlarmActivated = 2;
         },
         "07", "00", "00", IDC_ALARM_PM, IDC_ALARM_MESSAGEBOX, IDC_ALARM_BEFORE, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.state();
        Open({[&](HWND dlg) {
            EXPECT_EQ(Text(dlg, IDC_ALARM_HOUR), c.hour);
            EXPECT_EQ(Text(dlg, IDC_ALARM_MINUTE), c.minute);
            EXPECT_EQ(Text(dlg, IDC_ALARM_OFFSET), c.offset);
            // All six radio buttons are looked at, so the test fails both when an expected one is
            // off and when its partner is on at the same time.
            for (ULONG id :
                 {IDC_ALARM_AM, IDC_ALARM_PM, IDC_ALARM_MESSAGEBOX, IDC_ALARM_MUSIC, IDC_ALARM_BEFORE, IDC_ALARM_AFTER})
                EXPECT_EQ(On(dlg, id), id == c.ampm || id == c.type || id == c.when) << id;
            EXPECT_EQ(On(dlg, IDC_ALARM_ACTIVE), c.active);
            if (c.message) {
                EXPECT_EQ(Text(dlg, IDC_ALARM_TEXT), c.message);
            }
            EXPECT_EQ(Items(dlg, IDC_ALARM_HOUR), Numbers(1, 12));
            EXPECT_EQ(Items(dlg, IDC_ALARM_MINUTE), Numbers(0, 59));
            EXPECT_EQ(Items(dlg, IDC_ALARM_OFFSET), Numbers(0, 59));
            for (ULONG id : {IDC_ALARM_HOUR, IDC_ALARM_MINUTE, IDC_ALARM_OFFSET})
                EXPECT_EQ(pmtest::Info(pmtest::Control(dlg, id)).textLimit, 2) << id;
            EXPECT_EQ(pmtest::Info(pmtest::Control(dlg, IDC_ALARM_TEXT)).textLimit, 35);
            Cancel(dlg);
        }});
    }
}

// ---------------------------------------------------------------- "~Set"

TEST_F(AlarmDialog, SetWorksOutTheRingingTimeFromTheOffset) {
    // The saved pair is the entry on the 1-to-24 scale, before the offset; the last pair is the
    // ringing time, where hour 24 appears as 0. For p.m. 12 is added: 11:50 p.m. is saved as
    // 23:50, and 20 after makes 70 minutes, so 10 with a carry from hour 23 to 24, which becomes
    // 0. For 7:10 a.m. and 15 before, 10 - 15 is negative, so an hour is borrowed: 70 - 15 = 55 in
    // hour 6.
    struct Case {
        const char* name;
        Entries e;
        int savedHours, savedMinutes, hours, minutes;
    } cases[] = {
        {"7:30 a.m., 15 before", {"07", "30", true, "15", true}, 7, 30, 7, 15},
        {"7:10 a.m., 15 before borrows an hour", {"07", "10", true, "15", true}, 7, 10, 6, 55},
        {"1:10 a.m., 15 before wraps to 24", {"01", "10", true, "15", true}, 1, 10, 0, 55},
        {"11:50 p.m., 20 after wraps past 24", {"11", "50", false, "20", false}, 23, 50, 0, 10},
        {"12:30 p.m. is hour 24", {"12", "30", false, "00", true}, 24, 30, 0, 30},
        {"12:30 a.m. is noon", {"12", "30", true, "00", true}, 12, 30, 12, 30},
        {"7:45 a.m., 15 after reaches the hour", {"07", "45", true, "15", false}, 7, 45, 8, 0},
        {"12:50 p.m., 20 after: 24 goes on to 1", {"12", "50", false, "20", false}, 24, 50, 1, 10},
        {"00:10 a.m., 15 before borrows below 0", {"00", "10", true, "15", true}, 0, 10, 23, 55},
        {"7:15 a.m., 15 before: no borrow at equal", {"07", "15", true, "15", true}, 7, 15, 7, 0},
        {"7:44 a.m., 15 after stays in the hour", {"07", "44", true, "15", false}, 7, 44, 7, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const ULONG result = Open({[&](HWND dlg) {
            Enter(dlg, c.e);
            Set(dlg);
        }});
        // An accepted "~Set" ends the dialog with 1; Cancel, Esc and closing give 0 in the tests
        // further down.
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(Alarm1Saved.hours, c.savedHours);
        EXPECT_EQ(Alarm1Saved.minutes, c.savedMinutes);
        EXPECT_EQ(Alarm1.hours, c.hours);
        EXPECT_EQ(Alarm1.minutes, c.minutes);
        EXPECT_EQ(AmPm, c.e.am ? 1 : 0);
        EXPECT_EQ(OffsetType, c.e.before ? 1 : 0);
        EXPECT_EQ(Offset, std::atoi(c.e.offset));
    }
}

TEST_F(AlarmDialog, ChoosingFromTheListsWorksAsTyping) {
    const ULONG result = Open({[](HWND dlg) {
        // The index is a position in the list. The hour list starts at "01", so position 8 is hour
        // 9; the minute and offset lists start at "00", so there position and value agree.
        pmtest::SelectListItem(pmtest::Control(dlg, IDC_ALARM_HOUR), 8);     // "09"
        pmtest::SelectListItem(pmtest::Control(dlg, IDC_ALARM_MINUTE), 5);   // "05"
        pmtest::SelectListItem(pmtest::Control(dlg, IDC_ALARM_OFFSET), 10);  // "10"
        pmtest::ClickId(dlg, IDC_ALARM_PM);
        pmtest::ClickId(dlg, IDC_ALARM_BEFORE);
        pmtest::ClickId(dlg, IDC_ALARM_ACTIVE);
        Set(dlg);
    }});
    EXPECT_EQ(result, 1u);
    // 9 p.m. is saved as 9 + 12 = 21. Ten minutes before 21:05 gives 5 - 10 + 60 = 55 in hour 20.
    EXPECT_EQ(Alarm1Saved.hours, 21);
    EXPECT_EQ(Alarm1Saved.minutes, 5);
    EXPECT_EQ(Alarm1.hours, 20);
    EXPECT_EQ(Alarm1.minutes, 55);
    EXPECT_EQ(AlarmActivated, 1);
}

TEST_F(AlarmDialog, ReopenedAfterThreePmShowsThreeWithPm) {
    Open({[](HWND dlg) {
        Enter(dlg, {"03", "00", false, "00", true});
        Set(dlg);
    }});
    // The state holds 15, not 3, so the dialog has to take the 12 off again when it opens. Shown
    // as it is stored, the hour would be above 12 and the next "~Set" would refuse it. This is an
    // ASSERT because the second half has no meaning without that value.
    ASSERT_EQ(Alarm1Saved.hours, 15);
    Open({[](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_ALARM_HOUR), "03");
        EXPECT_TRUE(On(dlg, IDC_ALARM_PM));
        EXPECT_FALSE(On(dlg, IDC_ALARM_AM));
        Cancel(dlg);
    }});
}

// The three dialogs run on one state, in order. The hour and minute are not touched in them: the
// initial 00:00 passes "~Set", so the outcome depends on the alarm type and the text alone.
TEST_F(AlarmDialog, TheMessageIsTakenOnlyWithTheMessageBox) {
    AlarmMessage.Set("Before");
    Open({[](HWND dlg) {
        pmtest::ClickId(dlg, IDC_ALARM_MUSIC);
        pmtest::Type(pmtest::Control(dlg, IDC_ALARM_TEXT), "Edited but dropped");
        Set(dlg);
    }});
    EXPECT_EQ(AlarmType, 1);
    EXPECT_STREQ(AlarmMessage.Get().text, "Before");

    Open({[](HWND dlg) {
        pmtest::ClickId(dlg, IDC_ALARM_MESSAGEBOX);
        pmtest::Type(pmtest::Control(dlg, IDC_ALARM_TEXT), "Time for the train to Bern");
        Set(dlg);
    }});
    EXPECT_EQ(AlarmType, 0);
    EXPECT_STREQ(AlarmMessage.Get().text, "Time for the train to Bern");

    // The field takes 35 characters; a longer text typed is cut there.
    Open({[](HWND dlg) {
        // No type is clicked here. The message box chosen in the dialog before is still in
        // AlarmType and is shown again, and that is why this text is taken. The 50 characters are
        // cut to 35 while typing, so "~Set" receives a text that already fits.
        pmtest::Type(pmtest::Control(dlg, IDC_ALARM_TEXT), std::string(50, 'x'));
        Set(dlg);
    }});
    EXPECT_EQ(std::string(AlarmMessage.Get().text), std::string(35, 'x'));
}

TEST_F(AlarmDialog, EntriesOutOfRangeKeepTheDialogOpenWithoutAMessage) {
    struct Case {
        const char* name;
        Entries e;
    } cases[] = {
        {"hour 13", {"13", "00", true, "00", true}},          {"hour of letters", {"ab", "00", true, "00", true}},
        {"hour empty", {"", "00", true, "00", true}},         {"minute 60", {"07", "60", true, "00", true}},
        {"minute of letters", {"07", "x", true, "00", true}}, {"offset 60", {"07", "00", true, "60", true}},
        {"negative offset", {"07", "00", true, "-5", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Starts false and is set by the second step, which can run only if the dialog outlived
        // the refused "~Set". The same step then cancels, as the modal call would otherwise not
        // return.
        bool stillOpen = false;
        const ULONG result = Open({[&](HWND dlg) {
                                       Enter(dlg, c.e);
                                       Set(dlg);
                                   },
                                   [&](HWND dlg) {
                                       stillOpen = pmtest::Info(dlg).visible;
                                       Cancel(dlg);
                                   }});
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(result, 0u);
        // Zero hours and the a.m. flag at 1 are the values Fresh left, so neither the saved nor
        // the ringing hour was written. Offset is not compared, since a refused "~Set" can already
        // have taken a valid one.
        EXPECT_EQ(Alarm1.hours, 0);
        EXPECT_EQ(Alarm1Saved.hours, 0);
        EXPECT_EQ(AmPm, 1);
    }
    // Looks through the recorded modal windows once all cases are done: a refusal shows itself by
    // the dialog staying open, without a message box.
    for (const auto& m : pmtest::Modals()) EXPECT_FALSE(m.messageBox) << m.text;
}

TEST_F(AlarmDialog, CancelAfterARefusedSetKeepsOnlyWhatThatSetTook) {
    // The starting values differ from the entries made below, so each global shows whether it was
    // taken or kept. The flags not set here start at 1, and the clicks ask for the opposite button
    // in each pair.
    Alarm1Saved.hours = 7;
    Alarm1Saved.minutes = 30;
    Alarm1.hours = 7;
    Alarm1.minutes = 15;
    Offset = 15;
    AlarmActivated = 0;
    AlarmMessage.Set("Old");
    const ULONG result = Open({[](HWND dlg) {
                                   pmtest::ClickId(dlg, IDC_ALARM_ACTIVE);  // armed
                                   pmtest::ClickId(dlg, IDC_ALARM_MESSAGEBOX);
                                   pmtest::ClickId(dlg, IDC_ALARM_PM);
                                   pmtest::ClickId(dlg, IDC_ALARM_AFTER);
                                   pmtest::Type(pmtest::Control(dlg, IDC_ALARM_TEXT), "New");
                                   pmtest::Type(pmtest::Control(dlg, IDC_ALARM_OFFSET), "20");
                                   // The hour and the offset are valid, so the minute, 75 against
                                   // a highest value of 59, is what stops "~Set". This pins the
                                   // order inside it: the check box and the offset are stored
                                   // before the minute is judged, and the remaining values after
                                   // it.
                                   pmtest::Type(pmtest::Control(dlg, IDC_ALARM_MINUTE), "75");  // refused
                                   Set(dlg);
                               },
                               [](HWND dlg) { Cancel(dlg); }});
    EXPECT_EQ(result, 0u);
    // Taken before the refusal:
    EXPECT_EQ(AlarmActivated, 1);
    EXPECT_EQ(Offset, 20);
    // Everything else as it was:
    EXPECT_EQ(Alarm1Saved.hours, 7);
    EXPECT_EQ(Alarm1Saved.minutes, 30);
    EXPECT_EQ(Alarm1.hours, 7);
    EXPECT_EQ(Alarm1.minutes, 15);
    EXPECT_EQ(AmPm, 1);
    EXPECT_EQ(OffsetType, 1);
    EXPECT_EQ(AlarmType, 1);
    EXPECT_STREQ(AlarmMessage.Get().text, "Old");
}

TEST_F(AlarmDialog, CancelEscapeAndClosingChangeNothing) {
    const std::vector<std::pair<const char*, Step>> ways = {
        {"Cancel", [](HWND dlg) { Cancel(dlg); }},
        {"Esc", [](HWND dlg) { pmtest::PressEscape(dlg); }},
        {"close", [](HWND dlg) { pmtest::Close(dlg); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        Fresh();
        // A set hour and an odd flag tell a dialog that leaves the state alone from one that
        // writes it. The entries that follow are valid, so had any of these ways accepted them,
        // the saved time would be 16:44.
        Alarm1Saved.hours = 9;
        AlarmActivated = 2;  // from a profile; the dialog leaves it reduced to TRUE
        // A plain copy, because C++17 does not let a lambda capture a name from a structured
        // binding.
        const Step w = way;
        const ULONG result = Open({[w](HWND dlg) {
            Enter(dlg, {"04", "44", false, "30", false});
            pmtest::ClickId(dlg, IDC_ALARM_MESSAGEBOX);
            w(dlg);
        }});
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(AlarmActivated, 1);
        EXPECT_EQ(Alarm1Saved.hours, 9);
        EXPECT_EQ(Alarm1.hours, 0);
        EXPECT_EQ(Offset, 0);
        EXPECT_EQ(AmPm, 1);
        EXPECT_EQ(AlarmType, 1);
    }
}

TEST_F(AlarmDialog, TheHourOfNoProfileIsJudgedAsTyped) {
    // "00" is no item of the hour list; taken as it stands it is hour 0.
    const ULONG result = Open({[](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_ALARM_HOUR), "00");
        // With -1 no list item is selected, so the hour has to come from the text of the field. An
        // index turned into an hour would have nothing to work on here.
        EXPECT_EQ(pmtest::Info(pmtest::Control(dlg, IDC_ALARM_HOUR)).list.selected, -1);
        Set(dlg);
    }});
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(Alarm1Saved.hours, 0);
    EXPECT_EQ(Alarm1.hours, 0);
}

// ---------------------------------------------------------------- commands 6111 and 6112

TEST_F(AlarmDialog, TheActiveMarkFollowsTheFlagAfterTheDialogEvenWhenCancelled) {
    Show();
    ASSERT_FALSE(Marked(IDM_ALARMS_ACTIVE));
    // These dialogs go through the menu command, so that whatever the shell does once the dialog
    // has closed is covered as well. Open cannot report a result on this way, hence the checks on
    // the flag and its mark.
    Open({[](HWND dlg) {
             pmtest::ClickId(dlg, IDC_ALARM_ACTIVE);
             Set(dlg);
         }},
         true);
    EXPECT_EQ(AlarmActivated, 1);
    EXPECT_TRUE(Marked(IDM_ALARMS_ACTIVE));

    // A refused "~Set" took the cleared box; "~Cancel" keeps that.
    Open({[](HWND dlg) {
              // The box opens checked, since the flag is 1, so this click clears it. Hour 99 then
              // makes "~Set" refuse, after the cleared box has already been stored.
              pmtest::ClickId(dlg, IDC_ALARM_ACTIVE);
              pmtest::Type(pmtest::Control(dlg, IDC_ALARM_HOUR), "99");
              Set(dlg);
          },
          [](HWND dlg) { Cancel(dlg); }},
         true);
    EXPECT_EQ(AlarmActivated, 0);
    EXPECT_FALSE(Marked(IDM_ALARMS_ACTIVE));

    // 6111 flips the flag and its mark.
    Command(IDM_ALARMS_ACTIVE);
    EXPECT_EQ(AlarmActivated, 1);
    EXPECT_TRUE(Marked(IDM_ALARMS_ACTIVE));

    // Alt+A opens the dialog too.
    Open({[](HWND dlg) {
             EXPECT_TRUE(On(dlg, IDC_ALARM_ACTIVE));
             Cancel(dlg);
         }},
         false);
    bool opened = false;
    // Open is not used because the key has to start the dialog. The hook is set before the key is
    // sent, notes whether the window is the alarm dialog, and closes it so that Key can return.
    pmtest::OnNextModal([&](HWND dlg) {
        opened = pmtest::Info(dlg).id == IDD_ALARM;
        Cancel(dlg);
    });
    Key(0, 'a', true);
    EXPECT_TRUE(opened);
}

// ---------------------------------------------------------------- the profile

class AlarmProfile : public AlarmDialog {
protected:
    void SetUp() override {
        AlarmDialog::SetUp();
        // mkdtemp writes the directory's name over the X's, so the template has to be a writable
        // array and not a string literal. Each test gets a directory of its own and so starts from
        // an empty profile.
        char tmpl[] = "/tmp/vandrel-alarm-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        hini = PrfOpenProfile(hab, (dir_ / "VNDRL_11.INI").c_str());
        ASSERT_NE(hini, 0u);
    }
    void TearDown() override {
        // The profile is closed before its directory is removed, and the handle is cleared so that
        // the base class does not meet a closed one. The removal takes an error code, so a failure
        // there does not throw out of TearDown.
        PrfCloseProfile(hini);
        hini = 0;
        std::error_code ec;
        fs::remove_all(dir_, ec);
        AlarmDialog::TearDown();
    }
    // A new start: the initial values, then whatever the profile holds.
    void Restart() {
        // Fresh keeps hini, so GetINIInfo reads from the profile that is already open. Values
        // missing from it are left to GetINIInfo, as on a first start.
        Fresh();
        GetINIInfo();
    }
    fs::path dir_;
};

TEST_F(AlarmProfile, SaveNowCarriesTheAlarmIntoTheNextStart) {
    Show();
    Open({[](HWND dlg) {
             Enter(dlg, {"11", "50", false, "20", false});
             pmtest::ClickId(dlg, IDC_ALARM_ACTIVE);
             pmtest::ClickId(dlg, IDC_ALARM_MESSAGEBOX);
             pmtest::Type(pmtest::Control(dlg, IDC_ALARM_TEXT), "Lights out");
             Set(dlg);
         }},
         true);
    // Saving has to come before Restart, which wipes the globals. What is found afterwards can
    // then have come from the profile alone: 23:50 as entered, and 0:10 as the ringing time 20
    // minutes later.
    Command(IDM_SAVE_NOW);
    Restart();
    EXPECT_EQ(Alarm1.hours, 0);
    EXPECT_EQ(Alarm1.minutes, 10);
    EXPECT_EQ(Alarm1Saved.hours, 23);
    EXPECT_EQ(AlarmActivated, 1);
    EXPECT_STREQ(AlarmMessage.Get().text, "Lights out");
    // The dialog shows the entry and not the ringing time: the saved hour 23 with the p.m. flag
    // becomes "11", next to the minute 50 and the offset 20.
    Open({[](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_ALARM_HOUR), "11");
        EXPECT_EQ(Text(dlg, IDC_ALARM_MINUTE), "50");
        EXPECT_EQ(Text(dlg, IDC_ALARM_OFFSET), "20");
        EXPECT_TRUE(On(dlg, IDC_ALARM_PM));
        EXPECT_TRUE(On(dlg, IDC_ALARM_AFTER));
        EXPECT_TRUE(On(dlg, IDC_ALARM_MESSAGEBOX));
        EXPECT_TRUE(On(dlg, IDC_ALARM_ACTIVE));
        EXPECT_EQ(Text(dlg, IDC_ALARM_TEXT), "Lights out");
        Cancel(dlg);
    }});
}

// Values that the dialog itself would not store can still arrive from a profile. They must not
// keep it from opening, and "~Set" has to judge them like typed ones, even when nothing was
// edited.
TEST_F(AlarmProfile, ValuesOutOfRangeEditedByHandOpenTheDialogAndSetRefusesThem) {
    struct Case {
        const char* name;
        const char* key;
        const char* value;
    } cases[] = {
        {"saved hour 200", "AlarmSavedHours", "200"},
        {"p.m. with saved hour 5", "AmPm", "0"},  // 5 - 12 as an unsigned number
        {"offset 75", "Offset", "75"},
        {"saved hour 13 a.m.", "AlarmSavedHours", "13"},
        {"saved minutes 99", "AlarmSavedMinutes", "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four valid values are written first for each case and then one of them is replaced.
        // Without this the bad value of the previous case would still be in the profile and could
        // be the true cause of the refusal. The length 2 counts one digit and the terminator.
        PrfWriteProfileData(hini, "Vandrel", "AlarmSavedHours", const_cast<char*>("5"), 2);
        PrfWriteProfileData(hini, "Vandrel", "AlarmSavedMinutes", const_cast<char*>("0"), 2);
        PrfWriteProfileData(hini, "Vandrel", "AmPm", const_cast<char*>("1"), 2);
        PrfWriteProfileData(hini, "Vandrel", "Offset", const_cast<char*>("0"), 2);
        // The length includes the terminator here as well: "200" is written with 4 bytes.
        PrfWriteProfileData(hini, "Vandrel", c.key, const_cast<char*>(c.value), ULONG(std::strlen(c.value) + 1));
        Restart();
        bool stillOpen = false;
        const ULONG result = Open({[](HWND dlg) { Set(dlg); },
                                   [&](HWND dlg) {
                                       stillOpen = pmtest::Info(dlg).visible;
                                       Cancel(dlg);
                                   }});
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(result, 0u);
    }
}

}  // namespace
