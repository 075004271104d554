// The profile's text format and its in-memory document (no file access here).
//
// The file reads like this:
//
//   ; Settings of Vandrel (UTF-8). ...
//   [Vandrel]
//   XPosition=5
//   Swapfile=C:\os2\system
//   AlarmMessage=Wake up, it is 7 o'clock
//   StatsBoth=0\<00*99>
//
// - Lines end in LF; CRLF is read as well.  Blank lines and lines whose first
//   non-blank character is ';' or '#' are comments.
// - "[Name]" starts an application; "Key=Value" lines belong to the last one.
//   Blanks (space, tab) around names, around '=' and at the line's ends are
//   ignored.
// - Texts are UTF-8 on disk and code page 437 bytes inside: a character the
//   code page lacks reads as '?', a byte that is no UTF-8 as itself.
// - A backslash means itself (C:\xfer is C:\xfer).  The one escape is
//   "\<HH>", the byte HH in hex, or "\<HH*N>", that byte N times; no DOS
//   path holds "\<".  The writer escapes control bytes, 0x7F and 0xFF, a
//   blank at either end, a backslash before '<', and in names '[', ']', '='
//   and a leading ';' or '#'.  A run of three or more escaped bytes is
//   written once with its count, so the zeros after a number stay short.
// - Files without that first line (written by earlier versions, or typed by
//   hand) are read by the earlier rules: "\\" is a backslash, "\x" with two
//   hex digits in capitals a byte, any other backslash itself; bytes are
//   taken as they are.  Their first change rewrites them in today's format.
//
// A line that cannot be read (control bytes, a broken "[Name]", no '=', a key
// outside any application, a value longer than kMaxValue) is kept as it is,
// ignored and listed in badLines().  A whole file is unreadable only when it
// is larger than kMaxFileSize, or holds control bytes and not one good line
// (a binary file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel::profile {

inline constexpr std::size_t kMaxFileSize = 4u << 20;
inline constexpr std::size_t kMaxValue = 65536;  // bytes, the most a value or name decodes to

enum class Format : unsigned char {
    Current,  // the first line is kHeader
    Earlier,  // anything else: the rules of earlier versions
};

// Encodes a value or a name for the file, in today's format.
std::string encodeValue(std::string_view bytes);
std::string encodeName(std::string_view bytes);

// Decodes by the rules of the format; nullopt only when the result would be
// longer than kMaxValue.
std::optional<std::string> decode(std::string_view text, Format format);

struct BadLine {
    std::size_t number;  // 1 for the first line
    std::string why;
};

// The file as lines, so that comments and lines we do not know survive a
// rewrite, and lines we did not change keep the user's spelling.
class Document {
public:
    // nullopt when the bytes are no settings file at all; *why then says why.
    static std::optional<Document> parse(std::string_view bytes, std::string* why);

    std::string serialize() const;

    // The value of the last line for (app, key), or null.
    const std::string* find(std::string_view app, std::string_view key) const;

    // Both return whether the document changed.  A change to a document of
    // the earlier format rewrites every key in today's.
    bool set(std::string_view app, std::string_view key, std::string_view value);
    bool erase(std::string_view app, std::string_view key);

    bool empty() const { return lines_.empty(); }
    Format format() const { return format_; }
    const std::vector<BadLine>& badLines() const { return bad_; }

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
    void upgrade();

    std::vector<Line> lines_;
    std::vector<BadLine> bad_;
    Format format_ = Format::Current;
    bool bom_ = false;  // a UTF-8 byte order mark some editors put first; kept
};

}  // namespace vandrel::profile
