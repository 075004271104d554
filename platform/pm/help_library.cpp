// Reading the help library (format in help.h) and finding it on disk.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/pm/help.h"

#ifndef VANDREL_DATADIR
// Stands in when the build defines no data folder; LibraryCandidates puts it last in its list.
#define VANDREL_DATADIR "/usr/local/share/vandrel"
#endif

namespace pm::help {

// The first match is enough, because ParseLibrary refuses a second panel with the same id. The
// pointer leads into panels, so it must not be kept across a change to that vector.
const Panel* Library::Find(std::uint16_t id) const {
    for (const Panel& p : panels)
        if (p.id == id) return &p;
    return nullptr;
}

// One entry per link, not per target: a panel that links twice to a missing 900 is listed twice.
// ParseLibrary does not call this, so a library with such links still parses.
std::vector<std::pair<std::uint16_t, std::uint16_t>> Library::BrokenLinks() const {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> out;
    for (const Panel& p : panels)
        for (const Block& b : p.blocks)
            for (const Span& s : b.spans)
                if (s.link && !Find(s.link)) out.emplace_back(p.id, s.link);
    return out;
}

namespace {

// Dropping '\r' at the end lets a file with CRLF line ends parse like one with LF. The result is a
// view into the same bytes, not a copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The length of the UTF-8 sequence at s[i], 0 when it is not valid UTF-8.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n;
    unsigned min;
    if (b < 0x80) return 1;
    // min is the smallest code point that needs n bytes. The last check uses it to refuse overlong
    // forms: C0 80 would decode to 0, below 0x80.
    if ((b & 0xE0) == 0xC0) n = 2, min = 0x80;
    else if ((b & 0xF0) == 0xE0) n = 3, min = 0x800;
    else if ((b & 0xF8) == 0xF0) n = 4, min = 0x10000;
    else return 0;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for n = 2, 3 or 4. Each further
    // byte adds six bits, so E2 82 AC goes 0x2, 0x82, 0x20AC.
    unsigned cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Surrogates and values beyond Unicode's last code point have the right bit pattern but are
    // not valid UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Text with [[id]] and [[id|words]] links, appended to `spans`.
bool AddSpans(std::string_view text, std::vector<Span>& spans, std::string& error) {
    // Plain text joins a plain span before it, so a paragraph's wrapped lines become one span
    // until a link comes between.
    auto plain = [&](std::string_view t) {
        if (t.empty()) return;
        if (!spans.empty() && !spans.back().link) spans.back().text += t;
        else spans.push_back(Span{std::string(t), 0});
    };
    while (!text.empty()) {
        std::size_t open = text.find("[[");
        if (open == std::string_view::npos) {
            plain(text);
            break;
        }
        plain(text.substr(0, open));
        std::size_t close = text.find("]]", open + 2);
        if (close == std::string_view::npos) {
            error = "a link without its closing ]]";
            return false;
        }
        std::string_view inside = text.substr(open + 2, close - open - 2);
        // Without a '|' the whole inside is the number and words stays empty. For "11114|Save Now"
        // the number is the first five characters and the words start after the bar.
        std::string_view number = inside.substr(0, inside.find('|'));
        std::string_view words = number.size() < inside.size() ? inside.substr(number.size() + 1) : std::string_view{};
        unsigned id = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), id);
        // The end check refuses trailing characters such as "12x". The range is tested while id is
        // still an unsigned, since 65537 narrowed to 16 bits would pass as panel 1.
        if (ec != std::errc{} || end != number.data() + number.size() || id == 0 || id > 0xFFFF) {
            error = "a link needs a panel number from 1 to 65535: [[" + std::string(inside) + "]]";
            return false;
        }
        // A link without words keeps an empty text here; its title cannot be filled in yet, as the
        // target panel may come later in the file.
        spans.push_back(Span{std::string(Trim(words)), std::uint16_t(id)});
        text.remove_prefix(close + 2);
    }
    return true;
}

}  // namespace

ParseResult ParseLibrary(std::string_view bytes) {
    ParseResult result;
    Library lib;
    // Points into lib.panels, which may move its elements when it grows. That is harmless because
    // a panel is added only while open is null, and open is then set anew.
    Panel* open = nullptr;
    bool inParagraph = false;  // the last block takes further lines
    std::set<std::uint16_t> seen;
    int lineNo = 0;
    int openedAt = 0;
    // The line is a parameter because a missing .end is reported at the line where the panel
    // began, not where reading stopped.
    auto fail = [&](int line, const std::string& why) {
        result.library.reset();
        result.error = "line " + std::to_string(line) + ": " + why;
        return result;
    };
    // Bytes first: the file must be text.
    {
        int line = 1;
        // Steps by whole sequences, so the control byte test sees lead bytes only. Once this pass
        // succeeds, the later cuts at spaces, commas, bars and brackets cannot split a character,
        // as those are all ASCII.
        for (std::size_t i = 0; i < bytes.size();) {
            auto b = static_cast<unsigned char>(bytes[i]);
            if (b == '\n') ++line;
            if ((b < 0x20 && b != '\n' && b != '\t' && b != '\r') || b == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", b);
                return fail(line, std::string("a binary byte ") + hex + " in a text file");
            }
            std::size_t n = Utf8Length(bytes, i);
            if (n == 0) return fail(line, "text that is not UTF-8");
            i += n;
        }
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::string_view raw = bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // A last line without a newline is still read, and a final newline adds no empty line
        // after it.
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
        ++lineNo;
        std::string_view line = Trim(raw);
        // A comment line leaves inParagraph alone, so a paragraph continues across it.
        if (!line.empty() && line[0] == '#') continue;
        if (!line.empty() && line[0] == '.') {
            std::string_view word = line.substr(0, line.find(' '));
            std::string_view rest = Trim(line.substr(word.size()));
            if (word == ".panel") {
                if (open)
                    return fail(lineNo, "panel " + std::to_string(open->id) + " (line " + std::to_string(openedAt) +
                                            ") has no .end before the next .panel");
                std::string_view number = rest.substr(0, rest.find(' '));
                unsigned id = 0;
                auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), id);
                if (ec != std::errc{} || end != number.data() + number.size() || id == 0 || id > 0xFFFF)
                    return fail(lineNo, ".panel needs a number from 1 to 65535");
                if (!seen.insert(std::uint16_t(id)).second)
                    return fail(lineNo, "panel " + std::to_string(id) + " is defined twice");
                std::string_view title = Trim(rest.substr(number.size()));
                if (title.empty()) return fail(lineNo, "panel " + std::to_string(id) + " has no title");
                lib.panels.push_back(Panel{std::uint16_t(id), std::string(title), 1, {}, {}});
                open = &lib.panels.back();
                openedAt = lineNo;
                // Makes the panel's first text line start a block; continuing one would call
                // back() on an empty vector.
                inParagraph = false;
                continue;
            }
            if (!open) return fail(lineNo, std::string(word) + " outside a panel");
            if (word == ".end") {
                open = nullptr;
                continue;
            }
            if (word == ".level") {
                int level = 0;
                auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), level);
                if (ec != std::errc{} || end != rest.data() + rest.size() || level < 1 || level > 6)
                    return fail(lineNo, ".level needs a number from 1 to 6");
                open->level = level;
                continue;
            }
            if (word == ".index") {
                // For "alarm, ringing" the first round takes "alarm" and removes it with its
                // comma, the second takes the rest. Empty terms are skipped, and a further .index
                // line adds to the words.
                while (!rest.empty()) {
                    std::string_view term = Trim(rest.substr(0, rest.find(',')));
                    if (!term.empty()) open->indexWords.emplace_back(term);
                    rest.remove_prefix(std::min(
                        rest.size(), rest.find(',') == std::string_view::npos ? rest.size() : rest.find(',') + 1));
                }
                continue;
            }
            return fail(lineNo, "unknown directive " + std::string(word));
        }
        if (line.empty()) {
            inParagraph = false;
            continue;
        }
        if (!open) return fail(lineNo, "text outside a panel");
        Block::Kind kind = Block::Kind::Paragraph;
        std::string_view text = line;
        if (line.size() >= 2 && line[0] == '-' && line[1] == ' ') {
            kind = Block::Kind::Bullet;
            text = Trim(line.substr(2));
        } else if (line.size() >= 2 && line[0] == '=' && line[1] == ' ') {
            kind = Block::Kind::Heading;
            text = Trim(line.substr(2));
        }
        std::vector<Span>* spans;
        // inParagraph implies that the panel has a block. That block may be a list item: "- one"
        // followed by "two" gives one item, "one two", the space replacing the line break.
        if (kind == Block::Kind::Paragraph && inParagraph) {
            spans = &open->blocks.back().spans;
            AddSpans(" ", *spans, result.error);
        } else {
            open->blocks.push_back(Block{kind, {}});
            spans = &open->blocks.back().spans;
        }
        std::string why;
        // Each line is parsed for links by itself, so a link must close on the line where it
        // opens.
        if (!AddSpans(text, *spans, why)) return fail(lineNo, why);
        // A list item or a heading is one line; a paragraph goes on, and so
        // does a list item's wrapped text until a blank line or a new item.
        inParagraph = kind != Block::Kind::Heading;
    }
    if (open) return fail(openedAt, "panel " + std::to_string(open->id) + " has no .end");
    if (lib.panels.empty()) return fail(lineNo, "no panels");
    result.library = std::move(lib);
    result.error.clear();
    return result;
}

namespace {
// Guards g_folders, which is replaced and read under this lock.
std::mutex g_foldersMutex;
std::vector<std::string> g_folders;
}  // namespace

void SetLibraryFolders(std::vector<std::string> folders) {
    std::lock_guard lock(g_foldersMutex);
    g_folders = std::move(folders);
}

// Builds paths in order of preference without checking that they exist. Folders that were set
// replace the program's own places rather than preceding them.
std::vector<std::string> LibraryCandidates(const std::string& name) {
    if (name.find('/') != std::string::npos) return {name};
    {
        std::lock_guard lock(g_foldersMutex);
        if (!g_folders.empty()) {
            std::vector<std::string> out;
            // The name has no '/' at this point, so it cannot be an absolute path, which would
            // replace the folder when joined.
            for (const auto& f : g_folders) out.push_back(std::filesystem::path(f) / name);
            return out;
        }
    }
    std::vector<std::string> out;
    char exe[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. If it
    // fails, the built-in data folder is the one candidate left.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        const auto dir = std::filesystem::path(std::string(exe, std::size_t(n))).parent_path();
        out.push_back(dir / name);
        // An installed tree moved elsewhere (or staged under DESTDIR):
        // <prefix>/bin/vandrel beside <prefix>/share/vandrel.
        out.push_back(dir.parent_path() / "share/vandrel" / name);
    }
    out.push_back(std::filesystem::path(VANDREL_DATADIR) / name);
    return out;
}

}  // namespace pm::help
