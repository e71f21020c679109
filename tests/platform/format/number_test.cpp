#include "platform/format/number.h"

#include <gtest/gtest.h>

#include <string>

using namespace format;

namespace {

struct PictureCase {
    const char* picture;
    double value;
    const char* expected;
};

// Every picture the program uses, and the edge cases of picture formatting.
const PictureCase kPictures[] = {
    {"$99999,999,999.99", 1234567.891, "$    1,234,567.89"},
    {"999", 7, "  7"},
    {"$999,999,999.99", 1234567.891, "$  1,234,567.89"},
    {"999999.9999", 1.23456, "     1.2346"},
    {"9999", 2012, "2012"},
    {"999.9999", 33.33333, " 33.3333"},
    {"999999.999999999999", 1.5, "     1.500000000000"},
    {"$9999,999,999.99", 1234567.891, "$   1,234,567.89"},
    {"$99,999,999.99", 1234.5, "$     1,234.50"},
    {"999,999,999.99", 1234567.891, "  1,234,567.89"},
    {"99999.999999999999", 103.551, "  103.551000000000"},
    {"999.999", 1.13, "  1.130"},
    {"999.99", 16, " 16.00"},
    {"999.9999%", 50, " 50.0000%"},
    {"9,999,999,999.99", 1234567.891, "    1,234,567.89"},
    {"9", 5, "5"},
    {"99999", 250, "  250"},
    {"99.99999", 0.5, " 0.50000"},
    {"9,999,999,999.9999", 1234567.891, "    1,234,567.8910"},
    {"999999", 480, "   480"},
    {"99999.9999", 103.551, "  103.5510"},
    {"999.99%", 1.92, "  1.92%"},
    {"999999.999999", 2.5, "     2.500000"},
    {"9999.999999999999", 103.551, " 103.551000000000"},
    {"999999.9999999", 1.0385, "     1.0385000"},
    {" 999,999,999.99", 1234567.891, "   1,234,567.89"},
    {"999,99%", 63.451234, "    63%"},
    {"9.99999999", 0.95454545, "0.95454545"},
    {"99.99", 1.13, " 1.13"},
    {"999,999,999,999.99", 999999999999.99, "999,999,999,999.99"},
    {"99999.999999999", 1.0385, "    1.038500000"},
    {"999,9999,999.99", 1234567.891, "    1234,567.89"},
    // Money pictures: "$" far left, commas only between digits, sign before the first digit.
    {"$99999,999,999.99", 1234.5, "$        1,234.50"},
    {"$99999,999,999.99", -1234.5, "$       -1,234.50"},
    {"$99999,999,999.99", 0, "$            0.00"},
    // The sign moves onto a separator's place.
    {"$99999,999,999.99", -123.45, "$         -123.45"},
    {"999,999.99", -123.0, "   -123.00"},
    {"999,999.99", -12345.0, "-12,345.00"},
    {"999,999.99", -123456.0, "*******.**"},
    // Overflow: asterisks in the digit positions, a point at the point.
    {"$99999,999,999.99", 10000000000000.0, "**************.**"},
    {"999", 1000, "***"},
    {"999.99", 999.995, "***.**"},
    {"999.99%", 1000, "***.**%"},
    {"999,99%", 1234.5678, " 12,35%"},
    {"*99,999.99", 12.5, "*    12.50"},
    {"#,###", 1234, "1,234"},
};

} // namespace

TEST(Transform, PicturesOfThePrograms)
{
    for (const auto& c : kPictures) {
        SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.value));
        EXPECT_EQ(TRANSFORM(c.value, c.picture), c.expected);
        char buf[64];
        const std::size_t n = transformInto(c.value, c.picture, buf);
        EXPECT_EQ(std::string(buf, n), c.expected);
    }
}

TEST(Str, FixedWidth)
{
    struct Case {
        double value;
        int width;
        int decs;
        const char* expected;
    };
    const Case cases[] = {
        {99, 10, 0, "        99"},
        {1000, 3, 0, "***"},
        {-12, 3, 0, "-12"},
        {-123, 3, 0, "***"},
        {1.005, 4, 2, "1.01"},
        {2.675, 4, 2, "2.68"},
        {12.5, 2, 0, "13"},
        {99.995, 6, 2, "100.00"},
        {0.5, 4, 2, "0.50"},
        {-0.5, 5, 2, "-0.50"},
        {-123.45, 7, 2, "-123.45"},
        {-0.001, 5, 2, " 0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        EXPECT_EQ(STR(c.value, c.width, c.decs), c.expected);
    }
}

TEST(Round, PartsExamples)
{
    EXPECT_EQ(ROUND(Number(1.005), 2).value(), 1.01);
    EXPECT_EQ(ROUND(Number(2.675), 2).value(), 2.68);
    EXPECT_EQ(ROUND(Number(-2.5), 0).value(), -3.0);
    EXPECT_EQ(ROUND(Number(0.0), 2).value(), 0.0);
    EXPECT_EQ(ROUND(Number(2.5), 0).decs(), 0);
    EXPECT_EQ(ROUND(Number(2.5), 2).decs(), 2);
}

TEST(Number, DivisionByZeroGivesZero)
{
    const Number r = Number(1500) / Number(0);
    EXPECT_EQ(r.value(), 0.0);
}

TEST(Val, Reading)
{
    EXPECT_EQ(VAL("  12.50abc").value(), 12.5);
    EXPECT_EQ(VAL("  12.50abc").decs(), 2);
    EXPECT_EQ(VAL("abc").value(), 0.0);
    EXPECT_EQ(VAL("1,234.5").value(), 1.0);
    EXPECT_EQ(VAL("").value(), 0.0);
    EXPECT_EQ(VAL("-").value(), 0.0);
    EXPECT_EQ(VAL("1e5").value(), 1.0);
}
