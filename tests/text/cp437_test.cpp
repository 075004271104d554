// Code page 437 <-> UTF-8: the program's texts are code page 437 bytes, the
// display and the keyboard speak UTF-8.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/pm/text.h"

namespace {

using pm::text::Cp437ToUtf8;
using pm::text::Utf8ToCp437;

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(Cp437, EveryByteRoundTripsAndMapsToItsOwnCharacter) {
    std::set<std::string> seen;
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = Cp437ToUtf8(Byte(b).data(), 1);
        EXPECT_EQ(Utf8ToCp437(utf8), Byte(b)) << "byte " << b;
        EXPECT_TRUE(seen.insert(utf8).second) << "byte " << b << " shares its character";
        all += Byte(b);
    }
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all.data(), all.size())), all);
}

TEST(Cp437, NamedCharacters) {
    struct Case {
        int byte;
        const char* utf8;
    } cases[] = {
        {0xCD, "═"}, {0xDB, "█"}, {0xE0, "α"}, {0xE1, "ß"}, {0xE2, "Γ"},   {0xC4, "─"},
        {0xB0, "░"}, {0xB3, "│"}, {0xC9, "╔"}, {0xBC, "╝"}, {0xDF, "▀"},   {0x80, "Ç"},
        {0x81, "ü"}, {0x94, "ö"}, {0x9E, "₧"}, {0x9F, "ƒ"}, {0xA8, "¿"},   {0xA9, "⌐"},
        {0xE3, "π"}, {0xE4, "Σ"}, {0xE6, "µ"}, {0xEA, "Ω"}, {0xEC, "∞"},   {0xF1, "±"},
        {0xF8, "°"}, {0xFB, "√"}, {0xFD, "²"}, {0xFE, "■"}, {0xFF, "\u00A0"},
        {0x01, "☺"}, {0x03, "♥"}, {0x10, "►"}, {0x1E, "▲"}, {0x7F, "⌂"},
        // Layout characters stay themselves.
        {'\t', "\t"}, {'\n', "\n"}, {'\r', "\r"}, {'A', "A"}, {'~', "~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp437ToUtf8(Byte(c.byte).data(), 1), c.utf8) << "byte " << c.byte;
        EXPECT_EQ(Utf8ToCp437(c.utf8), Byte(c.byte)) << c.utf8;
    }
    const std::string nul(1, '\0');
    EXPECT_EQ(Cp437ToUtf8(nul.data(), 1), nul);
}

TEST(Cp437, TypedText) {
    struct Case {
        const char* utf8;
        std::string cp437;
    } cases[] = {
        {"Größe", "Gr\x94\xE1" "e"},
        {"a\u20ACb", "a?b"},          // the euro sign is not in code page 437
        {"日本", "??"},
        {"x\U0001F600y", "x?y"},      // four-byte sequence, one character
        {"\u03B2", "\xE1"},           // Greek beta typed for the sharp s
        {"\u03BC", "\xE6"},           // Greek mu for the micro sign
        {"\u2126", "\xEA"},           // ohm sign for omega
        {"\x1B", "\x1B"},             // a raw control character keeps its byte
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, MalformedUtf8GivesOneQuestionMarkPerBadByte) {
    struct Case {
        std::string utf8;
        std::string cp437;
    } cases[] = {
        {"\xC3", "?"},                 // truncated at the end
        {"\xC3(", "?("},               // continuation byte missing
        {"\xC0\xAF", "??"},            // overlong '/'
        {"\xED\xA0\x80", "???"},       // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
        {"\x80x", "?x"},               // stray continuation byte
        {"\xFF\xFE", "??"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437);
}

TEST(Cp437, NullOrEmptyInput) {
    EXPECT_EQ(Cp437ToUtf8(nullptr, 5), "");
    EXPECT_EQ(Cp437ToUtf8("abc", 0), "");
    EXPECT_EQ(Cp437ToUtf8("ab\0c", 4), std::string("ab\0c", 4));
}

}  // namespace
