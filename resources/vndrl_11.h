// Every resource id of Vandrel: menu items, dialogs and their controls,
// strings, images, pointers and help panels.
#pragma once

// ---------------------------------------------------------------- the frame
#define ID_RESOURCE 5555  // menu, accelerator table and icon of the main window

// ---------------------------------------------------------------- menu items
#define IDM_SET 6100
#define IDM_ALARMS 6110
#define IDM_ALARMS_ACTIVE 6111
#define IDM_ALARMS_MENU 6112
#define IDM_VANDREL 6120
// Flips VandrelOn. While that is 0, a planet timer tick starts no drawing run.
#define IDM_VANDREL_ACTIVE 6501
#define IDM_NEXT 6121
#define IDM_PREVIOUS 6122
#define IDM_RANDOM 6123
#define IDM_VANDREL_MENU 6124
#define IDM_STATISTICS 6130
#define IDM_STATS_OFF 6142
#define IDM_NUMERICAL 6131
#define IDM_GRAPHICAL 6132
// Sets StatsRandom and switches StatsType: numerical becomes graphical, and anything else becomes
// numerical. StatsType itself is not set to this id by the command.
#define IDM_ROTATE 6133
// Stored as StatsType IDM_NUMERICAL with StatsBoth set, so the type alone does not tell this mode
// from the numerical one.
#define IDM_BOTH 6134
#define IDM_MOUNTAINOUS 6135
#define IDM_SWAP_OPTIONS 6136
// This choice and the next each set SwapFileCalcType and both warning levels together, because the
// levels change unit: 0.33 and 0.5 of total memory here, 3 and 6 times the starting swap size
// there.
#define IDM_TOTAL_MEMORY_METHOD 6137
#define IDM_STARTING_SWAP_METHOD 6138
#define IDM_DEFAULTS 6140
#define IDM_SAVE_NOW 6141
#define IDM_SPEED 6150
#define IDM_SLOW 6151
#define IDM_MEDIUM 6152
#define IDM_FAST 6153
#define IDM_ROTATION 6154
#define IDM_CLOCKWISE 6155
#define IDM_COUNTERCLOCKWISE 6156
#define IDM_STARS 6170
#define IDM_STARS_NONE 6171
// StarType holds the id of the chosen type. A planet that accepts no stars leaves the setting and
// the marks as they were.
#define IDM_STARS_TYPE1 6172
#define IDM_STARS_TYPE2 6173
#define IDM_STARS_TYPE3 6174
#define IDM_HIDE 6185
#define IDM_UNHIDE_ON_EXIT 6186
#define IDM_HIDE_ALL 6188
#define IDM_STARTUP_DIALOG 6502
#define IDM_FONTS 6190
// FontType stores one of these two ids directly.
#define IDM_FONT_DEFAULT 6191
#define IDM_FONT_VANDREL 6192
#define IDM_HIDE_CONTROLS 6300
#define IDM_EXIT 6200
#define IDM_HELP 6400
#define IDM_HELP_USING 6401
#define IDM_HELP_GENERAL 6402
#define IDM_HELP_KEYS 6403
#define IDM_HELP_INDEX 6404
#define IDM_PRODUCT_INFO 6405

// ---------------------------------------------------------------- timers
#define ID_PLANET_TIMER 666
// Must differ from ID_PLANET_TIMER, since the client's WM_TIMER case tells the two apart by id
// alone.
#define ID_STATS_TIMER 667

// ---------------------------------------------------------------- dialogs
#define IDD_STATUS 7601
#define IDD_CHOOSER 15001
#define IDD_CHOOSER_MORE 15016
#define IDD_ALARM 15002
#define IDD_ABOUT 15017
#define IDD_SWAP_PATH 15018
// Opened at start when the drive argument begins with anything but C to L in either case.
#define IDD_MAX_DRIVE 15019

// Controls that the program addresses.
#define IDC_UNUSED 9999
#define IDC_STATUS_BAR 7604
#define IDC_STATUS_TEXT 7603
#define IDC_GROUP 256
#define IDC_MORE_VANDREL 1233
#define IDC_INTERNET_INFO 1235
#define IDC_SWAP_ENTRY 7605
#define IDC_DRIVE_ENTRY 7606
#define IDC_ALARM_ACTIVE 291
#define IDC_ALARM_HOUR 5005
#define IDC_ALARM_MINUTE 5006
#define IDC_ALARM_AM 5007
#define IDC_ALARM_PM 5008
#define IDC_ALARM_MESSAGEBOX 5003
#define IDC_ALARM_MUSIC 5004
#define IDC_ALARM_TEXT 5014
#define IDC_ALARM_OFFSET 5013
#define IDC_ALARM_BEFORE 5011
#define IDC_ALARM_AFTER 5012
#define IDC_ALARM_TEXT_SHADOW_BELOW 5009
#define IDC_ALARM_TEXT_SHADOW_RIGHT 5010
#define IDC_ALARM_AMPM_GROUP 190
#define IDC_ALARM_TYPE_GROUP 191
#define IDC_ALARM_WHEN_GROUP 192

// ---------------------------------------------------------------- strings
#define IDS_APP_NAME 13000
#define IDS_NO_CLASS 13001
// Shown in two cases: a frame that cannot be created ends the program, while one that cannot be
// placed or shown lets start-up go on.
#define IDS_NO_WINDOWS 13002
#define IDS_HELP_LIBRARY 13004
#define IDS_HELP_TITLE 13005
#define IDS_HELP_LOAD_FAILED 13006
#define IDS_HELP_DISPLAY_FAILED 13007
#define IDS_STRING_LOAD_FAILED 13008
#define IDS_INI_OPEN_FAILED 13009
#define IDS_INI_CLOSE_FAILED 13010

// ---------------------------------------------------------------- images
// Planet N has its three rotation frames at PLANET_BITMAP(N), +1 and +2.
#define PLANET_BITMAP(n) (((n) - 200) * 100 + 201)
#define IDB_STARS1 7007
#define IDB_STARS2 7008
#define IDB_STARS3 7009
#define IDI_ALARM 7005
// WM_CREATE adds a random remainder below NumOfPointers to this id, so the pointer ids must stay
// consecutive.
#define IDP_FIRST_POINTER 12000  // 12000 to 12005
// The text of a picture static that shows image `id`: IMAGE_TEXT(IDI_ALARM)
// is "#7005".  Only for ids defined as plain numbers.
#define IMAGE_TEXT(id) IMAGE_TEXT_OF_(id)
// The second macro is needed because # does not expand its argument. IMAGE_TEXT first turns
// IDI_ALARM into 7005, then this one makes "#" "7005", which join as "#7005". In one step the
// result would be "#IDI_ALARM".
#define IMAGE_TEXT_OF_(number) "#" #number

// ---------------------------------------------------------------- help
#define ID_HELP_TABLE 10000
// The client returns this for HM_QUERY_KEYS_HELP, so it must match the id of the keys panel in the
// help library.
#define PANEL_KEYS_HELP 11407
#define PANEL_INTERNET_INFO 11408
