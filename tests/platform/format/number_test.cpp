#include "platform/format/date.h"
#include "platform/format/number.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <sstream>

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

TEST(Transform, PicturesOfThePrograms) {
    for (const auto& c : kPictures) {
        SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.value));
        EXPECT_EQ(TRANSFORM(c.value, c.picture), c.expected);
        char buf[64];
        const std::size_t n = transformInto(c.value, c.picture, buf);
        EXPECT_EQ(std::string(buf, n), c.expected);
    }
}

TEST(Str, FixedWidth) {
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
        {12.5, 2, 0, "13"},
        {99.995, 6, 2, "100.00"},
        {0.5, 4, 2, "0.50"},
        {0.5, 10, 2, "      0.50"},
        {-0.5, 5, 2, "-0.50"},
        {-123.45, 7, 2, "-123.45"},
        {-123.45, 6, 2, "******"},
        {0, 5, 0, "    0"},
        {0, 6, 2, "  0.00"},
        // A value that rounds to zero shows no sign.
        {-0.001, 5, 2, " 0.00"},
        {-0.4, 3, 0, "  0"},
        {-0.5, 3, 0, " -1"},
        // The carry needs a place of its own.
        {9.995, 4, 2, "****"},
        {-9.5, 2, 0, "**"},
        {-9.4, 2, 0, "-9"},
        {1234567.891, 15, 2, "     1234567.89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.width) + "," +
                     std::to_string(c.decs));
        EXPECT_EQ(STR(c.value, c.width, c.decs), c.expected);
    }
}

// Where the number text differs from printf("%*.*f"), which shows the exact
// binary value rounded to nearest.
TEST(Str, DiffersFromPrintf) {
    struct Case {
        double value;
        int width;
        int decs;
        const char* expected;
        const char* printfText; // what printf shows, for the record
    };
    const Case cases[] = {
        // Decimal halves whose double lies just below the half still round up:
        // a 4 followed by nines up to the seventeenth significant digit.
        {1.005, 4, 2, "1.01", "1.00"},
        {2.675, 4, 2, "2.68", "2.67"},
        {1.015, 4, 2, "1.02", "1.01"},
        {0.285, 4, 2, "0.29", "0.28"},
        {-2.675, 5, 2, "-2.68", "-2.67"},
        // At most 16 significant digits; further places show 0.
        {0.1 + 0.2, 19, 17, "0.30000000000000000", "0.30000000000000004"},
        {123456789.123456789, 22, 12, "123456789.123456800000", "123456789.123456791043"},
        {1152921504606846976.0, 19, 0, "1152921504606847000", "1152921504606846976"},
        {1.0 / 3.0, 20, 18, "0.333333333333333300", "0.333333333333333315"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(STR(c.value, c.width, c.decs), c.expected);
        // printf's "%*.*f" in the C locale (a stream's default locale is the classic one).
        std::ostringstream printfText;
        printfText << std::setw(c.width) << std::fixed << std::setprecision(c.decs) << c.value;
        EXPECT_EQ(printfText.str(), c.printfText);
    }
}

// The 4 counts as 5 only when every digit after it is 9 up to the seventeenth
// significant one (which needs only be 2 or more). 8.165 is held as
// 8.16499999999999914..., whose seventeenth significant digit is 1: it shows
// rounded down, while rounding to 2 decimals gives 8.17.
TEST(Str, FourCountsAsFiveOnlyBeforeNines) {
    EXPECT_EQ(STR(8.165, 4, 2), "8.16");
    EXPECT_EQ(STR(ROUND(Number(8.165), 2).value(), 4, 2), "8.17");
    EXPECT_EQ(STR(1.00499, 4, 2), "1.00");
    EXPECT_EQ(STR(1.0049999999, 4, 2), "1.00");
}

TEST(StrZero, LeadingBlanksBecomeZeros) {
    EXPECT_EQ(STRZERO(7, 3), "007");
    EXPECT_EQ(STRZERO(2012, 4), "2012");
    EXPECT_EQ(STRZERO(7, 4), "0007");
    EXPECT_EQ(STRZERO(1.5, 6, 2), "001.50");
    EXPECT_EQ(STRZERO(1000, 3), "***");
    // The sign stays in front of the zeros.
    EXPECT_EQ(STRZERO(-5, 4), "-005");
}

TEST(Number, PlacesOfEachSource) {
    struct Case {
        const char* what;
        Number n;
        int ints;
        int decs;
        const char* text; // default number text
    };
    const Date d = Date::fromYMD(2012, 3, 15);
    const Case cases[] = {
        {"whole constant", Number(5), 10, 0, "         5"},
        {"decimal constant", Number(56.7), 10, 1, "        56.7"},
        {"decimal constant 0.3", Number(0.3), 10, 1, "         0.3"},
        {"constant with its zeros", Number::lit("56.70"), 10, 2, "        56.70"},
        {"field N6", Number::field(480, 6, 0), 6, 0, "   480"},
        {"field N12.2", Number::field(1234.5, 12, 2), 9, 2, "     1234.50"},
        {"year of a date", YEAR(d), 5, 0, " 2012"},
        {"month of a date", MONTH(d), 3, 0, "  3"},
        {"day of a date", DAY(d), 3, 0, " 15"},
        {"rounding", ROUND(Number(1234.5678), 2), 10, 2, "      1234.57"},
        {"rounding, large", ROUND(Number(12345678901.234), 2), 20, 2, "         12345678901.23"},
        {"rounding, very negative", ROUND(Number(-1000000000.5), 0), 20, 0, "         -1000000001"},
        {"sum", Number(1.5) + Number::lit("2.25"), 10, 2, "         3.75"},
        {"difference", Number(10) - Number(0.125), 10, 3, "         9.875"},
        {"large sum", Number(9999999999LL) + Number(1), 20, 0, "         10000000000"},
        {"product", Number(1.5) * Number::lit("2.25"), 10, 3, "         3.375"},
        {"quotient", Number(10) / Number(4), 10, 2, "         2.50"},
        {"quotient of zero", Number(10) / Number(0), 10, 2, "         0.00"},
        {"number read", VAL("12.50"), 10, 2, "        12.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.n.ints(), c.ints);
        EXPECT_EQ(c.n.decs(), c.decs);
        EXPECT_EQ(STR(c.n), c.text);
    }
}

TEST(Number, ResultIntegerPlaces) {
    EXPECT_EQ(resultInts(9999999999.0), 10);
    EXPECT_EQ(resultInts(9999999999.5), 20);
    EXPECT_EQ(resultInts(-999999999.0), 10);
    EXPECT_EQ(resultInts(-999999999.5), 20);
    EXPECT_EQ(resultInts(0.0), 10);
}

TEST(Number, DivisionByZeroGivesZero) {
    EXPECT_EQ((Number(1500) / Number(0)).value(), 0.0);
    EXPECT_EQ((Number(-1500.25) / Number(0.0)).value(), 0.0);
    Number amount = Number::lit("1234.56");
    amount /= Number(0);
    EXPECT_EQ(amount.value(), 0.0);
    EXPECT_EQ((Number(1) / Number(3)).value(), 1.0 / 3.0);
}

TEST(Number, ComparesValuesAlone) {
    EXPECT_EQ(Number::lit("2.50"), Number(2.5));
    EXPECT_LT(Number(2), Number(2.5));
    EXPECT_EQ(INT(Number(-2.75)).value(), -2.0);
    EXPECT_EQ(INT(Number(2.75)).value(), 2.0);
}

TEST(Round, FourSteps) {
    struct Case {
        double value;
        int n;
        double expected;
    };
    const Case cases[] = {
        {1.005, 2, 1.01},
        {2.675, 2, 2.68},
        {-2.5, 0, -3.0},
        {2.5, 0, 3.0},
        {0.5, 0, 1.0},
        {-1.005, 2, -1.01},
        {1.0049, 2, 1.0},
        {1234.5678, 2, 1234.57},
        {0.00005, 4, 0.0001},
        {0.000000005, 8, 0.00000001},
        {1.23456789012, 8, 1.23456789},
        {-0.001, 2, 0.0},
        {8.165, 2, 8.17},
        {1000000.125, 2, 1000000.13},
        {99.995, 2, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.n));
        const Number r = ROUND(Number(c.value, 10, 9), c.n);
        EXPECT_EQ(r.value(), c.expected);
        EXPECT_EQ(r.decs(), c.n);
        EXPECT_EQ(std::signbit(r.value()), c.expected < 0);
    }
}

TEST(Round, ZeroAndWholeNumbers) {
    // Zero stays zero, negative zero too.
    const Number z = ROUND(Number(-0.0, 10, 2), 2);
    EXPECT_EQ(z.value(), 0.0);
    EXPECT_FALSE(std::signbit(z.value()));
    EXPECT_EQ(z.decs(), 2);

    // A whole number with n = 0 comes back unchanged, places included. The
    // steps would move 2^60 (y + 5 and the 1 + 2^-52 factor add 256).
    const Number big(1LL << 60);
    const Number r = ROUND(big, 0);
    EXPECT_EQ(r.value(), 1152921504606846976.0);
    EXPECT_EQ(r.ints(), 10);
    const Number field = ROUND(Number::field(480, 6, 0), 0);
    EXPECT_EQ(field.ints(), 6);
    EXPECT_EQ(STR(field), "   480");

    // A value with decimals is rounded even when it is whole.
    EXPECT_EQ(ROUND(Number::lit("7.00"), 0).ints(), 10);
    EXPECT_EQ(ROUND(Number(2.5, 10, 0), 0).value(), 3.0);
}

// Above 2^50 units of the last kept decimal's tenth, the 1 + 2^-52 factor can
// carry a dropped 4: the steps are the rule there.
TEST(Round, LargeValuesFollowTheSteps) {
    EXPECT_EQ(ROUND(Number(4223415670602.024, 13, 3), 2).value(), 4223415670602.03);
}

TEST(Round, OutOfRangeDecimals) {
    EXPECT_EQ(ROUND(Number(1234.5), -2).value(), 1200.0);
    EXPECT_EQ(ROUND(Number(1250.0, 10, 1), -2).value(), 1300.0);
    EXPECT_EQ(ROUND(Number(1.25), 30).value(), 1.25);
    EXPECT_EQ(ROUND(Number(1.25), -400).value(), 0.0);
}

TEST(Round, ProductsInExtendedPrecision) {
    // value x 10^8 x 10 taken in double arithmetic would round twice and give
    // 63359641011.812027; the extended product leaves the value unchanged.
    const double v = 0x1.d810ecb679fcp+35; // 63359641011.812012
    EXPECT_EQ(ROUND(Number(v, 12, 9), 8).value(), v);
}

TEST(Val, Reading) {
    struct Case {
        const char* text;
        double value;
        int decs;
    };
    const Case cases[] = {
        {"  12.50abc", 12.5, 2},
        {"abc", 0, 0},
        {"1,234.5", 1, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"1e5", 1, 0},
        {"+5", 5, 0},
        {"-12.5", -12.5, 1},
        {"  -0.25", -0.25, 2},
        {".5", 0.5, 1},
        {"-.5", -0.5, 1},
        {"5.", 5, 0},
        {"12.3.4", 12.3, 1},
        {"0.1", 0.1, 1},
        {"103.551000000000", 103.551, 12},
        {"   ", 0, 0},
        {"- 5", 0, 0},
        {"-0", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const Number n = VAL(c.text);
        EXPECT_EQ(n.value(), c.value);
        EXPECT_EQ(n.decs(), c.decs);
        EXPECT_EQ(std::signbit(n.value()), std::signbit(c.value));
    }
}

TEST(EditField, ValueReadBackThroughThePicture) {
    struct Case {
        const char* picture;
        double value;
    };
    const Case cases[] = {
        {"$99999,999,999.99", 1234567.89},
        {"$99999,999,999.99", -123.45},
        {"$99999,999,999.99", -1234.5},
        {"999.99", 16},
        {"9", 5},
        {"99999", 250},
        {"99.99999", 0.5},
        {"999.9999%", 50},
        {"999,99%", 63},
        {"999,999.99", -123},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::string shown = TRANSFORM(c.value, c.picture);
        const Number n = readWithPicture(shown, c.picture);
        EXPECT_EQ(n.value(), c.value) << shown;
        EXPECT_EQ(n.decs(), pictureDecimals(c.picture));
    }
    // Typed digits fill the digit positions; blanks left between them are dropped.
    EXPECT_EQ(readWithPicture("$ 1  ,234.50", "$9999,999.99").value(), 1234.5);
    EXPECT_EQ(readWithPicture("", "999.99").value(), 0.0);
    EXPECT_EQ(readWithPicture("   .  ", "999.99").decs(), 2);
}

// Odd values, pictures and texts: every result keeps its length and nothing
// reads or writes outside its buffers (the sanitizers watch).
TEST(Robustness, OddInputs) {
    const double values[] = {0.0,
                             -0.0,
                             5e-324,
                             -2.2250738585072014e-308,
                             1e-20,
                             0.49999999999999994,
                             9007199254740993.0,
                             1.7976931348623157e308,
                             -1.7976931348623157e308,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    const char* pictures[] = {
        "",           "9",          ".99",
        ",999",       "9.",         "9..9",
        "$$$,$$$.$$", "**9,999.99", "##,###.##-",
        "X999",       "999.99.99",  "9,9,9,9",
        "%",          "$",          "999999999999999999999999999999.999999999999999999999999"};
    for (double v : values) {
        for (const char* p : pictures) {
            SCOPED_TRACE(std::string(p) + " " + std::to_string(v));
            EXPECT_EQ(TRANSFORM(v, p).size(), std::string_view(p).size());
        }
        for (int w : {0, 1, 2, 5, 20, 40, 400})
            for (int d : {-1, 0, 1, 2, 18, 38, 398}) {
                EXPECT_EQ(STR(v, w, d).size(), static_cast<std::size_t>(w));
                EXPECT_EQ(STRZERO(v, w, d).size(), static_cast<std::size_t>(w));
            }
        EXPECT_NO_THROW(ROUND(Number(v, 10, 2), 2));
        EXPECT_NO_THROW(ROUND(Number(v, 10, 0), 0));
    }
    EXPECT_EQ(STR(std::numeric_limits<double>::quiet_NaN(), 5, 2), "*****");
    EXPECT_EQ(STR(1e300, 10, 0), "**********");
    EXPECT_EQ(STR(5e-324, 6, 2), "  0.00");
    EXPECT_EQ(STR(0.5, 3, 2), ".50");
    EXPECT_EQ(STR(1.5, 3, 2), "***");
    EXPECT_EQ(STR(1.5, 2, 2), "**");
    EXPECT_EQ(VAL(std::string(5000, '9') + ".5").decs(), 1);
    EXPECT_EQ(VAL("." + std::string(600, '5')).decs(), 600);
}
