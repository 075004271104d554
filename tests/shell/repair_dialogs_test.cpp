// The start-up repair dialogs: "Set Max Drive" (15019) and "Set Vandrel Path"
// (15018), their rules for typed input and what a refusal shows.
#include <cstring>

#include "stats/stats.h"
#include "tests/shell/client_window_fixture.h"

using namespace progtest;

namespace {

// Compared for equality with the recorded style, so a box with one more flag or one less fails.
constexpr ULONG kInfoBox = MB_OK | MB_INFORMATION | MB_SYSTEMMODAL;

class RepairDialog : public ClientWindow {
protected:
    // The base SetUp has to come first, because Dir() exists only after it. "seventeen-chars-x" is
    // 17 characters long and does hold the swap file, so its length is the only thing that can be
    // wrong with it.
    void SetUp() override {
        ClientWindow::SetUp();
        std::filesystem::create_directory(Dir() / "good");
        WriteFile(Dir() / "good" / "SWAPPER.DAT", "swap");
        std::filesystem::create_directory(Dir() / "empty");
        std::filesystem::create_directory(Dir() / "seventeen-chars-x");
        WriteFile(Dir() / "seventeen-chars-x" / "SWAPPER.DAT", "swap");
    }

    // WinDlgBox returns only when the dialog has ended, so its answers must be queued beforehand.
    // The result is 1 for accepted input and DID_CANCEL after Escape.
    ULONG Drive() { return WinDlgBox(HWND_DESKTOP, hwndFrame, DriveSetDlgProc, 0, IDD_MAX_DRIVE, nullptr); }
    ULONG Swap() { return WinDlgBox(HWND_DESKTOP, hwndFrame, SwapSetDlgProc, 0, IDD_SWAP_PATH, nullptr); }

    // Types `first` and presses Enter; if a box comes, records it, closes it
    // and then types `second` (which must be accepted).  An empty `second`
    // leaves the dialog with Escape instead.
    void Answer(ULONG field, std::string first, std::string second) {
        // Handlers are used up in the order queued: this one meets the dialog, the next one the
        // box. If the first text is accepted no box comes and the second handler stays queued, so
        // the caller drops it with pmtest::Reset.
        pmtest::OnNextModal(TypeAndEnter(field, first));
        pmtest::OnNextModal([this, field, second](HWND box) {
            // The box is the newest modal, so its record is the last one; its owner is the dialog
            // that refused the text. All of this is read while the box is still up, as the user
            // would see it.
            boxes_.push_back(pmtest::Modals().back());
            HWND dlg = pmtest::Info(box).owner;
            stillOpen_ = pmtest::Info(dlg).visible;
            typedKept_ = pmtest::ControlText(dlg, field);
            placeAtBox_ = CurrentPlace();
            pmtest::PressEnter(box);
            // The second answer is for the dialog, not the box, so it is handed to Later instead
            // of being given here. Its values are captured by copy because this handler's own
            // locals are gone by then.
            Later([dlg, field, second] {
                if (second.empty()) {
                    pmtest::PressEscape(dlg);
                } else {
                    pmtest::Type(pmtest::Control(dlg, field), second);
                    pmtest::PressEnter(dlg);
                }
            });
        });
    }

    std::vector<pmtest::ModalRecord> boxes_;
    bool stillOpen_ = false;
    std::string typedKept_;
    Where placeAtBox_;
};

// ---------------------------------------------------------------- 15019

TEST_F(RepairDialog, TheDriveFieldShowsTheRejectedArgumentAndTakesOneCharacter) {
    // Seven letters go into a field limited to one: the limit holds for typing, not for text the
    // program puts there.
    CopyField(OrigDriveLetter, sizeof OrigDriveLetter, "Mercury");
    pm::model::WindowInfo entry, dialog;
    pmtest::OnNextModal([&](HWND dlg) {
        // Copied while the dialog is open, since its windows no longer exist once Drive() returns.
        dialog = pmtest::Info(dlg);
        entry = pmtest::Info(pmtest::Control(dlg, IDC_DRIVE_ENTRY));
        pmtest::PressEscape(dlg);
    });
    EXPECT_EQ(Drive(), ULONG(DID_CANCEL));
    EXPECT_EQ(dialog.text, "Set Max Drive");
    EXPECT_EQ(entry.text, "Mercury");
    EXPECT_EQ(entry.textLimit, 1);
    EXPECT_TRUE(entry.focused) << "the dialog manager put the focus on the field";
    EXPECT_EQ(HighDriveLetter, 3) << "leaving without \"Set\" keeps drive C";
}

// A drive of 0 can mark a refusal because real drives count from A = 1.
struct DriveCase {
    std::string typed;
    SHORT drive;  // 0: refused
};
class DriveRule : public RepairDialog, public ::testing::WithParamInterface<DriveCase> {};

// An empty second answer makes a refused row end with Escape, so its result is DID_CANCEL and the
// drive stays 3. An accepted row has to end without any box.
TEST_P(DriveRule, ALetterFromCToLInEitherCaseSetsTheDriveAndAnythingElseIsRefused) {
    const DriveCase& c = GetParam();
    Answer(IDC_DRIVE_ENTRY, c.typed, "");
    const ULONG result = Drive();
    if (c.drive) {
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(HighDriveLetter, c.drive);
        EXPECT_TRUE(boxes_.empty());
        pmtest::Reset();  // the second handler was never needed
    } else {
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "Invalid Drive Letter!");
        EXPECT_EQ(boxes_[0].title, "Vandrel v1.1");
        EXPECT_EQ(boxes_[0].style, kInfoBox);
        EXPECT_EQ(boxes_[0].id, 256u);
        EXPECT_TRUE(stillOpen_);
        EXPECT_EQ(typedKept_, c.typed);
        EXPECT_EQ(result, ULONG(DID_CANCEL));
        EXPECT_EQ(HighDriveLetter, 3);
    }
}

// "B" and "M" lie just outside the range on either side. "c" and "C" give 3, the same number a
// refusal leaves, so for them it is the result of 1 and the absence of a box that tell. The last
// row is a byte beyond ASCII, which is negative where char is signed.
INSTANTIATE_TEST_SUITE_P(Table, DriveRule,
                         ::testing::Values(DriveCase{"d", 4}, DriveCase{"L", 12}, DriveCase{"c", 3}, DriveCase{"C", 3},
                                           DriveCase{"l", 12}, DriveCase{"H", 8}, DriveCase{"M", 0}, DriveCase{"B", 0},
                                           DriveCase{"1", 0}, DriveCase{"", 0}, DriveCase{"m", 0}, DriveCase{" ", 0},
                                           DriveCase{"\xCD", 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// "z" brings the one box, then "f" is taken in the same dialog: 'f' is the sixth letter, so drive
// 6.
TEST_F(RepairDialog, AfterARefusalTheDriveDialogStillTakesAGoodLetter) {
    Answer(IDC_DRIVE_ENTRY, "z", "f");
    EXPECT_EQ(Drive(), 1u);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(HighDriveLetter, 6);
}

// ---------------------------------------------------------------- 15018

TEST_F(RepairDialog, ThePathFieldShowsTheRejectedDirectory) {
    CopyField(OrigSwapFilePath, sizeof OrigSwapFilePath, "D:\\no\\such\\place");
    pm::model::WindowInfo entry, dialog;
    pmtest::OnNextModal([&](HWND dlg) {
        dialog = pmtest::Info(dlg);
        entry = pmtest::Info(pmtest::Control(dlg, IDC_SWAP_ENTRY));
        pmtest::PressEscape(dlg);
    });
    // The working value gets the same text so that the last check can tell whether Escape left it
    // alone.
    CopyField(SWAPFILE, sizeof SWAPFILE, "D:\\no\\such\\place");
    EXPECT_EQ(Swap(), ULONG(DID_CANCEL));
    EXPECT_EQ(dialog.text, "Set Vandrel Path");
    EXPECT_EQ(entry.text, "D:\\no\\such\\place");
    EXPECT_EQ(entry.textLimit, 256);
    EXPECT_STREQ(SWAPFILE, "D:\\no\\such\\place") << "leaving without \"Okay\" keeps the rejected directory";
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only.
struct SwapCase {
    const char* name;
    std::string typed;
    const char* refusal;  // nullptr: accepted
};
class SwapRule : public RepairDialog, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapRule, TheTypedDirectoryMustExistAndHoldTheSwapFileAndTheProbeLeavesNoTrace) {
    const SwapCase& c = GetParam();
    // A marker that is in no row, so a refusal that still stored the typed text would show up.
    CopyField(SWAPFILE, sizeof SWAPFILE, "before");
    const Where before = CurrentPlace();
    Answer(IDC_SWAP_ENTRY, c.typed, "");
    const ULONG result = Swap();
    // Checked ahead of the branch, so accepted and refused rows alike must end in the drive and
    // directory they started from.
    EXPECT_EQ(CurrentPlace(), before);
    if (!c.refusal) {
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(std::string(SWAPFILE), c.typed);
        EXPECT_TRUE(boxes_.empty());
        pmtest::Reset();
        return;
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, c.refusal);
    EXPECT_EQ(boxes_[0].title, "Vandrel v1.1");
    EXPECT_EQ(boxes_[0].style, kInfoBox);
    EXPECT_EQ(boxes_[0].id, 256u);
    EXPECT_TRUE(stillOpen_);
    // The field holds at most 256 characters, so of the 300 typed in the longest row 256 remain;
    // shorter texts come back whole.
    EXPECT_EQ(typedKept_, c.typed.substr(0, 256)) << "the text stays as typed";
    EXPECT_EQ(placeAtBox_, before) << "nothing moved while the user reads the box";
    EXPECT_EQ(result, ULONG(DID_CANCEL));
    EXPECT_STREQ(SWAPFILE, "before");
}

const char kTooLong[] = "That directory is too long!  Vandrel can only take 16 characters.";

// The length is judged first: 300 letters name no directory, yet the answer is the "too long" one.
// "good\SWAPPER.DAT" has exactly 16 characters, so it passes that rule and is refused for not
// being a directory. "C:\OS2\SYSTEM", with 13, shows that an absolute path is accepted too.
INSTANTIATE_TEST_SUITE_P(
    Table, SwapRule,
    ::testing::Values(SwapCase{"WithTheFile", "good", nullptr}, SwapCase{"SystemDirectory", "C:\\OS2\\SYSTEM", nullptr},
                      SwapCase{"Missing", "nowhere", "Invalid Directory!"}, SwapCase{"Empty", "", "Invalid Directory!"},
                      SwapCase{"AFileNotADirectory", "good\\SWAPPER.DAT", "Invalid Directory!"},
                      SwapCase{"NoSuchDrive", "Q:\\", "Invalid Directory!"},
                      SwapCase{"WithoutTheFile", "empty", "Swap file is not located in that directory!"},
                      SwapCase{"Seventeen", "seventeen-chars-x", kTooLong},
                      SwapCase{"FarTooLong", std::string(300, 'q'), kTooLong}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RepairDialog, ARelativeDirectoryTypedAfterARefusalIsFoundFromWhereTheProgramStarted) {
    // "empty" exists, so the probe entered it before finding no swap file;
    // "good" lies beside it, not inside it.
    const Where before = CurrentPlace();
    // Had the probe stayed inside "empty", the second text would be looked up as "empty\good" and
    // be refused with another box.
    Answer(IDC_SWAP_ENTRY, "empty", "good");
    EXPECT_EQ(Swap(), 1u);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Swap file is not located in that directory!");
    EXPECT_STREQ(SWAPFILE, "good");
    EXPECT_EQ(CurrentPlace(), before);
}

// ---------------------------------------------------------------- the keyboard

// Each dialog has one tab stop, its field, so Tab stays there; its one button
// answers to Alt and its underlined letter, a letter alone is text.
TEST_F(RepairDialog, TabStaysInTheFieldAndAltWithTheButtonsLetterAnswers) {
    // The drive flag picks both the dialog to open and the variable to check afterwards.
    struct Case {
        ULONG field;
        const char* typed;
        char mnemonic;
        bool drive;
    } cases[] = {{IDC_DRIVE_ENTRY, "e", 's', true}, {IDC_SWAP_ENTRY, "good", 'o', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ULONG focusAfterTab = 0;
        bool openAfterLetter = false;
        pmtest::OnNextModal([&](HWND dlg) {
            pmtest::PressVk(dlg, VK_TAB);
            // With a single tab stop the focus comes round to the same field, so the id read here
            // must be the field's own.
            focusAfterTab = pmtest::Info(pmtest::Focus()).id;
            pmtest::Type(pmtest::Control(dlg, c.field), c.typed);
            pm::input::Key key;
            key.ch = USHORT(c.mnemonic);
            // Without Alt the letter must not press the button. The checks at the end also need it
            // to leave the typed text alone: "e" still gives drive 5 and the path is still "good".
            pmtest::PressKey(dlg, key);
            openAfterLetter = pmtest::Info(dlg).visible;
            // The same key again, now with Alt, is what closes the dialog with result 1.
            key.alt = true;
            pmtest::PressKey(dlg, key);
        });
        EXPECT_EQ(c.drive ? Drive() : Swap(), 1u);
        EXPECT_EQ(focusAfterTab, c.field);
        EXPECT_TRUE(openAfterLetter);
        if (c.drive) EXPECT_EQ(HighDriveLetter, 5);
        else EXPECT_STREQ(SWAPFILE, "good");
    }
}

}  // namespace
