#pragma once
// Conversion between the program's UTF-8 texts and the single-byte code pages of
// its files: Windows-1252 for tables and exported files, 850 for a few literals.
#include <string>
#include <string_view>

namespace format {

std::string utf8ToCp1252(std::string_view utf8); // unmappable characters become '?'
std::string cp1252ToUtf8(std::string_view cp1252);
std::string cp850ToUtf8(std::string_view cp850);
std::string utf8ToCp850(std::string_view utf8);

// Text helpers on UTF-8 texts (xBase AllTrim, RTrim, LTrim, Upper, Lower).
std::string ALLTRIM(std::string_view s);
std::string RTRIM(std::string_view s);
std::string LTRIM(std::string_view s);
std::string UPPER(std::string_view s); // accented letters too (á -> Á, ñ -> Ñ)
std::string LOWER(std::string_view s);
// Pads or cuts a UTF-8 text to n characters (xBase PadR/PadL).
std::string PADR(std::string_view s, std::size_t n, char fill = ' ');
std::string PADL(std::string_view s, std::size_t n, char fill = ' ');
// Length in characters of a UTF-8 text.
std::size_t LEN(std::string_view s);

} // namespace format
