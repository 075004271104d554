// The help library: what the parser makes of the format, how it refuses a
// broken file, and whether Vandrel's own library answers every panel the
// help table can ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/pm/help.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"

namespace {

using pm::help::Block;
using pm::help::ParseLibrary;

// Gives an empty string when the file cannot be opened, so callers have to check what they got:
// one test asserts a minimum size, the other that the text parses.
std::string ReadLibrary() {
    std::ifstream in(std::string(VANDREL_HELP_FOLDER) + "/VNDRL_11.HLP", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HelpLibrary, PanelsWithLevelsIndexWordsParagraphsListsHeadingsAndLinks) {
    // The sample packs in the format's edge cases: a trailing comma in the index list, a paragraph
    // over two lines, a bullet continued by an indented line, and a link both with and without its
    // own text.
    const char* text =
        "# a comment\n"
        ".panel 11001 First page\n"
        ".index alpha, beta gamma ,\n"
        "One line\n"
        "and its continuation.\n"
        "\n"
        "= A heading\n"
        "- an item with [[11002]] inside\n"
        "  wrapped on.\n"
        "- second [[11002|named link]].\n"
        ".end\n"
        "\n"
        ".panel 11002 Second page\n"
        ".level 2\n"
        "Text.\n"
        ".end\n";
    auto r = ParseLibrary(text);
    ASSERT_TRUE(r.library) << r.error;
    const auto& lib = *r.library;
    // Asserted rather than expected, because the lines below index into the vector.
    ASSERT_EQ(lib.panels.size(), 2u);
    const auto& p = lib.panels[0];
    EXPECT_EQ(p.id, 11001);
    EXPECT_EQ(p.title, "First page");
    EXPECT_EQ(p.level, 1);
    // Split at commas, then trimmed: the space inside "beta gamma" stays, and the empty piece
    // after the last comma is dropped.
    EXPECT_EQ(p.indexWords, (std::vector<std::string>{"alpha", "beta gamma"}));
    ASSERT_EQ(p.blocks.size(), 4u);
    EXPECT_EQ(p.blocks[0].kind, Block::Kind::Paragraph);
    ASSERT_EQ(p.blocks[0].spans.size(), 1u);
    EXPECT_EQ(p.blocks[0].spans[0].text, "One line and its continuation.");
    EXPECT_EQ(p.blocks[1].kind, Block::Kind::Heading);
    EXPECT_EQ(p.blocks[1].spans[0].text, "A heading");
    EXPECT_EQ(p.blocks[2].kind, Block::Kind::Bullet);
    // A link splits its item into three spans: text before, link, text after. The spaces next to
    // the link stay in the text spans, while the line break and indentation before "wrapped"
    // shrink to one space.
    ASSERT_EQ(p.blocks[2].spans.size(), 3u);
    EXPECT_EQ(p.blocks[2].spans[0].text, "an item with ");
    EXPECT_EQ(p.blocks[2].spans[1].link, 11002);
    EXPECT_EQ(p.blocks[2].spans[1].text, "") << "named by the target's title when shown";
    EXPECT_EQ(p.blocks[2].spans[2].text, " inside wrapped on.");
    EXPECT_EQ(p.blocks[3].spans[1].text, "named link");
    EXPECT_EQ(lib.panels[1].level, 2);
    EXPECT_TRUE(lib.BrokenLinks().empty());
}

// Panel 5 links forward to 6, which is defined later and so counts as found; only 7 is left. Each
// pair is the linking panel, then the missing target.
TEST(HelpLibrary, ALinkToAMissingPanelIsKeptAndReported) {
    auto r = ParseLibrary(".panel 5 Five\nsee [[6]] and [[7|seven]]\n.end\n.panel 6 Six\nx\n.end\n");
    ASSERT_TRUE(r.library) << r.error;
    EXPECT_EQ(r.library->BrokenLinks(), (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{5, 7}}));
}

struct Broken {
    const char* name;
    // A std::string, not a C string, so that the NulByte case can carry a zero byte with an
    // explicit length.
    std::string text;
    std::string error;  // the start of the message
};

class HelpLibraryRefuses : public ::testing::TestWithParam<Broken> {};

// rfind with position 0 matches only at the start, so the table may leave off the tail of a
// message.
TEST_P(HelpLibraryRefuses, WithTheLineAndTheReason) {
    auto r = ParseLibrary(GetParam().text);
    EXPECT_FALSE(r.library);
    EXPECT_EQ(r.error.rfind(GetParam().error, 0), 0u) << r.error;
}

// The line in a message is where the fault began: a missing .end points at its .panel, a repeated
// id at the second definition. With no panels at all it is the last line read, 0 for empty input
// and 2 for two lines. CutUtf8 lacks .end as well, yet the bad text is what gets reported. 65536
// is one past the largest 16-bit id.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpLibraryRefuses,
    ::testing::Values(
        Broken{"Empty", "", "line 0: no panels"}, Broken{"OnlyComments", "# nothing\n\n", "line 2: no panels"},
        Broken{"PanelWithoutEnd", ".panel 1 One\ntext\n", "line 1: panel 1 has no .end"},
        Broken{"TruncatedInTheMiddle", ".panel 1 One\nte", "line 1: panel 1 has no .end"},
        Broken{"PanelInsidePanel", ".panel 1 One\n.panel 2 Two\n.end\n", "line 2: panel 1 (line 1) has no .end"},
        Broken{"NulByte", std::string(".panel 1 One\nab\0cd\n.end\n", 21), "line 2: a binary byte 0x00"},
        Broken{"ControlByte", ".panel 1 One\n\x01\x02\n.end\n", "line 2: a binary byte 0x01"},
        Broken{"NotUtf8", ".panel 1 One\n\xff\xfe\n.end\n", "line 2: text that is not UTF-8"},
        Broken{"OverlongUtf8", ".panel 1 One\n\xc0\xaf\n.end\n", "line 2: text that is not UTF-8"},
        Broken{"CutUtf8", ".panel 1 One\n\xe2\x96", "line 2: text that is not UTF-8"},
        Broken{"TwiceTheSameId", ".panel 1 A\n.end\n.panel 1 B\n.end\n", "line 3: panel 1 is defined twice"},
        Broken{"IdZero", ".panel 0 Zero\n.end\n", "line 1: .panel needs a number"},
        Broken{"IdTooLarge", ".panel 65536 Big\n.end\n", "line 1: .panel needs a number"},
        Broken{"IdNotANumber", ".panel x1 X\n.end\n", "line 1: .panel needs a number"},
        Broken{"NoTitle", ".panel 7\n.end\n", "line 1: panel 7 has no title"},
        Broken{"TextOutsideAPanel", "hello\n", "line 1: text outside a panel"},
        Broken{"EndOutsideAPanel", ".end\n", "line 1: .end outside a panel"},
        Broken{"UnknownDirective", ".panel 1 One\n.colour red\n.end\n", "line 2: unknown directive .colour"},
        Broken{"BadLevel", ".panel 1 One\n.level 9\n.end\n", "line 2: .level needs a number"},
        Broken{"UnclosedLink", ".panel 1 One\nsee [[2\n.end\n", "line 2: a link without its closing ]]"},
        Broken{"LinkWithoutNumber", ".panel 1 One\nsee [[two]]\n.end\n", "line 2: a link needs a panel number"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cut of the real library, and every byte flipped to a control byte,
// either parses or says why: never a crash or a hang.
TEST(HelpLibrary, CutsAndDamageOfTheRealLibraryFailCleanly) {
    const std::string text = ReadLibrary();
    ASSERT_GT(text.size(), 1000u);
    int refused = 0;
    // Samples a cut every 37 bytes. A cut that falls between two panels may still parse, so
    // success is accepted here and only the form of an error is checked.
    for (std::size_t n = 0; n < text.size(); n += 37) {
        auto r = ParseLibrary(std::string_view(text).substr(0, n));
        if (!r.library) {
            ++refused;
            EXPECT_EQ(r.error.rfind("line ", 0), 0u) << r.error;
        }
    }
    EXPECT_GT(refused, 0);
    // Works on a fresh copy each time, so exactly one byte is wrong. Unlike a cut, a bell must be
    // refused wherever it lands.
    for (std::size_t at = 0; at < text.size(); at += 211) {
        std::string damaged = text;
        damaged[at] = '\x07';
        auto r = ParseLibrary(damaged);
        EXPECT_FALSE(r.library) << "a bell at " << at;
    }
}

TEST(HelpLibrary, VandrelsLibraryHoldsEveryPanelTheTablesNameAndEveryLinkLeadsToAPanel) {
    auto r = ParseLibrary(ReadLibrary());
    ASSERT_TRUE(r.library) << r.error;
    const auto& lib = *r.library;
    // A set, since several table entries may share a panel. These two ids are put in by hand,
    // besides those gathered from the tables.
    std::set<unsigned> named = {PANEL_KEYS_HELP, PANEL_INTERNET_INFO};
    const RESOURCEMODULE* m = vres::Module();
    ASSERT_GT(m->helpTableCount, 0u);
    for (ULONG i = 0; i < m->helpTableCount; ++i)
        for (ULONG k = 0; k < m->helpTables[i].count; ++k) named.insert(m->helpTables[i].entries[k].extendedPanel);
    for (ULONG i = 0; i < m->helpSubtableCount; ++i)
        for (ULONG k = 0; k < m->helpSubtables[i].count; ++k) named.insert(m->helpSubtables[i].items[k].panel);
    // Pins the number of distinct panels, so a table entry naming a new panel means changing this
    // figure too.
    EXPECT_EQ(named.size(), 37u);
    for (unsigned id : named) {
        const auto* p = lib.Find(std::uint16_t(id));
        // Carries on after a missing panel, so one run lists them all.
        if (!p) {
            ADD_FAILURE() << "panel " << id << " is missing";
            continue;
        }
        // Adds up bytes of text, not words; a link without its own text adds nothing.
        std::size_t words = 0;
        for (const auto& b : p->blocks)
            for (const auto& s : b.spans) words += s.text.size();
        EXPECT_GT(words, 80u) << "panel " << id << " (" << p->title << ") says too little";
    }
    EXPECT_TRUE(lib.BrokenLinks().empty()) << ::testing::PrintToString(lib.BrokenLinks());
}

}  // namespace

namespace {

TEST(HelpLibrary, LookedForBesideTheProgramThenInItsShareFolderThenInTheDataFolder) {
    // The folder list outlives this call: it is emptied here to get the default search order, and
    // set to the help folder again at the end.
    pm::help::SetLibraryFolders({});
    const auto exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // For a program in /a/bin the order is /a/bin, /a/share/vandrel, then the data folder. A name
    // that is already an absolute path is its own only candidate.
    EXPECT_EQ(pm::help::LibraryCandidates("VNDRL_11.HLP"),
              (std::vector<std::string>{exe / "VNDRL_11.HLP", exe.parent_path() / "share/vandrel/VNDRL_11.HLP",
                                        std::filesystem::path(VANDREL_DATADIR) / "VNDRL_11.HLP"}));
    EXPECT_EQ(pm::help::LibraryCandidates("/opt/x/VNDRL_11.HLP"), std::vector<std::string>{"/opt/x/VNDRL_11.HLP"});
    pm::help::SetLibraryFolders({VANDREL_HELP_FOLDER});
}

}  // namespace
