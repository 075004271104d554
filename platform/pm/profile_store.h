// The profile's text format and its in-memory document (no file access here).
//
// The file reads like this:
//
//   ; Settings of Vandrel. ...
//   [Vandrel]
//   XPosition=5
//   Swapfile=C:\\os2\\system
//   StatsBoth=0\x00\x00\x00...
//
// - Lines end in LF; CRLF is read as well.  Blank lines and lines whose first
//   non-blank character is ';' or '#' are comments.
// - "[Name]" starts an application; "Key=Value" lines belong to the last one.
//   Blanks (space, tab) around names, around '=' and at the line's ends are
//   ignored.
// - Escapes: "\\" is a backslash and "\xHH" a byte in hex.  A backslash before
//   anything else is taken as it is, so a hand-typed DOS path such as
//   C:\os2\system reads as meant.  The writer escapes a backslash, every byte
//   outside printable ASCII (texts are CP437 bytes and are never transcoded),
//   a blank at either end, and in names '[', ']', '=' and a leading ';' or '#'.
// - Lines the format does not know (no '=', or a key before any application)
//   are kept as they are and ignored, like comments.
//
// A file is unreadable, and is never silently overwritten, when it holds
// control bytes (a binary file), an incomplete "\x" escape, a broken
// "[Name]" line, or is larger than kMaxFileSize.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel::profile {

inline constexpr std::size_t kMaxFileSize = 4u << 20;

// Encodes a value or a name for the file (see above).
std::string encodeValue(std::string_view bytes);
std::string encodeName(std::string_view bytes);

// Decodes escapes; nullopt for an incomplete "\x" escape.
std::optional<std::string> decode(std::string_view text);

// The file as lines, so that comments and lines we do not know survive a
// rewrite, and lines we did not change keep the user's spelling.
class Document {
public:
    // nullopt when the bytes are unreadable; *why then says where and why.
    static std::optional<Document> parse(std::string_view bytes, std::string* why);

    std::string serialize() const;

    // The value of the last line for (app, key), or null.
    const std::string* find(std::string_view app, std::string_view key) const;

    // Both return whether the document changed.
    bool set(std::string_view app, std::string_view key, std::string_view value);
    bool erase(std::string_view app, std::string_view key);

    bool empty() const { return lines_.empty(); }

private:
    enum class Kind : unsigned char { Other, Section, Entry };
    struct Line {
        Kind kind = Kind::Other;
        bool verbatim = false;  // text holds the line as read; else it is regenerated
        std::string text;
        std::string app;  // Section: its name; Entry: the application it belongs to
        std::string key;
        std::string value;
    };

    std::string render(const Line& line) const;

    std::vector<Line> lines_;
    bool bom_ = false;  // a UTF-8 byte order mark some editors put first; kept
};

}  // namespace vandrel::profile
