// The string table: the window title, the start-up and profile messages, and
// the texts of the help integration.
#include "resources/registry.h"
#include "resources/vndrl_11.h"

namespace {

const STRINGDEF kStrings[] = {
    {IDS_APP_NAME, "Vandrel v1.1"},
    {IDS_NO_CLASS, "Window class could not be registered."},
    {IDS_NO_WINDOWS, "The standard windows could not be created."},
    {IDS_HELP_LIBRARY, "VNDRL_11.HLP"},
    {IDS_HELP_TITLE, "Vandrel v1.1 Help"},
    {IDS_HELP_LOAD_FAILED, "Failed to load help manager."},
    {IDS_HELP_DISPLAY_FAILED, "Failed to display help panel."},
    {IDS_STRING_LOAD_FAILED, "Failed to load string."},
    {IDS_INI_OPEN_FAILED, "Failed to open INI file"},
    {IDS_INI_CLOSE_FAILED,
     "Failed to close INI file.  You may need to delete Vndrl_11.ini to save settings in the future."},
};

const bool registered = vres::AddStrings(kStrings, sizeof kStrings / sizeof kStrings[0]);

}  // namespace
