/*
 * Checks conversion of text between UTF-8 and two single-byte code pages in both directions, using
 * a table of letters paired with their byte in each page. Characters a page cannot hold, invalid
 * or cut UTF-8 and undefined bytes are tested apart from the round trips. The text functions are
 * then checked on accented UTF-8 input, where lengths and padding count letters rather than bytes.
 */
#include "platform/format/codepage.h"

#include <gtest/gtest.h>

#include <string>

using namespace format;

namespace {

// One character as UTF-8 text together with its single byte in each code page; each table entry is
// converted both ways.
struct Letter {
    const char* utf8;
    unsigned char cp1252;
    unsigned char cp850;
};

// Every accented letter and sign of the program's messages.
const Letter kLetters[] = {
    {"á", 0xE1, 0xA0}, {"é", 0xE9, 0x82}, {"í", 0xED, 0xA1}, {"ó", 0xF3, 0xA2}, {"ú", 0xFA, 0xA3},
    {"ñ", 0xF1, 0xA4}, {"Ñ", 0xD1, 0xA5}, {"¿", 0xBF, 0xA8}, {"¡", 0xA1, 0xAD}, {"ü", 0xFC, 0x81},
};

std::string byte(unsigned char c) {
    return std::string(1, static_cast<char>(c));
}

} // namespace

TEST(CodePage, AccentedLettersBothWays) {
    for (const auto& l : kLetters) {
        SCOPED_TRACE(l.utf8);
        EXPECT_EQ(utf8ToCp1252(l.utf8), byte(l.cp1252));
        EXPECT_EQ(cp1252ToUtf8(byte(l.cp1252)), l.utf8);
        EXPECT_EQ(utf8ToCp850(l.utf8), byte(l.cp850));
        EXPECT_EQ(cp850ToUtf8(byte(l.cp850)), l.utf8);
    }
    const std::string message = "¿Desea Salir del Calculo? Año, señor, ¡Atención!";
    EXPECT_EQ(cp1252ToUtf8(utf8ToCp1252(message)), message);
    EXPECT_EQ(cp850ToUtf8(utf8ToCp850(message)), message);
    // Each letter becomes exactly one byte, so the converted size equals LEN of the UTF-8 text,
    // which counts characters.
    EXPECT_EQ(utf8ToCp1252(message).size(), LEN(message));
}

TEST(CodePage, CharactersOutsideTheCodePage) {
    EXPECT_EQ(utf8ToCp1252("a→b"), "a?b");
    EXPECT_EQ(utf8ToCp1252("€"), byte(0x80));
    // The same character maps to a byte in Windows-1252 but has none in CP850, so it becomes '?'
    // there.
    EXPECT_EQ(utf8ToCp850("€"), "?");
    // Each unmapped character becomes one '?', however many UTF-8 bytes it takes: six bytes here
    // give two.
    EXPECT_EQ(utf8ToCp1252("日本"), "??");
    // Bytes that are no UTF-8 become '?' one by one; a cut sequence too.
    EXPECT_EQ(utf8ToCp1252("a\xFF"
                           "b"),
              "a?b");
    EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");
    // Bytes Windows-1252 leaves undefined survive a round trip.
    const std::string odd = "\x81\x8D\x8F\x90\x9D";
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(odd)), odd);
    EXPECT_EQ(utf8ToCp1252(""), "");
    EXPECT_EQ(cp1252ToUtf8(""), "");
    // Text containing a NUL byte is converted whole.
    EXPECT_EQ(cp1252ToUtf8(std::string("a\0\xE1", 3)), std::string("a\0á", 4));
}

TEST(Text, UpperAndLowerWithAccents) {
    EXPECT_EQ(UPPER("año señor"), "AÑO SEÑOR");
    EXPECT_EQ(UPPER("áéíóúñü"), "ÁÉÍÓÚÑÜ");
    EXPECT_EQ(LOWER("ÁÉÍÓÚÑÜ"), "áéíóúñü");
    EXPECT_EQ(LOWER("NOTARIO PÚBLICO"), "notario público");
    // Signs and the multiplication and division signs stay as they are.
    EXPECT_EQ(UPPER("¿¡×÷ 12"), "¿¡×÷ 12");
    EXPECT_EQ(LOWER("¿¡×÷ 12"), "¿¡×÷ 12");
}

TEST(Text, TrimPadAndLength) {
    EXPECT_EQ(ALLTRIM("  Lic. Pérez  "), "Lic. Pérez");
    EXPECT_EQ(RTRIM("  a  "), "  a");
    EXPECT_EQ(LTRIM("  a  "), "a  ");
    EXPECT_EQ(ALLTRIM("    "), "");
    EXPECT_EQ(LEN("Año"), 3u);
    EXPECT_EQ(PADR("Año", 5), "Año  ");
    EXPECT_EQ(PADL("Año", 5), "  Año");
    EXPECT_EQ(PADR("Enero", 10), "Enero     ");
    // Both pads cut a longer text to its first letters, and the cut falls between letters, never
    // inside the two bytes of ñ.
    EXPECT_EQ(PADR("Señorío", 3), "Señ");
    EXPECT_EQ(PADL("Señorío", 3), "Señ");
    EXPECT_EQ(PADL("7", 3, '0'), "007");
}
