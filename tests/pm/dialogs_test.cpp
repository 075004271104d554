// Dialogs from templates, their controls, keys, and message boxes.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/pm/text.h"
#include "tests/pm/fixture.h"

using namespace fixture;
using pm::model::Kind;

namespace {

// Adds nothing to Pm but the suite's name. WinDlgBox and WinMessageBox return only once their
// window has been dismissed, so a test queues its answer with pmtest::OnNextModal before it makes
// the call, and the checks inside that callback run while the dialog is still open.
class Dialogs : public Pm {};

// Both dialog procedures below append here and neither clears it, so a test that reads the log
// empties it just before opening its dialog. The window handles in it can outlive their windows.
std::vector<Seen> g_dlgLog;
// Logs a message before handing it on, so messages sent during the default handling come later in
// the log than the one that caused them. It handles no command itself: every dismissal seen
// through it is the work of WinDefDlgProc.
MRESULT LoggingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    g_dlgLog.push_back(Seen{hwnd, msg, mp1, mp2});
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(Dialogs, ATemplateBuildsEveryControlKindWhereItsDialogUnitsSay) {
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 200, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    struct Expect {
        ULONG id;
        Kind kind;
    } expect[] = {{kText, Kind::Static},   {kGroup, Kind::Static},     {kBitmap, Kind::Static},
                  {kIcon, Kind::Static},   {kFrameRect, Kind::Static}, {kFillRect, Kind::Static},
                  {kRadioA, Kind::Button}, {kCheck, Kind::Button},     {kEntry, Kind::Entry},
                  {kCombo, Kind::Combo},   {kOk, Kind::Button},        {kCancel, Kind::Button}};
    // Shows that the callback ran to its end. ASSERT_NE inside the lambda leaves only the lambda,
    // so a missing control leaves this false and the check after WinDlgBox reports it too.
    bool checked = false;
    pmtest::OnNextModal([&](HWND dlg) {
        for (auto& e : expect) {
            HWND h = pmtest::Control(dlg, e.id);
            ASSERT_NE(h, 0u) << e.id;
            EXPECT_EQ(pmtest::Info(h).kind, e.kind) << e.id;
        }
        // (5, 80) dialog units, inside the 1-pixel border.
        auto text = pmtest::Info(pmtest::Control(dlg, kText));
        // The 1 is the dialog's border, the rest the converted position: 5 units across give 10
        // pixels and 80 units up give 213, so the two directions have different scales.
        EXPECT_EQ(text.x, 1 + 10);
        EXPECT_EQ(text.y, 1 + 213);
        EXPECT_EQ(text.text, "Label");
        EXPECT_EQ(text.font, "8.Helv");  // the dialog's font
        EXPECT_EQ(text.foreground, 0);
        // Pictures take their image's size and know its id.
        auto bitmap = pmtest::Info(pmtest::Control(dlg, kBitmap));
        EXPECT_EQ(bitmap.imageId, ULONG(kBitmapId));
        EXPECT_EQ(bitmap.cx, 2);
        EXPECT_TRUE(pmtest::Info(pmtest::Control(dlg, kOk)).isDefault);
        EXPECT_FALSE(pmtest::Info(pmtest::Control(dlg, kCancel)).isDefault);
        // Placed from the owner's lower-left corner: client (101, 201) + (40, 27).
        auto d = pmtest::Info(dlg);
        // The frame was put at (100, 200) and its own 1-pixel border moves the client to (101,
        // 201), which makes the dialog's corner (141, 228). Its width is 300 pixels of content
        // plus a border pixel on each side.
        EXPECT_EQ(d.x, 101 + 40);
        EXPECT_EQ(d.y, 201 + 27);
        EXPECT_EQ(d.cx, 300 + 2);
        EXPECT_TRUE(d.modal);
        // The owner passed to WinDlgBox is the client, yet it is the frame around it that gets
        // disabled. It must be enabled again by the time WinDlgBox returns, which is checked
        // below.
        EXPECT_FALSE(pmtest::Info(frame).enabled);  // its owner waits
        checked = true;
        pmtest::PressEnter(dlg);
    });
    g_dlgLog.clear();
    ULONG result = WinDlgBox(HWND_DESKTOP, client, LoggingDlgProc, 0, kDialogId, nullptr);
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, ULONG(kOk));  // Enter pressed the default button
    EXPECT_TRUE(pmtest::Info(frame).enabled);
    ASSERT_FALSE(g_dlgLog.empty());
    // A procedure may count on WM_INITDLG being the first message it ever gets; nothing sent while
    // the controls are created may reach it earlier.
    EXPECT_EQ(g_dlgLog.front().msg, ULONG(WM_INITDLG));
}

TEST_F(Dialogs, EscapeCancelsAndTheDefaultProcedureDismissesWithTheCommand) {
    HWND client;
    MakeFrame(0xCA17, &client);
    // Each handler serves one modal window only. Two are queued for the first two dialogs, so the
    // third finds none and takes the path for an unanswered dialog, making the count exactly 1.
    pmtest::OnNextModal([](HWND dlg) { pmtest::PressEscape(dlg); });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, LoggingDlgProc, 0, kDialogId, nullptr), ULONG(DID_CANCEL));
    pmtest::OnNextModal([](HWND dlg) { pmtest::ClickId(dlg, kCancel); });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, LoggingDlgProc, 0, kDialogId, nullptr), ULONG(kCancel));
    // A dialog nobody answers gets Esc and is counted.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, LoggingDlgProc, 0, kDialogId, nullptr), ULONG(DID_CANCEL));
    EXPECT_EQ(pmtest::UnansweredModals(), 1);
}

// A procedure may dismiss its dialog before it is shown: the dialog never
// comes up, is destroyed (its procedure hears WM_DESTROY, with the layer free
// to be called) and the result is what it was dismissed with.
MRESULT DismissAtInitProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    g_dlgLog.push_back(Seen{hwnd, msg, mp1, mp2});
    // Dismissing does not destroy the window on the spot: this call returns, WM_INITDLG still goes
    // on to the default procedure, and WM_DESTROY arrives afterwards. The 77 is what WinDlgBox has
    // to return.
    if (msg == WM_INITDLG) WinDismissDlg(hwnd, 77);
    if (msg == WM_DESTROY) {
        // Calls back into the window layer from within WM_DESTROY. The handle must still be valid
        // here and still know its id, and the layer must not hold a lock that this call would wait
        // for.
        EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), USHORT(kDialogId));
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(Dialogs, ADialogDismissedWhileItStartsIsNeverShownAndGoes) {
    HWND client;
    MakeFrame(0xCA17, &client);
    g_dlgLog.clear();
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, DismissAtInitProc, 0, kDialogId, nullptr), 77u);
    EXPECT_TRUE(pmtest::Modals().empty());
    ASSERT_FALSE(g_dlgLog.empty());
    // No modal callback runs for a dialog that is never shown, so its handle can only be taken
    // from the log.
    const HWND dlg = g_dlgLog.front().hwnd;
    EXPECT_EQ(g_dlgLog.back().msg, ULONG(WM_DESTROY));
    EXPECT_FALSE(WinIsWindow(hab, dlg));
}

TEST_F(Dialogs, AltAndAnUnderlinedLetterPressThatButton) {
    HWND client;
    MakeFrame(0xCA17, &client);
    pmtest::OnNextModal([](HWND dlg) {
        pm::input::Key key;
        key.alt = true;
        key.ch = 'c';  // "Check" has no mnemonic, "Cancel" none either: nothing happens
        pmtest::PressKey(dlg, key);
        EXPECT_FALSE(pmtest::ControlChecked(dlg, kCheck));
        key.ch = 'O';  // "~OK", either case
        pmtest::PressKey(dlg, key);
    });
    // This result also covers the first key: had Alt+C pressed Cancel, the dialog would have ended
    // with another id before Alt+O came.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, LoggingDlgProc, 0, kDialogId, nullptr), ULONG(kOk));
    // Zero rules out that the dialog was closed by the Esc an unanswered one gets.
    EXPECT_EQ(pmtest::UnansweredModals(), 0);
}

TEST_F(Dialogs, RadioGroupsCheckBoxesEntryLimitsAndLists) {
    HWND client;
    MakeFrame(0xCA17, &client);
    pmtest::OnNextModal([](HWND dlg) {
        // Marks a button of the other group first, so that the clicks on A and B which follow can
        // show that they leave it marked.
        pmtest::ClickId(dlg, kRadioX);
        pmtest::ClickId(dlg, kRadioA);
        pmtest::ClickId(dlg, kRadioB);  // unchecks A, leaves the other group alone
        EXPECT_FALSE(pmtest::ControlChecked(dlg, kRadioA));
        EXPECT_TRUE(pmtest::ControlChecked(dlg, kRadioB));
        EXPECT_TRUE(pmtest::ControlChecked(dlg, kRadioX));
        // BM_SETCHECK on an auto radio button keeps one mark per group.
        WinSendDlgItemMsg(dlg, kRadioC, BM_SETCHECK, MPFROMSHORT(TRUE), 0);
        EXPECT_FALSE(pmtest::ControlChecked(dlg, kRadioB));
        EXPECT_TRUE(pmtest::ControlChecked(dlg, kRadioC));
        pmtest::ClickId(dlg, kCheck);
        EXPECT_TRUE(pmtest::ControlChecked(dlg, kCheck));
        pmtest::ClickId(dlg, kCheck);
        EXPECT_FALSE(pmtest::ControlChecked(dlg, kCheck));

        // The limit counts characters and acts on typing: of the six typed here the first three
        // stay and the rest are dropped.
        WinSendDlgItemMsg(dlg, kEntry, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
        pmtest::Type(pmtest::Control(dlg, kEntry), "abcdef");
        EXPECT_EQ(pmtest::ControlText(dlg, kEntry), "abc");
        // The program's own text is not cut by the limit.
        WinSetDlgItemText(dlg, kEntry, "longer text");
        EXPECT_EQ(pmtest::ControlText(dlg, kEntry), "longer text");

        WinSendDlgItemMsg(dlg, kCombo, LM_DELETEALL, 0, 0);
        // LIT_END appends, so the items keep this order and index 2, chosen below, is the third
        // one, "03".
        for (const char* item : {"01", "02", "03"})
            WinSendDlgItemMsg(dlg, kCombo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, kCombo, LM_QUERYITEMCOUNT, 0, 0)), 3u);
        EXPECT_EQ(pmtest::ControlText(dlg, kCombo), "00");  // its own text stays until chosen
        pmtest::SelectListItem(pmtest::Control(dlg, kCombo), 2);
        EXPECT_EQ(pmtest::ControlText(dlg, kCombo), "03");
        pmtest::ClickId(dlg, kOk);
    });
    g_dlgLog.clear();
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, LoggingDlgProc, 0, kDialogId, nullptr), ULONG(kOk));
    // Each click of a radio button or check box told the dialog.
    std::vector<USHORT> clicked;
    // WM_CONTROL carries the control's id in the low half of mp1 and the notification code in the
    // high half. kRadioC is missing from the expected list because BM_SETCHECK marked it: a mark
    // set by the program sends no BN_CLICKED.
    for (const Seen& s : g_dlgLog)
        if (s.msg == WM_CONTROL && SHORT2FROMMP(s.mp1) == BN_CLICKED) clicked.push_back(SHORT1FROMMP(s.mp1));
    EXPECT_EQ(clicked, (std::vector<USHORT>{kRadioX, kRadioA, kRadioB, kCheck, kCheck}));
}

TEST_F(Dialogs, ADialogThatWouldOpenOffTheScreenIsMovedOntoIt) {
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    // Owner near the top-right corner: the dialog would stick out.
    WinSetWindowPos(frame, HWND_TOP, 900, 700, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    // Left where its owner puts it, the dialog would start at x = 901 + 40 = 941 and, being 302
    // wide, end at 1243. To fit a 1024-pixel screen it has to move left to 722 or less.
    pmtest::OnNextModal([](HWND dlg) {
        auto d = pmtest::Info(dlg);
        EXPECT_GE(d.x, 0);
        EXPECT_GE(d.y, 0);
        EXPECT_LE(d.x + d.cx, 1024);
        EXPECT_LE(d.y + d.cy, 768);
        pmtest::PressEscape(dlg);
    });
    WinDlgBox(HWND_DESKTOP, client, LoggingDlgProc, 0, kDialogId, nullptr);
}

TEST_F(Dialogs, MessageBoxesShowTextTitleAndStyleAndAnswerWithTheButton) {
    pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Line one\nLine two", "Title", 256,
                            MB_OK | MB_INFORMATION | MB_SYSTEMMODAL),
              ULONG(MBID_OK));
    pmtest::OnNextModal([](HWND box) { pmtest::PressEscape(box); });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Sure?", "Q", 0, MB_OKCANCEL), ULONG(MBID_CANCEL));
    pmtest::OnNextModal([](HWND box) { pmtest::PressEscape(box); });
    // With no Cancel button to stand for, Esc answers with the only button there is, so the caller
    // gets MBID_OK and not MBID_CANCEL.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Only OK", "W", 0, MB_OK | MB_WARNING), ULONG(MBID_OK));
    // The list keeps windows after they have closed, in the order they opened, which is why all
    // three boxes can be examined here at once.
    auto boxes = pmtest::Modals();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[0].messageBox);
    EXPECT_EQ(boxes[0].text, "Line one\nLine two");
    EXPECT_EQ(boxes[0].title, "Title");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
    EXPECT_EQ(boxes[0].id, 256u);
    EXPECT_EQ(boxes[2].style, MB_OK | MB_WARNING);
}

// Written by the worker and read by the main thread while both run, hence atomic. The counter
// below goes up in the client's timer hook. Both outlive a test, so the test resets them before it
// starts the worker.
std::atomic<bool> g_workerReturned{false};
int g_ticksWhileOpen = 0;

TEST_F(Dialogs, AMessageBoxFromAWorkerBlocksOnlyThatWorkerUntilDismissed) {
    HWND client;
    MakeFrame(0xCA17, &client);
    g_workerReturned = false;
    g_ticksWhileOpen = 0;
    // The main loop keeps ticking while the box is up.
    g_clientHook = [](HWND, ULONG msg, MPARAM, MPARAM, bool&) -> MRESULT {
        // Since Modals() still lists a box after it has closed, a non-empty list alone does not
        // mean that one is up; the flag cuts off the ticks that come after the worker has its
        // answer.
        if (msg == WM_TIMER && !pmtest::Modals().empty() && !g_workerReturned) ++g_ticksWhileOpen;
        return 0;
    };
    WinStartTimer(hab, client, 1, 100);
    std::atomic<ULONG> answer{0};
    std::thread worker([&] {
        answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "From a worker", "Worker", 0, MB_OK | MB_INFORMATION);
        g_workerReturned = true;
    });
    // An empty handler still counts as an answer, so the box stays open instead of getting the Esc
    // of an unanswered one. It is closed by the settle function below.
    pmtest::OnNextModal([](HWND) {});  // the user reads it for a while
    // Waits up to about two seconds of real time for the box to appear, because the virtual clock
    // could otherwise run through all its ticks before the worker has even been scheduled. Enter
    // is pressed only after five ticks, about 500 ms of virtual time with the 100 ms timer, which
    // proves that the main loop was not blocked.
    pmtest::SetSettle([] {
        // Give the worker real time to ask for its box before the clock runs on.
        for (int i = 0; i < 2000 && pmtest::Modals().empty() && !g_workerReturned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto modals = pmtest::Modals();
        if (!modals.empty() && !g_workerReturned && g_ticksWhileOpen >= 5) pmtest::PressEnter(modals.back().hwnd);
    });
    pmtest::RunFor(10000);
    QMSG q;
    while (!g_workerReturned && WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    worker.join();
    EXPECT_TRUE(g_workerReturned);
    EXPECT_EQ(answer.load(), ULONG(MBID_OK));
    EXPECT_GE(g_ticksWhileOpen, 5);
    auto modals = pmtest::Modals();
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_EQ(modals[0].text, "From a worker");
}

TEST_F(Dialogs, AWorkerWaitingForItsBoxIsReleasedWhenTheQueueGoes) {
    // The program is shutting down: no loop will ever show the box.
    std::atomic<bool> returned{false};
    std::atomic<ULONG> answer{0};
    std::thread worker([&] {
        answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Too late", "Worker", 0, MB_OK);
        returned = true;
    });
    // A worker that never comes back must not hang the test run.
    struct Detach {
        // A failed ASSERT returns from the test at once, and destroying a std::thread that is
        // still joinable ends the whole process. Being declared after the worker, this guard is
        // destroyed before it and can detach it in time.
        std::thread& t;
        std::atomic<bool>& done;
        ~Detach() {
            if (!done && t.joinable()) t.detach();
        }
    } detach{worker, returned};
    // Give the worker time to hand its box over, then take the queue away.
    for (int i = 0; i < 200 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(WinDestroyMsgQueue(hmq));
    // The handle is dead from here on, so the fixture's copy must not keep naming it.
    hmq = 0;
    for (int i = 0; i < 2000 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(returned) << "the worker still waits for a box nobody will show";
    worker.join();
    // MBID_ERROR tells the caller that no button was pressed, so a box that was never shown cannot
    // be taken for one answered with OK.
    EXPECT_EQ(answer.load(), ULONG(MBID_ERROR));
}

}  // namespace

// ---------------------------------------------------------------- message box layout

namespace {

// Lines a display gets when it wraps `text` at blanks to `width` pixels.
int LinesAtWidth(const std::string& text, int width) {
    // The count only means something if this is the font the box draws its text in; the layout
    // test below measures with the same one.
    const auto font = pm::text::ParseFontNameSize("9.System Proportional");
    auto w = [&](const std::string& t) { return pm::text::MeasureText(font, t.data(), t.size()); };
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        // The test is <= so that an empty paragraph still goes round once, with an empty word.
        // After the last word j is para.size(), which puts i one past it and ends the loop.
        while (i <= para.size()) {
            std::size_t j = std::min(para.find(' ', i), para.size());
            std::string word = para.substr(i, j - i);
            std::string joined = line.empty() ? word : line + " " + word;
            // Breaks only when the line already holds something, so a word wider than the whole
            // width gets a line to itself. If "aa bb" fits but "aa bb cc" does not, the count goes
            // to 1 here, "cc" starts the next line, and the addition after the loop makes it 2.
            if (!line.empty() && w(joined) > width) {
                ++lines;
                line = word;
            } else {
                line = joined;
            }
            i = j + 1;
        }
        // Counts the line still being filled. An empty paragraph adds one as well, so a text
        // ending in a newline has a blank last line.
        ++lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

struct BoxText {
    const char* what;
    std::string text;
    std::string caption = "Vandrel v1.1";
    // GoogleTest finds this through the argument's type and prints the case's name in its messages
    // instead of the bytes of the struct.
    friend void PrintTo(const BoxText& b, std::ostream* os) { *os << b.what; }
};

class MessageLayout : public Pm, public ::testing::WithParamInterface<BoxText> {};

TEST_P(MessageLayout, WrapsToAboutSixtyCharactersFitsItsTextAndStaysOnScreen) {
    const std::string& text = GetParam().text;
    pm::model::WindowInfo box, label;
    pmtest::OnNextModal([&](HWND b) {
        box = pmtest::Info(b);
        // The box may hold other static controls, such as the one for its icon, so the kind bits
        // of the style are compared to pick out the text.
        for (HWND h : pm::model::Children(b)) {
            auto i = pmtest::Info(h);
            if (i.kind == Kind::Static && (i.style & SS_KINDMASK) == SS_TEXT) label = i;
        }
        pmtest::PressEnter(b);
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), GetParam().caption.c_str(), 256, MB_OK | MB_INFORMATION);
    EXPECT_EQ(label.text, text) << "the text itself is not changed";
    EXPECT_TRUE(label.style & DT_WORDBREAK);
    // On a 1024 x 768 screen.
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.cx, 1024);
    EXPECT_LE(box.y + box.cy, 768);

    const auto font = pm::text::ParseFontNameSize("9.System Proportional");
    const std::string sixty(60, 'n'), eighty(80, 'n');
    // Splits at blanks and newlines, the places where a line may break. Two separators in a row
    // give an empty word of width 0, which cannot change the maximum.
    const int longestWord = [&] {
        int widest = 0;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t j = std::min(text.find_first_of(" \n", i), text.size());
            widest = std::max(widest, pm::text::MeasureText(font, text.data() + i, j - i));
            i = j + 1;
        }
        return widest;
    }();
    // (A box widened for its caption gives the text that width too.)
    if (GetParam().caption.size() < 60) {
        // Normally the text may be no wider than 80 letters n. A single long word may exceed that,
        // with an eighth of its width plus 8 pixels to spare: a word of 800 pixels allows 908.
        EXPECT_LE(label.cx, std::max(pm::text::MeasureText(font, eighty.data(), eighty.size()),
                                     longestWord + longestWord / 8 + 8));
    }
    EXPECT_GE(label.cx, longestWord) << "the longest word is shown whole";
    if (text.size() > 120) {
        // The length passed is 40, so the lower bound is the width of forty letters, well under
        // the sixty aimed at. Texts of up to 120 characters are exempt, as they may simply be
        // short.
        EXPECT_GE(label.cx, pm::text::MeasureText(font, sixty.data(), 40)) << "not needlessly narrow";
    }
    // Wrapped at its width, every line has room.
    const int lineHeight = std::max(pm::text::GetMetrics(font).height, 14);
    // Three lines at the minimum height of 14, for example, need a label at least 42 pixels high;
    // anything less would cut off the last line.
    EXPECT_LE(LinesAtWidth(text, label.cx) * lineHeight, label.cy);
}

// The cases cover a single short line, a newline within the text, ordinary wrapping, a path with
// no blank to break at, and a caption wider than the screen. The last argument turns `what` into
// the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageLayout,
    ::testing::Values(
        BoxText{"Short", "Invalid Drive Letter!"},
        BoxText{"Lines", "I regretfully must notify you of the following:\nToo many clocks or timers!!!"},
        BoxText{"CloseFailed",
                "Failed to close INI file.  You may need to delete Vndrl_11.ini to save settings in the future."},
        BoxText{"Paragraph",
                "The settings file \"VNDRL_11.INI\" could not be read (a line is neither a section, a key nor a "
                "comment). It was kept as \"VNDRL_11.INI.unreadable-20261222-081500\", and the program continues "
                "with default settings. Settings saved from now on go to a new file."},
        BoxText{"LongName",
                "It was kept as /home/someone/.config/vandrel/VNDRL_11.INI.unreadable-20261222-081500-12345 "
                "beside the new one."},
        BoxText{"LongCaption", "Short text.",
                std::string(40, 'W') + " a caption far wider than any screen " + std::string(200, 'W')}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
