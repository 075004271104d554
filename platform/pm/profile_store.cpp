#include "platform/pm/profile_store.h"

#include <cstdio>

namespace vandrel::profile {
namespace {

constexpr std::string_view kHeader =
    "; Settings of Vandrel. Lines: [Application], then Key=Value. "
    "\\xHH is a byte in hex, \\\\ a backslash.";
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

void appendHex(std::string& out, unsigned char b) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
}

std::string encode(std::string_view bytes, bool name) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool edge = i == 0 || i + 1 == bytes.size();
        if (b == '\\') {
            out += "\\\\";
        } else if (b < 0x20 || b >= 0x7F || (b == ' ' && edge) ||
                   (name && (b == '[' || b == ']' || b == '=' || (i == 0 && (b == ';' || b == '#'))))) {
            appendHex(out, b);
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

}  // namespace

std::string encodeValue(std::string_view bytes) { return encode(bytes, false); }
std::string encodeName(std::string_view bytes) { return encode(bytes, true); }

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
        } else if (text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i + 1] == 'x') {
            const int hi = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            const int lo = i + 3 < text.size() ? hexDigit(text[i + 3]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 3;
        } else {
            out += c;  // not an escape: keep the backslash
        }
    }
    return out;
}

std::optional<Document> Document::parse(std::string_view bytes, std::string* why) {
    auto fail = [why](std::size_t lineNo, const char* reason) -> std::optional<Document> {
        if (why) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "line %zu: %s", lineNo, reason);
            *why = buf;
        }
        return std::nullopt;
    };
    if (bytes.size() > kMaxFileSize) {
        if (why) *why = "the file is too large";
        return std::nullopt;
    }

    Document doc;
    if (bytes.substr(0, kBom.size()) == kBom) {
        doc.bom_ = true;
        bytes.remove_prefix(kBom.size());
    }
    std::optional<std::string> app;  // the current application
    std::size_t lineNo = 0;
    while (!bytes.empty()) {
        ++lineNo;
        const std::size_t nl = bytes.find('\n');
        std::string_view raw = bytes.substr(0, nl);
        bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        for (char c : raw) {
            const auto b = static_cast<unsigned char>(c);
            if ((b < 0x20 && b != '\t') || b == 0x7F) return fail(lineNo, "control characters (not a text file)");
        }

        Line line;
        line.verbatim = true;
        line.text.assign(raw);
        const std::string_view t = trim(raw);
        if (t.empty() || t.front() == ';' || t.front() == '#') {
            // comment or blank line
        } else if (t.front() == '[') {
            const std::size_t close = t.find(']');
            if (close == std::string_view::npos) return fail(lineNo, "']' is missing after the application name");
            const std::string_view rest = trim(t.substr(close + 1));
            if (!rest.empty() && rest.front() != ';' && rest.front() != '#')
                return fail(lineNo, "text after the application name");
            auto name = decode(trim(t.substr(1, close - 1)));
            if (!name) return fail(lineNo, "an escape \\x needs two hex digits");
            if (name->empty()) return fail(lineNo, "the application name is empty");
            line.kind = Kind::Section;
            line.app = std::move(*name);
        } else if (const std::size_t eq = t.find('='); eq != std::string_view::npos) {
            auto key = decode(trim(t.substr(0, eq)));
            auto value = decode(trim(t.substr(eq + 1)));
            if (!key || !value) return fail(lineNo, "an escape \\x needs two hex digits");
            if (app && !key->empty()) {
                line.kind = Kind::Entry;
                line.app = *app;
                line.key = std::move(*key);
                line.value = std::move(*value);
            }
        }
        if (line.kind == Kind::Section) app = line.app;
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::string Document::render(const Line& line) const {
    if (line.verbatim) return line.text;
    switch (line.kind) {
        case Kind::Section: return "[" + encodeName(line.app) + "]";
        case Kind::Entry: return encodeName(line.key) + "=" + encodeValue(line.value);
        case Kind::Other: break;
    }
    return line.text;
}

std::string Document::serialize() const {
    std::string out;
    if (bom_) out += kBom;
    for (const Line& line : lines_) {
        out += render(line);
        out += '\n';
    }
    return out;
}

const std::string* Document::find(std::string_view app, std::string_view key) const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->kind == Kind::Entry && it->key == key && it->app == app) return &it->value;
    return nullptr;
}

bool Document::set(std::string_view app, std::string_view key, std::string_view value) {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->kind != Kind::Entry || it->key != key || it->app != app) continue;
        if (it->value == value) return false;
        it->value.assign(value);
        it->verbatim = false;
        return true;
    }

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
        std::size_t at = section + 1;
        for (std::size_t i = section + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
            if (lines_[i].kind == Kind::Entry) at = i + 1;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        return true;
    }

    if (lines_.empty()) {
        Line header;
        header.verbatim = true;
        header.text.assign(kHeader);
        lines_.push_back(std::move(header));
    } else if (!trim(render(lines_.back())).empty()) {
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
    const std::size_t before = lines_.size();
    std::erase_if(lines_, [&](const Line& l) { return l.kind == Kind::Entry && l.key == key && l.app == app; });
    return lines_.size() != before;
}

}  // namespace vandrel::profile
