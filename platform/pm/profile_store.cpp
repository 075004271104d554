/*
 * Turns the text of a settings file into a list of lines and back, and changes single keys in that
 * list. Parsing keeps the source text of each line, and serializing writes that text back unless
 * the line was changed, so comments and unreadable lines survive an edit. Names and values are
 * held decoded, as CP437 bytes, and lookups compare them in that form; the current file format
 * stores them as UTF-8 with byte escapes. The first real change to a file in the earlier format
 * converts all its readable lines before the change is made.
 */
#include "platform/pm/profile_store.h"

#include <cstdio>

#include "platform/pm/text.h"

namespace vandrel::profile {
namespace {

// Must begin with kHeaderStart, since parse picks the escape rules by that prefix; otherwise a
// file written here would be read back with the earlier rules.
constexpr std::string_view kHeader =
    "; Settings of Vandrel (UTF-8). Lines: [Application], then Key=Value. A backslash is itself; "
    "\\<HH> is a byte in hex, \\<HH*N> that byte N times.";
// What tells today's files from earlier ones.
constexpr std::string_view kHeaderStart = "; Settings of Vandrel (UTF-8).";
// Compared as a whole line in upgrade, so that the old header is replaced instead of staying below
// the new one.
constexpr std::string_view kEarlierHeader =
    "; Settings of Vandrel. Lines: [Application], then Key=Value. \\xHH is a byte in hex, \\\\ a backslash.";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Earlier versions wrote their escapes in capitals only, so "\xfe" (a
// folder called xfer) was never one of theirs.
int upperHexDigit(char c) { return (c >= 'a' && c <= 'f') ? -1 : hexDigit(c); }

// The count is written only above 1: byte 0 once gives "\<00>", five times "\<00*5>".
void appendEscape(std::string& out, unsigned char b, std::size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\<";
    out += digits[b >> 4];
    out += digits[b & 15];
    if (count > 1) {
        out += '*';
        out += std::to_string(count);
    }
    out += '>';
}

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t cp, min;
    // min is the smallest code point that needs this many bytes. It rejects overlong forms: C0 80
    // decodes to 0, which is below 0x80.
    if ((b0 & 0xE0) == 0xC0) n = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) n = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) n = 4, cp = b0 & 0x07, min = 0x10000;
    else return 0;
    // A sequence cut off by the end of the text counts as malformed, and decode then keeps its
    // bytes one by one.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool needsEscape(std::string_view bytes, std::size_t i, bool name) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const bool edge = i == 0 || i + 1 == bytes.size();
    if (b < 0x20 || b == 0x7F || b == 0xFF) return true;  // 0xFF shows as a no-break space: invisible
    // parse trims blanks around names and values, so a space at either end would be lost unless
    // escaped. Tabs are already caught by the control character test.
    if (b == ' ' && edge) return true;
    // Only a backslash before '<' could be read as an escape, so C:\DIR stays readable while "\<"
    // becomes "\<5C><".
    if (b == '\\') return i + 1 < bytes.size() && bytes[i + 1] == '<';
    // In a name these would end the name, split the line too early or turn it into a section or
    // comment. ';' and '#' matter only in first place, and values may hold all of them.
    return name && (b == '[' || b == ']' || b == '=' || (i == 0 && (b == ';' || b == '#')));
}

std::string encode(std::string_view bytes, bool name) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (needsEscape(bytes, i, name)) {
            // The run counts equal bytes from here on, including spaces that would need no escape
            // themselves: three leading spaces become "\<20*3>". With two, only the first is
            // escaped and the second is looked at afresh.
            std::size_t run = 1;
            while (i + run < bytes.size() && bytes[i + run] == bytes[i]) ++run;
            if (run >= 3) {
                appendEscape(out, b, run);
            } else {
                appendEscape(out, b, 1);
                run = 1;
            }
            i += run;
            continue;
        }
        if (b >= 0x80) out += pm::text::Cp437ToUtf8(&bytes[i], 1);
        else out += static_cast<char>(b);
        ++i;
    }
    return out;
}

// "\<HH>" or "\<HH*N>" at text[i]; false (nothing consumed) for anything else.
bool readEscape(std::string_view text, std::size_t& i, std::string& out) {
    // The shortest escape has five characters, so text[i + 4] must exist; it is either '>' or the
    // '*' before a count.
    if (text.substr(i, 2) != "\\<" || i + 4 >= text.size()) return false;
    const int hi = hexDigit(text[i + 2]), lo = hexDigit(text[i + 3]);
    if (hi < 0 || lo < 0) return false;
    std::size_t j = i + 4, count = 1;
    if (text[j] == '*') {
        // The loop stops as soon as count passes kMaxValue, so a long row of digits cannot
        // overflow it. A missing, zero or too large count makes the whole escape plain text.
        count = 0;
        const std::size_t digits = ++j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && count <= kMaxValue)
            count = count * 10 + std::size_t(text[j++] - '0');
        if (j == digits || count == 0 || count > kMaxValue) return false;
    }
    if (j >= text.size() || text[j] != '>') return false;
    out.append(count, static_cast<char>(hi * 16 + lo));
    // i moves only on success, so after a failure decode can take the backslash as an ordinary
    // character.
    i = j + 1;
    return true;
}

}  // namespace

std::string encodeValue(std::string_view bytes) { return encode(bytes, false); }
std::string encodeName(std::string_view bytes) { return encode(bytes, true); }

std::optional<std::string> decode(std::string_view text, Format format) {
    std::string out;
    out.reserve(text.size());
    // One escape can add up to kMaxValue bytes, so the size is tested before each step and out
    // stays within about twice the limit before the loop ends.
    for (std::size_t i = 0; i < text.size() && out.size() <= kMaxValue;) {
        const char c = text[i];
        if (format == Format::Earlier) {
            // The doubled backslash is tested before "\x", so two backslashes followed by x41 give
            // one backslash and the text x41, not the letter A.
            if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
                out += '\\';
                i += 2;
            } else if (c == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && upperHexDigit(text[i + 2]) >= 0 &&
                       upperHexDigit(text[i + 3]) >= 0) {
                out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
                i += 4;
            } else {
                // Bytes from 0x80 up are taken unchanged here, with no UTF-8 conversion, unlike in
                // the current format.
                out += c;
                ++i;
            }
            continue;
        }
        if (c == '\\' && readEscape(text, i, out)) continue;
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (const std::size_t n = utf8Length(text, i)) {
                out += pm::text::Utf8ToCp437(std::string(text.substr(i, n)));
                i += n;
                continue;
            }
        }
        out += c;  // ASCII, or a byte that is no UTF-8: as it is
        ++i;
    }
    if (out.size() > kMaxValue) return std::nullopt;
    return out;
}

std::optional<Document> Document::parse(std::string_view bytes, std::string* why) {
    if (bytes.size() > kMaxFileSize) {
        if (why) *why = "the file is too large";
        return std::nullopt;
    }

    Document doc;
    // The mark is taken off before the header test, which looks at the very first bytes, and
    // remembered so that serialize can put it back.
    if (bytes.substr(0, kBom.size()) == kBom) {
        doc.bom_ = true;
        bytes.remove_prefix(kBom.size());
    }
    doc.format_ = bytes.substr(0, kHeaderStart.size()) == kHeaderStart ? Format::Current : Format::Earlier;
    std::optional<std::string> app;  // the current application
    std::size_t lineNo = 0, good = 0;
    bool control = false;
    while (!bytes.empty()) {
        ++lineNo;
        const std::size_t nl = bytes.find('\n');
        std::string_view raw = bytes.substr(0, nl);
        bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        Line line;
        // Each line starts as kept text and gets a kind only once it has been fully understood, so
        // a bad line is written back as it was read.
        line.verbatim = true;
        line.text.assign(raw);
        const char* bad = nullptr;
        for (char c : raw) {
            const auto b = static_cast<unsigned char>(c);
            if ((b < 0x20 && b != '\t') || b == 0x7F) bad = "control characters";
        }
        const std::string_view t = trim(raw);
        if (bad) {
            control = true;
        } else if (t.empty() || t.front() == ';' || t.front() == '#') {
            // comment or blank line
        } else if (t.front() == '[') {
            app.reset();  // keys under a broken name belong to no application
            // The first ']' closes the name, which is why encodeName escapes that character. A
            // comment may follow it, as in "[App] ; note".
            const std::size_t close = t.find(']');
            const std::string_view rest = close == std::string_view::npos ? "" : trim(t.substr(close + 1));
            std::optional<std::string> name;
            if (close == std::string_view::npos) bad = "']' is missing after the application name";
            else if (!rest.empty() && rest.front() != ';' && rest.front() != '#')
                bad = "text after the application name";
            else if (!(name = decode(trim(t.substr(1, close - 1)), doc.format_))) bad = "the name is too long";
            else if (name->empty()) bad = "the application name is empty";
            else {
                line.kind = Kind::Section;
                line.app = std::move(*name);
                app = line.app;
            }
        } else if (const std::size_t eq = t.find('='); eq == std::string_view::npos) {
            bad = "neither [Application] nor Key=Value";
        } else {
            // The first '=' splits the line: "a=b=c" is key "a" with value "b=c".
            auto key = decode(trim(t.substr(0, eq)), doc.format_);
            auto value = decode(trim(t.substr(eq + 1)), doc.format_);
            if (!key || !value) bad = "the value is too long";
            else if (key->empty()) bad = "no key before '='";
            else if (!app) bad = "a key outside any [Application]";
            else {
                line.kind = Kind::Entry;
                line.app = *app;
                line.key = std::move(*key);
                line.value = std::move(*value);
            }
        }
        if (bad) doc.bad_.push_back(BadLine{lineNo, bad});
        if (line.kind != Kind::Other) ++good;
        doc.lines_.push_back(std::move(line));
    }
    // Control characters alone do not condemn a file; one readable section or key is enough to
    // keep it. bad_ cannot be empty here, because each line that sets control is also recorded
    // there.
    if (control && good == 0) {
        if (why) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "line %zu: %s, and no line of settings", doc.bad_.front().number,
                          doc.bad_.front().why.c_str());
            *why = buf;
        }
        return std::nullopt;
    }
    return doc;
}

std::string Document::render(const Line& line) const {
    // Tested before the kind, so an unchanged entry keeps its own spacing and spelling.
    if (line.verbatim) return line.text;
    switch (line.kind) {
        case Kind::Section: {
            // Built up in place: GCC 12 warns falsely (-Wrestrict) of "[" + a temporary.
            std::string out = "[";
            out += encodeName(line.app);
            return out += "]";
        }
        case Kind::Entry: return encodeName(line.key) + "=" + encodeValue(line.value);
        case Kind::Other: break;
    }
    return line.text;
}

// Every line is ended, including a last one that had no newline in the file.
std::string Document::serialize() const {
    std::string out;
    if (bom_) out += kBom;
    for (const Line& line : lines_) {
        const std::string text = render(line);
        out += text;
        // A line kept as read that ends in a carriage return keeps it: read
        // again, a lone "\n" would take it off as the end of the line.
        out += !text.empty() && text.back() == '\r' ? "\r\n" : "\n";
    }
    return out;
}

// Searches from the end, so the last of several equal keys wins. The pointer refers into lines_
// and holds only until the document is next changed.
const std::string* Document::find(std::string_view app, std::string_view key) const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->kind == Kind::Entry && it->key == key && it->app == app) return &it->value;
    return nullptr;
}

// Rewrites the names and keys of an earlier file in today's format, so that
// every value reads back the same under today's header.  Comments and lines
// that say nothing are kept as they are.
void Document::upgrade() {
    if (format_ == Format::Current) return;
    format_ = Format::Current;
    for (Line& line : lines_)
        if (line.kind != Kind::Other) line.verbatim = false;
    Line header;
    header.verbatim = true;
    header.text.assign(kHeader);
    if (!lines_.empty() && lines_.front().kind == Kind::Other && lines_.front().text == kEarlierHeader) {
        lines_.front() = std::move(header);
    } else {
        lines_.insert(lines_.begin(), std::move(header));
        for (BadLine& b : bad_) ++b.number;
    }
}

bool Document::set(std::string_view app, std::string_view key, std::string_view value) {
    // Looks from the end like find, so the entry changed is the one that find reports.
    for (std::size_t i = lines_.size(); i-- > 0;) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Entry || line.key != key || line.app != app) continue;
        // Returns before upgrade, so writing the value already held leaves even an earlier file
        // unchanged.
        if (line.value == value) return false;
        const std::size_t before = lines_.size();
        upgrade();  // may put a header line first
        // upgrade may insert a line, which invalidates the reference above and shifts the index:
        // entry 4 is then found at 5.
        Line& changed = lines_[i + (lines_.size() - before)];
        changed.value.assign(value);
        changed.verbatim = false;
        return true;
    }
    if (!lines_.empty()) upgrade();

    Line entry;
    entry.kind = Kind::Entry;
    entry.app.assign(app);
    entry.key.assign(key);
    entry.value.assign(value);

    // A new key goes after the last key of the application's last section.
    std::size_t section = lines_.size();
    for (std::size_t i = lines_.size(); i-- > 0;)
        if (lines_[i].kind == Kind::Section && lines_[i].app == app) {
            section = i;
            break;
        }
    if (section < lines_.size()) {
        // Starts right below the heading for a section without keys. With a key, a comment and a
        // blank line, the new key goes directly after the key. Keys under a broken heading are not
        // entries, so the place found stays above that heading.
        std::size_t at = section + 1;
        for (std::size_t i = section + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
            if (lines_[i].kind == Kind::Entry) at = i + 1;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        return true;
    }

    if (lines_.empty()) {
        format_ = Format::Current;
        Line header;
        header.verbatim = true;
        header.text.assign(kHeader);
        lines_.push_back(std::move(header));
    } else if (!trim(render(lines_.back())).empty()) {
        // An empty line separates the new section from what comes before, unless the last line is
        // already blank.
        Line blank;
        blank.verbatim = true;
        lines_.push_back(std::move(blank));
    }
    Line head;
    head.kind = Kind::Section;
    head.app.assign(app);
    lines_.push_back(std::move(head));
    lines_.push_back(std::move(entry));
    return true;
}

bool Document::erase(std::string_view app, std::string_view key) {
    // Tested before upgrade, so that erasing an absent key does not convert the file.
    if (!find(app, key)) return false;
    upgrade();
    // Removes all duplicates; taking only the last would let an earlier one show through in find.
    std::erase_if(lines_, [&](const Line& l) { return l.kind == Kind::Entry && l.key == key && l.app == app; });
    return true;
}

}  // namespace vandrel::profile
