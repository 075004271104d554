// Code page 437 <-> UTF-8: the program's texts are code page 437 bytes, the
// display and the keyboard speak UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/pm/text.h"

namespace {

using pm::text::Cp437ToUtf8;
using pm::text::Utf8ToCp437;

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// The code page as a chart: row = high nibble, column = low nibble.
const char* const kChart[16][16] = {
    /* 0_ */ {"", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "\t", "\n", "♂", "♀", "\r", "♫", "☼"},
    /* 1_ */ {"►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"},
    /* 2_ */ {" ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/"},
    /* 3_ */ {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?"},
    /* 4_ */ {"@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O"},
    /* 5_ */ {"P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_"},
    /* 6_ */ {"`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"},
    /* 7_ */ {"p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂"},
    /* 8_ */ {"Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å"},
    /* 9_ */ {"É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ"},
    /* A_ */ {"á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»"},
    /* B_ */ {"░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐"},
    /* C_ */ {"└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧"},
    /* D_ */ {"╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀"},
    /* E_ */ {"α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩"},
    /* F_ */ {"≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0"},
};

// Both directions for every byte, through the platform's one codec and the
// names the drawing code uses; the whole range in one string as well.
TEST(Cp437, EveryByteBothWaysAgainstTheChart) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string want = b == 0 ? std::string(1, '\0') : std::string(kChart[b / 16][b % 16]);
        EXPECT_EQ(cp::Cp437ToUtf8(Byte(b)), want) << "byte " << b;
        EXPECT_EQ(cp::Utf8ToCp437(want), Byte(b)) << "byte " << b;
        EXPECT_EQ(Cp437ToUtf8(Byte(b).data(), 1), want) << "byte " << b;
        all += Byte(b);
    }
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all.data(), all.size())), all);
}

TEST(Cp437, TypedText) {
    struct Case {
        const char* utf8;
        std::string cp437;
    } cases[] = {
        {"Größe",
         "Gr\x94\xE1"
         "e"},
        {"a\u20ACb", "a?b"},  // the euro sign is not in code page 437
        {"日本", "??"},
        {"x\U0001F600y", "x?y"},  // four-byte sequence, one character
        {"\u03B2", "\xE1"},       // Greek beta typed for the sharp s
        {"\u03BC", "\xE6"},       // Greek mu for the micro sign
        {"\u2126", "\xEA"},       // ohm sign for omega
        {"\x1B", "\x1B"},         // a raw control character keeps its byte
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
