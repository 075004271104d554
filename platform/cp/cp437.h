// Code page 437, the program's text encoding, against UTF-8 (the display,
// the keyboard and the host's file names).  One codec for the whole platform.
//
// Every byte maps to one character: 0x01-0x1F are their graphic symbols (0x01
// is '☺') except tab, newline and carriage return, 0x7F is '⌂', 0xFF a no-break
// space.  Utf8ToCp437 inverts that exactly and gives '?' for a character code
// page 437 lacks and for each byte of malformed UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace cp {

std::string Cp437ToUtf8(std::string_view cp437);
std::string Utf8ToCp437(std::string_view utf8);
// The Unicode code point of one byte, as above.
char32_t Cp437ToUnicode(unsigned char byte);

}  // namespace cp
