// The planet chooser dialogs 15001 and 15016: their layout, the live
// selection, "~More Vandrel", "Set" and "Cancel" in both, and where they open.
#include <set>
#include <string>
#include <vector>

#include "planet/planet.h"
#include "platform/pm/testing.h"
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "tests/planet/planet_fixture.h"

namespace {

using pm::model::WindowInfo;

// WinDlgBox does not return until its dialog closes, so each test queues its checks with
// pmtest::OnNextModal before opening anything. The callbacks are used in the order queued, one for
// each dialog that opens, and each must end by closing its dialog or opening the next one.
class ChooserTest : public planettest::PlanetTest {
protected:
    void SetUp() override {
        PlanetTest::SetUp();
        // The base SetUp has to come first: it makes the message queue and registers the window
        // class that OpenMainWindow uses.
        OpenMainWindow();
    }

    // The caller's run: save the planet, show 15001, restore on "Cancel".
    ULONG RunChooser() {
        // OldPlanet is a SHORT, which holds 201 to 252 without loss. Only a result of 0 puts it
        // back; after "Set" the result is 1 and CurPlanet stays as the dialog left it.
        OldPlanet = SHORT(LONG(CurPlanet));
        ULONG r = WinDlgBox(HWND_DESKTOP, hwndClient, SettingsDlgProc, NULLHANDLE, IDD_CHOOSER, nullptr);
        if (r == 0) CurPlanet = LONG(OldPlanet);
        return r;
    }

    // Runs `then` once the nested modal loop that is closing has ended and
    // control is back in the dialog underneath.
    void AfterNestedDialog(std::function<void()> then) {
        // The hook is stored before the message is posted, so TestClientProc finds it when WM_USER
        // arrives. There is one slot: a second call before delivery replaces the first hook.
        planettest::g_onUser = std::move(then);
        WinPostMsg(hwndClient, WM_USER, 0, 0);
    }

    // Gives the checked entries in ascending order. Numbers without a control in this dialog are
    // skipped, so the same scan serves both choosers, and an empty result means that nothing is
    // selected.
    static std::vector<LONG> Checked(HWND dlg) {
        std::vector<LONG> out;
        for (LONG n = 201; n <= 252; ++n)
            if (pmtest::Control(dlg, ULONG(n)) && pmtest::ControlChecked(dlg, ULONG(n))) out.push_back(n);
        return out;
    }
};

// ---------------------------------------------------------------- the templates

struct Layout {
    ULONG id;
    const char* title;
    const char* group;
    // Both ends are included, so a layout holds last - first + 1 entries: 27 in the first dialog
    // and 25 in the second.
    LONG first, last;
    std::vector<ULONG> buttons;
    std::set<LONG> wide, narrow;  // 55 and 44 units wide; the rest 50
};

// The first dialog fills three columns of nine. The second has 25 entries, so its last column
// holds only seven, 246 to 252.
const Layout kLayouts[] = {
    {IDD_CHOOSER, "Set Vandrel v1.1: Vandrel", "Vandrel", 201, 227, {1, 2, 1233}, {210, 218}, {}},
    {IDD_CHOOSER_MORE,
     "Set Vandrel v1.1: More Vandrel",
     "More Vandrel",
     228,
     252,
     {1, 2},
     {237, 245},
     {247, 248, 249, 250}},
};

// Opens each dialog once and compares every control with positions computed from the entry number,
// so a template entry that is misplaced, misnamed or paired with the wrong picture fails under its
// own number in the trace.
TEST_F(ChooserTest, TemplatesPictureEachEntryBesideItsNamedRadioButton) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.title);
        // Set inside the callback and checked after WinDlgBox. If the dialog never opened, none of
        // the expectations in the callback would run, and this is what would show it.
        HWND seen = 0;
        pmtest::OnNextModal([&](HWND dlg) {
            seen = dlg;
            WindowInfo d = pmtest::Info(dlg);
            EXPECT_EQ(d.text, l.title);
            EXPECT_EQ(d.font, "8.Helv");
            EXPECT_EQ(d.cx, pm::DialogUnitsToPixelsX(245) + 2 * pm::model::kBorder);
            EXPECT_EQ(d.cy, pm::DialogUnitsToPixelsY(180) + 2 * pm::model::kBorder + pm::model::kTitleBarHeight);

            WindowInfo group = pmtest::Info(pmtest::Control(dlg, IDC_GROUP));
            EXPECT_EQ(group.text, l.group);
            EXPECT_EQ(group.style & SS_KINDMASK, SS_GROUPBOX);

            std::vector<WindowInfo> pictures;
            for (HWND h : pm::model::Children(dlg)) {
                WindowInfo c = pmtest::Info(h);
                if (c.kind == pm::model::Kind::Static && (c.style & SS_KINDMASK) == SS_BITMAP) pictures.push_back(c);
            }
            // The count catches surplus pictures; the search in the loop below only proves that
            // each entry has one of its own.
            EXPECT_EQ(pictures.size(), std::size_t(l.last - l.first + 1));

            for (LONG n = l.first; n <= l.last; ++n) {
                SCOPED_TRACE(n);
                HWND h = pmtest::Control(dlg, ULONG(n));
                ASSERT_NE(h, 0u);
                WindowInfo r = pmtest::Info(h);
                EXPECT_EQ(r.style & BS_KINDMASK, BS_AUTORADIOBUTTON);
                EXPECT_EQ(r.text, PlanetName(n));
                // A button may be checked only if it is the current planet's. With 240 current,
                // nothing may be checked in the first dialog, and only 240 in the second.
                EXPECT_FALSE(r.checked && n != CurPlanet);
                int units = l.wide.count(n) ? 55 : l.narrow.count(n) ? 44 : 50;
                EXPECT_EQ(r.cx, pm::DialogUnitsToPixelsX(units));
                EXPECT_EQ(r.cy, pm::DialogUnitsToPixelsY(10));
                // Three columns of nine, top to bottom.
                int col = int(n - l.first) / 9, row = int(n - l.first) % 9;
                // Window coordinates grow upwards, so lower rows subtract. Entry 218 is 17 places
                // after 201, which gives column 1 and row 8: x is 32 + 76 = 108 units and y is 160
                // - 120 = 40 units.
                EXPECT_EQ(r.x, pm::model::kBorder + pm::DialogUnitsToPixelsX(32 + 76 * col));
                EXPECT_EQ(r.y, pm::model::kBorder + pm::DialogUnitsToPixelsY(160 - 15 * row));
                // Its picture is frame 1 of the entry, just to its left.
                const WindowInfo* pic = nullptr;
                // Image ids go up by 100 for each entry: 201 has 301 and 207 has 901. The pictures
                // share one control id, so the image id is the only way to tell them apart.
                for (const WindowInfo& p : pictures)
                    if (p.imageId == ULONG((n - 200) * 100 + 201)) pic = &p;
                ASSERT_NE(pic, nullptr) << "no picture of frame 1";
                EXPECT_EQ(pic->id, ULONG(IDC_UNUSED));
                EXPECT_EQ(pic->x, pm::model::kBorder + pm::DialogUnitsToPixelsX(12 + 76 * col));
                EXPECT_EQ(pic->y, pm::model::kBorder + pm::DialogUnitsToPixelsY(158 - 15 * row));
                EXPECT_LE(pic->x + pic->cx, r.x);
            }
            for (ULONG b : l.buttons) {
                WindowInfo p = pmtest::Info(pmtest::Control(dlg, b));
                EXPECT_EQ(p.style & BS_KINDMASK, BS_PUSHBUTTON) << b;
                EXPECT_EQ(p.cx, pm::DialogUnitsToPixelsX(70));
                EXPECT_EQ(p.cy, pm::DialogUnitsToPixelsY(15));
                // Exactly the button with id 1, "Set", is the default, which is what lets Enter
                // act as "Set".
                EXPECT_EQ(p.isDefault, b == 1) << b;
            }
            EXPECT_EQ(pmtest::ControlText(dlg, 1), "Set");
            EXPECT_EQ(pmtest::ControlText(dlg, 2), "Cancel");
            if (l.id == IDD_CHOOSER) {
                EXPECT_EQ(pmtest::ControlText(dlg, 1233), "~More Vandrel");
            } else {
                EXPECT_EQ(pmtest::Control(dlg, 1233), 0u);
            }
            // Everything lies inside the dialog.
            for (HWND h : pm::model::Children(dlg)) {
                WindowInfo c = pmtest::Info(h);
                if (c.kind == pm::model::Kind::TitleBar) continue;  // the frame control above the client
                EXPECT_GE(c.x, 0);
                EXPECT_GE(c.y, 0);
                EXPECT_LE(c.x + c.cx, d.cx) << c.text;
                // The title bar takes the top of the dialog's height, so a control has to end
                // below it and not merely inside the outer frame.
                EXPECT_LE(c.y + c.cy, d.cy - pm::model::kTitleBarHeight) << c.text;
            }
            pmtest::PressEscape(dlg);
        });
        CurPlanet = 240;  // belongs to neither when checked
        // WinDlgBox is called directly and not through RunChooser, because each template needs its
        // own dialog procedure.
        WinDlgBox(HWND_DESKTOP, hwndClient, l.id == IDD_CHOOSER ? SettingsDlgProc : SettingsDlgProc2, NULLHANDLE, l.id,
                  nullptr);
        EXPECT_NE(seen, 0u);
    }
}

// The planet buttons are one radio group, and only they are.
TEST_F(ChooserTest, TheRadioButtonsAreOneGroup) {
    // Each click must leave exactly one button checked and make that planet current at once,
    // before any "Set".
    for (const Layout& l : kLayouts) {
        pmtest::OnNextModal([&](HWND dlg) {
            for (LONG n = l.first; n <= l.last; ++n) {
                pmtest::Click(pmtest::Control(dlg, ULONG(n)));
                EXPECT_EQ(Checked(dlg), std::vector<LONG>{n});
                EXPECT_EQ(CurPlanet, n);
            }
            // The loop only moves upwards, so this jump from the last entry back to the first
            // shows that clearing the old button does not depend on direction.
            pmtest::Click(pmtest::Control(dlg, ULONG(l.first)));
            EXPECT_EQ(Checked(dlg), std::vector<LONG>{l.first});
            pmtest::ClickId(dlg, DID_CANCEL);
        });
        WinDlgBox(HWND_DESKTOP, hwndClient, l.id == IDD_CHOOSER ? SettingsDlgProc : SettingsDlgProc2, NULLHANDLE, l.id,
                  nullptr);
        EXPECT_EQ(pmtest::UnansweredModals(), 0);
    }
}

// ---------------------------------------------------------------- selecting

TEST_F(ChooserTest, OpensWithTheCurrentPlanetSelected) {
    // The first and last entries of this dialog are taken as well as one between them, to cover
    // both ends of its range.
    for (LONG n : {201L, 207L, 227L}) {
        CurPlanet = n;
        pmtest::OnNextModal([&](HWND dlg) {
            EXPECT_EQ(Checked(dlg), std::vector<LONG>{n});
            // The keyboard focus is on the selected entry, not on another one.
            EXPECT_TRUE(pmtest::Info(pmtest::Control(dlg, ULONG(n))).focused);
            pmtest::ClickId(dlg, DID_CANCEL);
        });
        EXPECT_EQ(RunChooser(), 0u);
        EXPECT_EQ(CurPlanet, n);
    }
}

TEST_F(ChooserTest, ASecondDialogPlanetOpensTheFirstWithNothingSelected) {
    // 230 belongs to the second dialog, so the first has no button to check for it, yet must leave
    // it current.
    CurPlanet = 230;
    HWND first = 0;
    pmtest::OnNextModal([&](HWND dlg) {
        first = dlg;
        EXPECT_EQ(Checked(dlg), std::vector<LONG>{});
        // Nothing selected: the focus goes to the group's tab stop.
        EXPECT_TRUE(pmtest::Info(pmtest::Control(dlg, 201)).focused);
        pmtest::ClickId(dlg, IDC_MORE_VANDREL);
    });
    pmtest::OnNextModal([&](HWND dlg) {
        EXPECT_EQ(pmtest::Info(dlg).id, ULONG(IDD_CHOOSER_MORE));
        EXPECT_EQ(Checked(dlg), std::vector<LONG>{230});
        pmtest::ClickId(dlg, DID_CANCEL);
        // The first dialog can be examined only once the second one's loop has ended, so these
        // checks are posted and not made here. Capturing first by reference holds because
        // RunChooser is still running when the hook is called.
        AfterNestedDialog([&] {
            EXPECT_EQ(CurPlanet, 230);
            EXPECT_EQ(Checked(first), std::vector<LONG>{});
            pmtest::ClickId(first, DID_CANCEL);
        });
    });
    EXPECT_EQ(RunChooser(), 0u);
    EXPECT_EQ(CurPlanet, 230);
    EXPECT_EQ(pmtest::UnansweredModals(), 0);
}

TEST_F(ChooserTest, SetKeepsTheChoice) {
    pmtest::OnNextModal([&](HWND dlg) {
        pmtest::Click(pmtest::Control(dlg, 205));
        EXPECT_EQ(CurPlanet, 205) << "a selection is current at once";
        pmtest::ClickId(dlg, DID_OK);
    });
    // The result 1 is checked along with the planet: it is what keeps RunChooser from restoring
    // the old one.
    EXPECT_EQ(RunChooser(), 1u);
    EXPECT_EQ(CurPlanet, 205);
}

TEST_F(ChooserTest, EnterIsSet) {
    pmtest::OnNextModal([&](HWND dlg) {
        pmtest::Click(pmtest::Control(dlg, 219));
        pmtest::PressEnter(dlg);
    });
    EXPECT_EQ(RunChooser(), 1u);
    EXPECT_EQ(CurPlanet, 219);
}

// Arrows walk the planets, choosing as they go; Tab goes round the buttons and
// back to the chosen planet; the letter of "~More Vandrel" opens the second.
TEST_F(ChooserTest, TheKeyboardWalksThePlanetsAndTheButtons) {
    CurPlanet = 205;
    std::vector<LONG> planets;
    std::vector<ULONG> tabs;
    bool moreOpened = false;
    HWND first = 0;
    pmtest::OnNextModal([&](HWND dlg) {
        first = dlg;
        // From 205 these keys give 206, 207, 206, 205 and 204. Ending on 204 matters later: Esc
        // must bring back 205, which differs from the last choice.
        for (USHORT vk : {VK_DOWN, VK_DOWN, VK_UP, VK_UP, VK_UP}) {
            pmtest::PressVk(dlg, vk);
            planets.push_back(CurPlanet);
        }
        // Tab goes from 204 through "Set", "Cancel" and "~More Vandrel" and returns to 204, the
        // chosen entry, not to 201 where the group starts.
        for (int i = 0; i < 4; ++i) {
            pmtest::PressVk(dlg, VK_TAB);
            tabs.push_back(pmtest::Info(pmtest::Focus()).id);
        }
        // The last argument reverses the direction, so the focus steps back from 204 to "~More
        // Vandrel".
        pmtest::PressVk(dlg, VK_TAB, true);
        tabs.push_back(pmtest::Info(pmtest::Focus()).id);
        pm::input::Key m;
        m.ch = 'm';
        pmtest::PressKey(dlg, m);
    });
    pmtest::OnNextModal([&](HWND more) {
        moreOpened = pmtest::Info(more).id == IDD_CHOOSER_MORE;
        pmtest::PressEscape(more);
        AfterNestedDialog([&] { pmtest::PressEscape(first); });
    });
    EXPECT_EQ(RunChooser(), 0u);
    EXPECT_EQ(planets, (std::vector<LONG>{206, 207, 206, 205, 204}));
    EXPECT_EQ(tabs, (std::vector<ULONG>{DID_OK, DID_CANCEL, IDC_MORE_VANDREL, 204, IDC_MORE_VANDREL}));
    EXPECT_TRUE(moreOpened);
    EXPECT_EQ(CurPlanet, 205) << "Esc gives back the planet from before";
    EXPECT_EQ(pmtest::UnansweredModals(), 0);
}

TEST_F(ChooserTest, CancelEscAndCloseGiveBackThePlanetFromBefore) {
    enum How { kCancel, kEsc, kClose };
    for (How how : {kCancel, kEsc, kClose}) {
        CurPlanet = 207;
        pmtest::OnNextModal([&](HWND dlg) {
            pmtest::Click(pmtest::Control(dlg, 212));
            // Two choices are made on purpose. Giving back merely the choice before the last, 212,
            // would fail here; only 207, the planet from before the dialog opened, passes.
            pmtest::Click(pmtest::Control(dlg, 205));
            EXPECT_EQ(CurPlanet, 205);
            if (how == kCancel) pmtest::ClickId(dlg, DID_CANCEL);
            else if (how == kEsc) pmtest::PressEscape(dlg);
            else pmtest::Close(dlg);
        });
        EXPECT_EQ(RunChooser(), 0u) << how;
        EXPECT_EQ(CurPlanet, 207) << how;
    }
}

// Each dialog undoes only its own choices. Cancelling the second brings back 205, chosen in the
// first while it was open, and cancelling the first then brings back 207.
TEST_F(ChooserTest, MoreThenCancelReturnsToTheFirstDialogAsItWas) {
    CurPlanet = 207;
    HWND first = 0;
    pmtest::OnNextModal([&](HWND dlg) {
        first = dlg;
        pmtest::Click(pmtest::Control(dlg, 205));
        pmtest::ClickId(dlg, IDC_MORE_VANDREL);
    });
    pmtest::OnNextModal([&](HWND dlg) {
        EXPECT_EQ(Checked(dlg), std::vector<LONG>{});
        pmtest::Click(pmtest::Control(dlg, 240));
        EXPECT_EQ(CurPlanet, 240);
        pmtest::ClickId(dlg, DID_CANCEL);
        AfterNestedDialog([&] {
            EXPECT_TRUE(WinIsWindow(hab_, first));
            EXPECT_EQ(CurPlanet, 205);
            EXPECT_EQ(Checked(first), std::vector<LONG>{205});
            pmtest::ClickId(first, DID_CANCEL);
        });
    });
    EXPECT_EQ(RunChooser(), 0u);
    EXPECT_EQ(CurPlanet, 207);
    EXPECT_EQ(pmtest::UnansweredModals(), 0);
}

TEST_F(ChooserTest, MoreThenCancelThenSetKeepsTheFirstChoice) {
    HWND first = 0;
    pmtest::OnNextModal([&](HWND dlg) {
        first = dlg;
        pmtest::Click(pmtest::Control(dlg, 205));
        pmtest::ClickId(dlg, IDC_MORE_VANDREL);
    });
    pmtest::OnNextModal([&](HWND dlg) {
        pmtest::Click(pmtest::Control(dlg, 240));
        pmtest::PressEscape(dlg);
        // The first dialog is answered with "Set" after the second was left with Esc, so 205 has
        // to survive both the visit to 240 and the end of RunChooser.
        AfterNestedDialog([&] { pmtest::ClickId(first, DID_OK); });
    });
    EXPECT_EQ(RunChooser(), 1u);
    EXPECT_EQ(CurPlanet, 205);
}

TEST_F(ChooserTest, SetInTheSecondDialogClosesBoth) {
    HWND first = 0, second = 0;
    pmtest::OnNextModal([&](HWND dlg) {
        first = dlg;
        pmtest::Click(pmtest::Control(dlg, 205));
        pmtest::ClickId(dlg, IDC_MORE_VANDREL);
    });
    pmtest::OnNextModal([&](HWND dlg) {
        second = dlg;
        pmtest::Click(pmtest::Control(dlg, 240));
        // No hook is posted for the first dialog. "Set" here has to end both modal loops, and the
        // result 1 still has to come out of the outer WinDlgBox.
        pmtest::ClickId(dlg, DID_OK);
    });
    EXPECT_EQ(RunChooser(), 1u);
    EXPECT_EQ(CurPlanet, 240);
    EXPECT_FALSE(WinIsWindow(hab_, first));
    EXPECT_FALSE(WinIsWindow(hab_, second));
    EXPECT_EQ(pmtest::Modals().size(), 2u);
    EXPECT_EQ(pmtest::UnansweredModals(), 0);
}

// The range test: only a control numbered like an entry selects it; the
// notification code is not looked at.
TEST_F(ChooserTest, OnlyEntryNumbersSelect) {
    // The field after is the planet expected when starting from 207. The numbers 200 and 253 lie
    // just outside the range, and the codes 7 and 0 show that a selection does not depend on
    // BN_CLICKED.
    struct Case {
        USHORT id, code;
        LONG after;
    } cases[] = {
        {200, BN_CLICKED, 207},
        {253, BN_CLICKED, 207},
        {IDC_GROUP, BN_CLICKED, 207},
        {IDC_UNUSED, BN_CLICKED, 207},
        {IDC_MORE_VANDREL, BN_CLICKED, 207},
        {DID_OK, BN_CLICKED, 207},
        {201, 7, 201},
        {252, BN_CLICKED, 252},
        {227, 0, 227},
    };
    // Both procedures get the same cases, so each accepts the whole range 201 to 252. The first
    // dialog takes 252 although it has no such button.
    for (PFNWP proc : {SettingsDlgProc, SettingsDlgProc2}) {
        pmtest::OnNextModal([&](HWND dlg) {
            for (const Case& c : cases) {
                // Every case starts again from 207, otherwise an ignored number would show the
                // planet left by the case before it.
                CurPlanet = 207;
                WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(c.id, c.code), MPVOID);
                EXPECT_EQ(CurPlanet, c.after) << c.id;
            }
            pmtest::ClickId(dlg, DID_CANCEL);
        });
        WinDlgBox(HWND_DESKTOP, hwndClient, proc, NULLHANDLE, proc == SettingsDlgProc ? IDD_CHOOSER : IDD_CHOOSER_MORE,
                  nullptr);
    }
}

// A random change made by the statistics thread while the chooser is open
// does not become what "Cancel" gives back.
TEST_F(ChooserTest, CancelAfterARandomChangeStillGivesBackThePlanetFromBefore) {
    CurPlanet = 207;
    pmtest::OnNextModal([&](HWND dlg) {
        pmtest::Click(pmtest::Control(dlg, 205));
        // A count of 61 makes the next call change the planet, instead of needing dozens of calls.
        // The change is made on the test's own thread, so it surely falls between the click and
        // "Cancel".
        Planetloop = 61;
        RandomPlanetChange();
        EXPECT_NE(CurPlanet, 205);
        pmtest::ClickId(dlg, DID_CANCEL);
    });
    EXPECT_EQ(RunChooser(), 0u);
    EXPECT_EQ(CurPlanet, 207);
}

// ---------------------------------------------------------------- where they open

struct Placement {
    int frameX, frameY;
};

TEST_F(ChooserTest, OpensToTheLeftOfTheMainWindowAndStaysOnTheScreen) {
    const int screenW = 1024, screenH = 768;
    // The frame is placed with space to its left, against the left edge, at the bottom, and near
    // the top right, so that different screen edges come into play.
    for (Placement p : {Placement{700, 200}, Placement{0, 100}, Placement{300, 0}, Placement{900, 690}}) {
        SCOPED_TRACE(std::to_string(p.frameX) + ", " + std::to_string(p.frameY));
        WinSetWindowPos(hwndFrame, HWND_TOP, p.frameX, p.frameY, 0, 0, SWP_MOVE);
        // Starts each placement with a fresh record, since the checks below expect exactly two
        // modal dialogs.
        pmtest::Reset();
        pmtest::OnNextModal([](HWND dlg) { pmtest::ClickId(dlg, IDC_MORE_VANDREL); });
        pmtest::OnNextModal([](HWND dlg) { pmtest::ClickId(dlg, DID_OK); });
        RunChooser();
        auto m = pmtest::Modals();
        ASSERT_EQ(m.size(), 2u);
        WindowInfo frame = pmtest::Info(hwndFrame), client = pmtest::Info(hwndClient);
        // The client's position is relative to its frame, so the two are added to get screen
        // coordinates.
        int clientX = frame.x + client.x, clientY = frame.y + client.y;
        // Where the template puts each, from its owner's lower-left corner.
        int wantX = clientX + pm::DialogUnitsToPixelsX(-288), wantY = clientY + pm::DialogUnitsToPixelsY(55);
        for (const auto& d : m) {
            EXPECT_GE(d.x, 0);
            EXPECT_GE(d.y, 0);
            EXPECT_LE(d.x + d.cx, screenW);
            EXPECT_LE(d.y + d.cy, screenH);
        }
        // The exact position is expected only where it fits on the screen at the left and at the
        // top. Otherwise the bounds above apply, with the two edge checks below.
        if (wantX >= 0 && wantY + m[0].cy <= screenH) {
            EXPECT_EQ(m[0].x, wantX);
            EXPECT_EQ(m[0].y, wantY);
            EXPECT_LE(m[0].x + m[0].cx, frame.x) << "not left of the main window";
        }
        if (p.frameX == 0) {
            EXPECT_EQ(m[0].x, 0) << "moved onto the screen";
        }
        if (p.frameY >= 600) {
            EXPECT_EQ(m[0].y + m[0].cy, screenH) << "moved down onto the screen";
        }
    }
}

// Where the screen made the layer move a chooser over the planet square, it
// goes beside the square, so the preview stays in view.
TEST_F(ChooserTest, NeverOverThePlanetSquareWhenThereIsRoomBesideIt) {
    // The field room says whether a dialog fits beside the square on that screen. Only the 600 by
    // 600 screen is too small.
    struct Case {
        int screenW, screenH, frameX, frameY;
        bool room;
    } cases[] = {
        {1024, 768, 300, 300, true},  {1024, 768, 560, 250, true}, {1024, 768, 500, 300, true},
        {1920, 1080, 300, 300, true}, {800, 600, 100, 100, true},  {600, 600, 50, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + " wide, frame at " + std::to_string(c.frameX) + ", " +
                     std::to_string(c.frameY));
        // Reset comes before SetScreenSize so that the size chosen for this case is the one in
        // force when the dialogs open.
        pmtest::Reset();
        pmtest::SetScreenSize(c.screenW, c.screenH);
        WinSetWindowPos(hwndFrame, HWND_TOP, c.frameX, c.frameY, 0, 0, SWP_MOVE);
        HWND first = 0;
        pmtest::OnNextModal([&](HWND dlg) {
            first = dlg;
            pmtest::ClickId(dlg, IDC_MORE_VANDREL);
        });
        pmtest::OnNextModal([&](HWND dlg) {
            pmtest::ClickId(dlg, DID_CANCEL);
            AfterNestedDialog([&] { pmtest::ClickId(first, DID_CANCEL); });
        });
        RunChooser();
        WindowInfo frame = pmtest::Info(hwndFrame), client = pmtest::Info(hwndClient);
        // This is the lower-left corner of the client area on the screen, where the 64 by 64
        // planet square sits.
        const int left = frame.x + client.x, bottom = frame.y + client.y;
        auto m = pmtest::Modals();
        ASSERT_EQ(m.size(), 2u);
        for (const auto& d : m) {
            EXPECT_GE(d.x, 0);
            EXPECT_GE(d.y, 0);
            EXPECT_LE(d.x + d.cx, c.screenW);
            EXPECT_LE(d.y + d.cy, c.screenH);
            // The two rectangles must overlap in both directions; touching edges do not count.
            // With left at 300, a dialog starting at x 364 is clear of the square, while one at
            // 363 covers its last column if the heights overlap too.
            const bool covers = d.x < left + 64 && d.x + d.cx > left && d.y < bottom + 64 && d.y + d.cy > bottom;
            if (c.room) {
                EXPECT_FALSE(covers) << "dialog " << d.id << " at " << d.x << ", " << d.y;
            } else {
                // Nowhere to go: where the layer put it.
                EXPECT_EQ(d.x, 0);
                EXPECT_EQ(d.y + d.cy, c.screenH);
            }
        }
    }
}

TEST_F(ChooserTest, TheSecondOpensDownAndLeftOfTheFirst) {
    // The wide screen and the frame far to the right leave space for both dialogs, so the
    // template's offsets can be measured without a shift from the screen edge.
    pmtest::SetScreenSize(1920, 1080);
    WinSetWindowPos(hwndFrame, HWND_TOP, 1500, 300, 0, 0, SWP_MOVE);
    pmtest::OnNextModal([](HWND dlg) { pmtest::ClickId(dlg, IDC_MORE_VANDREL); });
    pmtest::OnNextModal([](HWND dlg) { pmtest::ClickId(dlg, DID_OK); });
    RunChooser();
    auto m = pmtest::Modals();
    ASSERT_EQ(m.size(), 2u);
    // The first dialog owns the second, so the offsets count from the first one's corner and not
    // from the main window: 267 units to the left and 43 up, within a pixel.
    EXPECT_EQ(m[1].owner, m[0].hwnd);
    EXPECT_NEAR(m[1].x, m[0].x + pm::DialogUnitsToPixelsX(-267), 1);
    EXPECT_NEAR(m[1].y, m[0].y + pm::DialogUnitsToPixelsY(43), 1);
}

}  // namespace
