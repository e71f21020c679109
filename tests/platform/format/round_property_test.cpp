// ROUND against decimal rounding done on the text itself.
//
// Each value is made from a decimal text with n + 1 decimals; the reference
// rounds that text half away from zero digit by digit and reads the result
// back. std::round is not used as a reference (nor anywhere in the program): it
// works on the stored double, which for 1.005 is 1.00499999999999989..., so
// std::round(1.005 * 100) / 100 gives 1.00 where the program must give 1.01.
#include "platform/format/number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using namespace format;

namespace {

constexpr std::uint64_t kPow2_53 = std::uint64_t{1} << 53;

struct DecimalText {
    char text[40];
    std::size_t size = 0;
    std::string_view view() const { return {text, size}; }
};

// "-" + digits of k with a point before its last `decs` digits.
DecimalText makeText(std::uint64_t k, int decs, bool negative) {
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, k);
    const int len = static_cast<int>(res.ptr - digits);
    DecimalText t;
    char* p = t.text;
    if (negative) *p++ = '-';
    if (len <= decs) {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < decs - len; ++i) *p++ = '0';
        std::memcpy(p, digits, static_cast<std::size_t>(len));
        p += len;
    } else {
        std::memcpy(p, digits, static_cast<std::size_t>(len - decs));
        p += len - decs;
        *p++ = '.';
        std::memcpy(p, digits + len - decs, static_cast<std::size_t>(decs));
        p += decs;
    }
    t.size = static_cast<std::size_t>(p - t.text);
    return t;
}

// Rounds a decimal text half away from zero to n decimals, on its digits:
// look at the first dropped digit, and carry a 1 leftwards through the nines
// when it is 5 or more.
DecimalText roundText(std::string_view in, int n) {
    DecimalText out;
    const std::size_t point = in.find('.');
    std::size_t keep =
        point == std::string_view::npos ? in.size() : std::min(in.size(), point + 1 + n);
    if (n == 0 && point != std::string_view::npos) keep = point; // no point without decimals
    const char next = keep < in.size() ? (in[keep] == '.' ? in[keep + 1] : in[keep]) : '0';
    std::memcpy(out.text + 1, in.data(), keep); // room for a carry at text[0]
    char* digits = out.text + 1;
    std::size_t len = keep;
    bool carry = next >= '5';
    for (std::size_t i = len; carry && i-- > 0;) {
        char& c = digits[i];
        if (c == '.' || c == '-') continue;
        if (c == '9') {
            c = '0';
        } else {
            ++c;
            carry = false;
        }
    }
    if (carry) {
        // Every digit was 9: a 1 goes in front of them (after a sign).
        const std::size_t at = digits[0] == '-' ? 1 : 0;
        std::memmove(digits + at + 1, digits + at, len - at);
        digits[at] = '1';
        ++len;
    }
    std::memmove(out.text, digits, len);
    out.size = len;
    return out;
}

double read(std::string_view s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v + 0.0; // "-0.00" reads as zero
}

// Random integers of 1 to 16 digits, evenly spread over the digit counts so
// small amounts are tried as often as large ones, all below `limit`.
std::uint64_t randomMagnitude(std::mt19937_64& rng, std::uint64_t limit) {
    const int digits = 1 + static_cast<int>(rng() % 16);
    std::uint64_t lo = 1;
    for (int i = 1; i < digits; ++i) lo *= 10;
    std::uint64_t hi = lo * 10;
    if (digits == 1) lo = 0;
    if (hi > limit) hi = limit;
    if (lo >= hi) lo = 0;
    return lo + rng() % (hi - lo);
}

struct Failure {
    long count = 0;
    std::string first;
};

// Checks `count` values of n + 1 decimals whose magnitude x 10^(n+1) is below
// `limit`; with `halves` every text ends in 5.
Failure check(int n, bool halves, std::uint64_t limit, long count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    Failure f;
    for (long i = 0; i < count; ++i) {
        std::uint64_t k = randomMagnitude(rng, limit);
        if (halves) {
            k = k / 10 * 10 + 5;
            if (k >= limit) k -= 10;
        }
        const bool negative = (rng() & 1) != 0;
        const DecimalText text = makeText(k, n + 1, negative);
        const double value = read(text.view());
        const DecimalText expected = roundText(text.view(), n);
        const double got = ROUND(Number(value, 10, n + 1), n).value();
        if (got != read(expected.view())) {
            if (f.count++ == 0)
                f.first = std::string(text.view()) + " -> " + std::to_string(got) +
                          ", text rounds to " + std::string(expected.view());
        }
    }
    return f;
}

constexpr long kValuesPerCase = 1000000;

} // namespace

TEST(RoundProperty, ReferenceRoundsTheText) {
    EXPECT_EQ(roundText("1.005", 2).view(), "1.01");
    EXPECT_EQ(roundText("-2.5", 0).view(), "-3");
    EXPECT_EQ(roundText("9.995", 2).view(), "10.00");
    EXPECT_EQ(roundText("-0.0049", 2).view(), "-0.00");
    EXPECT_EQ(roundText("99.5", 0).view(), "100");
    EXPECT_EQ(makeText(5, 3, true).view(), "-0.005");
    EXPECT_EQ(makeText(123456, 3, false).view(), "123.456");
}

class RoundPropertyN : public ::testing::TestWithParam<int> {};

// Halves (a 5 at the (n+1)-th decimal) go away from zero for every value whose
// magnitude x 10^(n+1) is below 2^53, whether the double holding the text lies
// above or below the half.
TEST_P(RoundPropertyN, HalvesGoAwayFromZero) {
    const int n = GetParam();
    const Failure f = check(n, true, kPow2_53, kValuesPerCase, 1000 + n);
    EXPECT_EQ(f.count, 0) << "first: " << f.first;
}

// Texts with any last digit. Below 2^50 they all round as the text does; above
// that the step y x (1 + 2^-52) adds up to a tenth of a unit and can carry a
// text ending in 4 (for instance 4223415670602.024 to 2 decimals gives
// 4223415670602.03): the steps are the rule there, so the check stops at 2^50.
TEST_P(RoundPropertyN, AnyTextBelow2To50RoundsAsTheText) {
    const int n = GetParam();
    const Failure f = check(n, false, std::uint64_t{1} << 50, kValuesPerCase, 2000 + n);
    EXPECT_EQ(f.count, 0) << "first: " << f.first;
}

INSTANTIATE_TEST_SUITE_P(Decimals, RoundPropertyN, ::testing::Values(0, 2, 4, 8));
