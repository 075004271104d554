// The help library: a text file of panels, each with its id, title, index
// words and text with links to other panels.  The parser is a plain function
// over the file's bytes, so it can be tested and fuzzed on its own.
//
// The format, line by line (UTF-8; '#' at the start of a line is a comment):
//
//   .panel 11001 Vandrel v1.1        starts panel 11001 with its title
//   .level 2                          its depth in the contents (1 is the default)
//   .index alarm, ringing             words that lead to it from the index
//   Text.  A blank line ends a paragraph; a line "- ..." is a list item,
//   "= ..." a heading inside the panel.  [[11114|Save Now]] is a link,
//   [[11114]] a link named by the panel's title.
//   .end                              ends the panel
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pmtypes.h"

namespace pm::help {

struct Span {
    std::string text;        // UTF-8
    std::uint16_t link = 0;  // panel id, 0 for plain text
};

struct Block {
    enum class Kind { Paragraph, Bullet, Heading };
    Kind kind = Kind::Paragraph;
    std::vector<Span> spans;
    int level = 0;  // depth of a contents entry
};

struct Panel {
    std::uint16_t id = 0;
    std::string title;
    int level = 1;
    std::vector<std::string> indexWords;
    std::vector<Block> blocks;
};

struct Library {
    std::vector<Panel> panels;  // in file order, which is the contents' order
    const Panel* Find(std::uint16_t id) const;
    // (panel, link target) for every link that names no panel.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> BrokenLinks() const;
};

struct ParseResult {
    std::optional<Library> library;
    std::string error;  // "line 12: ..." when library is empty
};

ParseResult ParseLibrary(std::string_view bytes);

// Where a library named `name` is looked for: a name with a '/' as it is;
// otherwise beside the running program, then in ../share/vandrel from it,
// then in the data folder it was built for.
std::vector<std::string> LibraryCandidates(const std::string& name);

// F1 in a frame or dialog (pm's key path): shows the help the help table
// gives it.  False when no help instance serves the window.
bool ContextHelp(HWND topLevel);

// ---------------------------------------------------------------- instances
// A help instance serves the frame it is associated with (and the dialogs it
// owns) from its library and help table.
struct InstanceRequest {
    std::string title;    // of the help window
    std::string library;  // the library's file name
    // The program's help table, by resource id; nothing for none.
    std::optional<ULONG> helpTable;
    bool foreignHelpTable = false;  // a table named otherwise: refused
};
struct NewInstance {
    HWND instance = 0;  // 0 when no instance could be made
    ULONG error = 0;    // 0 or an HMERR_ code; an instance that failed is still made
};
NewInstance CreateInstance(const InstanceRequest& request);
// Associates the instance with a top-level (0: with none); false for an
// instance without its library or a window that is no top-level.
bool Associate(HWND instance, HWND topLevel);
bool DestroyInstance(HWND instance);

// Tests run from their own folders: they name where the library lies.
// An empty list goes back to the program's own places.
void SetLibraryFolders(std::vector<std::string> folders);

}  // namespace pm::help
