#include "platform/format/codepage.h"

#include <gtest/gtest.h>

using namespace format;

TEST(CodePage, RoundTrip)
{
    const std::string letters = "á é í ó ú ñ Ñ ¿ ¡ ü";
    EXPECT_EQ(cp1252ToUtf8(utf8ToCp1252(letters)), letters);
    EXPECT_EQ(cp850ToUtf8(utf8ToCp850(letters)), letters);
    EXPECT_EQ(UPPER("año"), "AÑO");
}
