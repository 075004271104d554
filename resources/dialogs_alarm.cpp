// "Set Vandrel v1.1 Alarms" (IDD_ALARM): whether the alarm is armed, its time
// with a.m./p.m., the offset before or after it, and how it rings.
#include "platform/pm.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"

namespace {

// Lays out the alarm dialog as one constant control table, wraps it in a template and registers
// that during static initialisation. The order of the table matters as well as the coordinates,
// because a control's group runs from the last WS_GROUP before it to the next one. The style
// constants below encode that grouping, so a control moved in the list can change which radio
// buttons exclude each other.
constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_TOP;
// Each drop-down is a group of its own and a tab stop, so none of them joins a neighbouring radio
// group.
constexpr ULONG kDropDown = CBS_DROPDOWN | WS_TABSTOP | WS_GROUP;
// Each radio group opens with WS_GROUP on its first button, and the control
// after its last button opens the next group, so the three stay apart.
constexpr ULONG kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
// Without WS_GROUP the button stays in the group that the preceding kFirstRadio opened, and it is
// no tab stop of its own.
constexpr ULONG kRadio = BS_AUTORADIOBUTTON;
// Starts a new group, which also closes the Before/After radio group when the Set button follows
// it. Set alone adds BS_DEFAULT.
constexpr ULONG kPush = BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;

// The two thin rectangles shade the message field: it covers x 5 to 175 and y 55 to 65, so one
// strip lies at y 54 and the other at x 175.
const DLGCONTROLDEF kAlarmControls[] = {
    {WC_STATIC, SS_ICON, 10, 28, 0, 0, IDC_UNUSED, IMAGE_TEXT(IDI_ALARM), nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 5, 99, 70, 10, IDC_ALARM_ACTIVE, "Alarm Active", nullptr,
     RGB_NONE},
    {WC_STATIC, kText, 75, 107, 48, 10, IDC_UNUSED, "Alarm Time:", nullptr, RGB_NONE},
    {WC_COMBOBOX, kDropDown, 75, 85, 20, 25, IDC_ALARM_HOUR, "01", nullptr, RGB_NONE},
    {WC_COMBOBOX, kDropDown, 105, 85, 20, 25, IDC_ALARM_MINUTE, "00", nullptr, RGB_NONE},
    {WC_STATIC, SS_GROUPBOX | WS_GROUP, 132, 92, 40, 30, IDC_ALARM_AMPM_GROUP, nullptr, nullptr, RGB_NONE},
    {WC_BUTTON, kFirstRadio, 135, 105, 25, 10, IDC_ALARM_AM, "a.m.", nullptr, RGB_NONE},
    {WC_BUTTON, kRadio, 135, 95, 25, 10, IDC_ALARM_PM, "p.m.", nullptr, RGB_NONE},
    {WC_STATIC, SS_GROUPBOX | WS_GROUP, 5, 75, 115, 20, IDC_ALARM_TYPE_GROUP, "Alarm type", nullptr, RGB_NONE},
    {WC_BUTTON, kFirstRadio, 10, 77, 70, 10, IDC_ALARM_MESSAGEBOX, "Message Box", nullptr, RGB_NONE},
    {WC_BUTTON, kRadio, 80, 77, 35, 10, IDC_ALARM_MUSIC, "Music", nullptr, RGB_NONE},
    {WC_STATIC, kText | WS_GROUP, 5, 58, 90, 15, IDC_UNUSED, "Message Box Text:", nullptr, RGB_NONE},
    {WC_ENTRYFIELD, ES_LEFT | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP, 5, 55, 170, 10, IDC_ALARM_TEXT, " ", nullptr,
     RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 6, 54, 170, 1, IDC_ALARM_TEXT_SHADOW_BELOW, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 175, 55, 1, 9, IDC_ALARM_TEXT_SHADOW_RIGHT, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, kText, 39, 30, 50, 10, IDC_UNUSED, "Time offset:", nullptr, RGB_NONE},
    {WC_COMBOBOX, kDropDown, 95, 15, 20, 25, IDC_ALARM_OFFSET, "00", nullptr, RGB_NONE},
    {WC_STATIC, SS_GROUPBOX | WS_GROUP, 122, 22, 50, 30, IDC_ALARM_WHEN_GROUP, "When?", nullptr, RGB_NONE},
    {WC_BUTTON, kFirstRadio, 125, 35, 40, 10, IDC_ALARM_BEFORE, "Before", nullptr, RGB_NONE},
    {WC_BUTTON, kRadio, 125, 25, 40, 10, IDC_ALARM_AFTER, "After", nullptr, RGB_NONE},
    {WC_BUTTON, kPush | BS_DEFAULT, 12, 5, 50, 15, DID_OK, "~Set", nullptr, RGB_NONE},
    {WC_BUTTON, kPush, 67, 5, 50, 15, DID_CANCEL, "~Cancel", nullptr, RGB_NONE},
};

// Placed from the screen's lower-left corner.
const DLGTEMPLATEDEF kAlarm = {
    IDD_ALARM, "Set Vandrel v1.1 Alarms", FS_NOBYTEALIGN | FS_DLGBORDER | FS_SCREENALIGN | WS_CLIPSIBLINGS | WS_SAVEBITS,
    FCF_TITLEBAR | FCF_SYSMENU, 22, 15, 180, 125, "8.Helv", kAlarmControls,
    sizeof kAlarmControls / sizeof kAlarmControls[0]};

// The template points to the control array, so that array has static storage and lasts as long as
// the process.
const bool registered = vres::Add(kAlarm);

}  // namespace
