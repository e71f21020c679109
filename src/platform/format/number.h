#pragma once
// A number of the calculations: an IEEE double that also carries how many
// integer places and decimals it displays with. The places matter only for the
// default number text and for saved variables; arithmetic uses the value alone.
#include <compare>
#include <string>
#include <string_view>

namespace format {

class Number {
public:
    constexpr Number() = default;
    // A whole-number constant of the program: 10 integer places, no decimals.
    constexpr Number(int v) : mValue(v), mInts(10), mDecs(0) {}
    constexpr Number(long v) : mValue(static_cast<double>(v)), mInts(10), mDecs(0) {}
    constexpr Number(long long v) : mValue(static_cast<double>(v)), mInts(10), mDecs(0) {}
    // A value with explicit places.
    constexpr Number(double v, int ints, int decs) : mValue(v), mInts(ints), mDecs(decs) {}
    // A constant written with a decimal point (0.3, 56.70 written as 56.7):
    // 10 integer places and the decimals of the shortest text that reads back
    // as the same double. Use lit() where trailing zeros are part of the constant.
    Number(double v);

    // A constant written with a decimal point, e.g. Number::lit("56.70"):
    // 10 integer places and the digits written after the point as decimals.
    static Number lit(std::string_view text);
    // A value read from a numeric field of width w with d decimals.
    static Number field(double v, int width, int decs);

    constexpr double value() const { return mValue; }
    constexpr explicit operator double() const { return mValue; }
    constexpr int ints() const { return mInts; }
    constexpr int decs() const { return mDecs; }
    // Display width: integer places, plus the point and the decimals.
    constexpr int width() const { return mDecs > 0 ? mInts + 1 + mDecs : mInts; }
    constexpr bool isWhole() const { return mDecs == 0; }

private:
    double mValue = 0.0;
    int mInts = 10;
    int mDecs = 0;
};

// Arithmetic keeps the places of the rules for sums, products and quotients.
// Division by zero gives 0.
Number operator+(Number a, Number b);
Number operator-(Number a, Number b);
Number operator*(Number a, Number b);
Number operator/(Number a, Number b);
Number operator-(Number a);
inline Number& operator+=(Number& a, Number b) {
    return a = a + b;
}
inline Number& operator-=(Number& a, Number b) {
    return a = a - b;
}
inline Number& operator*=(Number& a, Number b) {
    return a = a * b;
}
inline Number& operator/=(Number& a, Number b) {
    return a = a / b;
}

// Comparisons compare the values alone.
inline bool operator==(Number a, Number b) {
    return a.value() == b.value();
}
inline auto operator<=>(Number a, Number b) {
    return a.value() <=> b.value();
}

// Integer places of a result: 10, or 20 when the value is above 9,999,999,999
// or below -999,999,999.
int resultInts(double v);

// Rounding half away from zero to n decimals, by the program's four steps.
Number ROUND(Number value, int n);
// Truncation towards zero of the fraction (xBase Int()).
Number INT(Number value);

// Fixed-width number text (xBase Str(value, width, decs)).
std::string STR(double value, int width, int decs = 0);
// Default number text: the width and decimals the number carries.
std::string STR(Number value);
// Zero-filled number text (StrZero).
std::string STRZERO(double value, int width, int decs = 0);
// Picture formatting (Transform); the result has the picture's length.
std::string TRANSFORM(double value, std::string_view picture);
// The same into a caller's buffer, without allocating; returns its length.
// The buffer must hold at least picture.size() characters.
std::size_t transformInto(double value, std::string_view picture, char* out);

// Decimals of a picture: its digit positions after the decimal point.
int pictureDecimals(std::string_view picture);
// The value of an edit field's text shown through a picture: the picture's
// other characters are dropped (a sign moved onto a separator is kept), the
// rest is read as a number, and it carries the picture's decimals.
Number readWithPicture(std::string_view text, std::string_view picture);

// Number reading (Val): leading blanks, sign, digits, one point, digits;
// stops at the first character that cannot continue the number.
Number VAL(std::string_view text);

} // namespace format
