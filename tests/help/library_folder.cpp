// Every test that runs the program finds the help library in the source tree.
#include "platform/pm/help.h"

namespace {
const bool kFolderSet = (pm::help::SetLibraryFolders({VANDREL_HELP_FOLDER}), true);
}  // namespace
