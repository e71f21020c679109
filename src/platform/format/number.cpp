#include "platform/format/number.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace format {

namespace {

// Decimals of the shortest fixed text that reads back as v ("56.7" -> 1).
int shortestDecimals(double v) {
    if (!std::isfinite(v)) return 0;
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return 0;
    const char* dot = std::find(buf, res.ptr, '.');
    return dot == res.ptr ? 0 : static_cast<int>(res.ptr - dot - 1);
}

// Exact decimal expansion of |v| (finite) as digits: the integer digits
// ("0" when below 1) followed by every decimal the double holds.
// Returns the digit count; *intDigits gets how many of them are integer digits.
// A double m * 2^e with e < 0 has exactly -e decimals, so a fixed text with
// that precision is exact.
constexpr std::size_t kMaxExpansion = 1200; // 309 integer digits or 1074 decimals at most

std::size_t exactDigits(double v, char* digits, int* intDigits) {
    v = std::fabs(v);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
    int exp2;
    if (biased == 0) {
        exp2 = -1074;
    } else {
        mant |= std::uint64_t{1} << 52;
        exp2 = biased - 1075;
    }
    int precision = 0;
    if (mant != 0 && exp2 < 0) {
        const int tz = std::countr_zero(mant);
        precision = std::max(0, -(exp2 + tz));
    }
    char buf[kMaxExpansion + 8];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    std::size_t n = 0;
    int ints = 0;
    bool inFraction = false;
    for (const char* p = buf; p < res.ptr; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        digits[n++] = *p;
        if (!inFraction) ++ints;
    }
    *intDigits = ints;
    return n;
}

void fillStars(char* out, int width) {
    std::memset(out, '*', static_cast<std::size_t>(std::max(width, 0)));
}

// Fixed-width number text into out (exactly width characters).
void strInto(double value, int width, int decs, char* out) {
    if (width <= 0) return;
    if (decs < 0) decs = 0;
    const int intPositions = decs > 0 ? width - decs - 1 : width;
    if (intPositions < 0 || !std::isfinite(value)) {
        fillStars(out, width);
        return;
    }

    char digits[kMaxExpansion + 8];
    int intDigits = 0;
    const std::size_t count = exactDigits(value, digits, &intDigits);
    const bool negative = std::signbit(value);

    // Index of the last digit shown: the last decimal, or the sixteenth
    // significant digit when that comes earlier.
    std::size_t first = 0; // first significant digit
    while (first < count && digits[first] == '0') ++first;
    const long lastPlace = static_cast<long>(intDigits) + decs - 1;
    long last = lastPlace;
    const bool hasSignificant = first < count;
    if (hasSignificant && last > static_cast<long>(first) + 15)
        last = static_cast<long>(first) + 15;

    auto digitAt = [&](long i) -> int {
        return (i >= 0 && i < static_cast<long>(count)) ? digits[i] - '0' : 0;
    };

    // Shown digits, most significant first, with room for a carry.
    char shown[kMaxExpansion + 40];
    const long shownLen = lastPlace + 1; // intDigits + decs
    if (shownLen + 1 > static_cast<long>(sizeof shown)) {
        fillStars(out, width);
        return;
    }
    shown[0] = '0'; // carry digit
    for (long i = 0; i < shownLen; ++i)
        shown[i + 1] = static_cast<char>('0' + (i <= last ? digitAt(i) : 0));

    if (hasSignificant) {
        const int next = digitAt(last + 1);
        bool up = next >= 5;
        const long seventeenth = static_cast<long>(first) + 16;
        if (next == 4 && last + 1 < seventeenth) {
            // A 4 followed by nines up to the seventeenth significant digit
            // (the last of them 2 or more) is a half whose double fell just
            // below it: it rounds up like a 5. A 4 that is itself the
            // seventeenth digit says nothing of a half and rounds down.
            up = true;
            for (long i = last + 2; i <= seventeenth; ++i) {
                const int dg = digitAt(i);
                if (i == seventeenth ? dg < 2 : dg != 9) {
                    up = false;
                    break;
                }
            }
        }
        if (up) {
            long i = last + 1; // position in shown[] of the last shown digit
            while (true) {
                if (shown[i] == '9') {
                    shown[i] = '0';
                    --i;
                } else {
                    ++shown[i];
                    break;
                }
            }
        }
    }

    // Integer digits without leading zeros (one 0 when below 1).
    const long intEnd = intDigits + 1; // shown[1 .. intDigits] plus the carry at 0
    long intStart = 0;
    while (intStart < intEnd - 1 && shown[intStart] == '0') ++intStart;
    long intLen = intEnd - intStart;
    bool allZero = true;
    for (long i = 0; i <= shownLen; ++i)
        if (shown[i] != '0') {
            allZero = false;
            break;
        }
    // A value that rounds to zero shows no sign.
    const bool showSign = negative && !allZero;
    if (intPositions == 0 && intLen == 1 && shown[intStart] == '0' && !showSign)
        intLen = 0; // no place for the leading 0
    if (intLen + (showSign ? 1 : 0) > intPositions) {
        fillStars(out, width);
        return;
    }
    char* p = out;
    const long blanks = intPositions - intLen - (showSign ? 1 : 0);
    std::memset(p, ' ', static_cast<std::size_t>(blanks));
    p += blanks;
    if (showSign) *p++ = '-';
    std::memcpy(p, shown + intEnd - intLen, static_cast<std::size_t>(intLen));
    p += intLen;
    if (decs > 0) {
        *p++ = '.';
        std::memcpy(p, shown + intEnd, static_cast<std::size_t>(decs));
    }
}

bool isDigitPosition(char c) {
    return c == '9' || c == '#' || c == '$' || c == '*';
}

struct PictureShape {
    int ints = 0;
    int decs = 0;
    std::size_t point = std::string_view::npos; // index of the decimal point
};

PictureShape shapeOf(std::string_view picture) {
    PictureShape s;
    bool seenDigit = false;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const char c = picture[i];
        if (isDigitPosition(c)) {
            seenDigit = true;
            if (s.point == std::string_view::npos)
                ++s.ints;
            else
                ++s.decs;
        } else if (c == '.' && seenDigit && s.point == std::string_view::npos) {
            s.point = i;
        }
    }
    return s;
}

} // namespace

Number::Number(double v) : mValue(v), mInts(10), mDecs(shortestDecimals(v)) {}

Number Number::lit(std::string_view text) {
    const Number n = VAL(text);
    return Number(n.value(), 10, n.decs());
}

Number Number::field(double v, int width, int decs) {
    return Number(v, decs > 0 ? width - decs - 1 : width, decs);
}

int resultInts(double v) {
    return (v > 9999999999.0 || v < -999999999.0) ? 20 : 10;
}

Number operator+(Number a, Number b) {
    const double r = a.value() + b.value();
    return Number(r, resultInts(r), std::max(a.decs(), b.decs()));
}

Number operator-(Number a, Number b) {
    const double r = a.value() - b.value();
    return Number(r, resultInts(r), std::max(a.decs(), b.decs()));
}

Number operator*(Number a, Number b) {
    const double r = a.value() * b.value();
    return Number(r, resultInts(r), a.decs() + b.decs());
}

Number operator/(Number a, Number b) {
    // Dividing by zero gives 0, with no message.
    const double r = b.value() == 0.0 ? 0.0 : a.value() / b.value();
    return Number(r, resultInts(r), 2);
}

Number operator-(Number a) {
    return Number(-a.value(), a.ints(), a.decs());
}

Number ROUND(Number value, int n) {
    const double x = value.value();
    const int decs = std::max(n, 0);
    if (x == 0.0) return Number(0.0, resultInts(0.0), decs);
    if (n == 0 && value.decs() == 0 && std::trunc(x) == x) return value;
    // Beyond 22 places 10^n is no longer exact, and no double has a digit to
    // round there.
    if (!std::isfinite(x) || n > 22) return Number(x, resultInts(x), decs);
    if (n < -300) return Number(0.0, resultInts(0.0), 0);

    // 10^|n| is exact as a double up to 10^22.
    double scale = 1.0;
    for (int i = 0; i < (n < 0 ? -n : n); ++i) scale *= 10.0;

    // The two products in extended precision, stored as a double.
    long double wide = static_cast<long double>(x);
    wide = n >= 0 ? wide * static_cast<long double>(scale) : wide / static_cast<long double>(scale);
    wide = wide * 10.0L;
    double y = static_cast<double>(wide);
    y = x < 0.0 ? y - 5.0 : y + 5.0;
    y = y / 10.0;
    y = y * (1.0 + 0x1p-52);
    y = std::trunc(y);
    double r = n >= 0 ? y / scale : y * scale;
    r += 0.0; // no negative zero
    return Number(r, resultInts(r), decs);
}

Number INT(Number value) {
    const double r = std::trunc(value.value()) + 0.0;
    return Number(r, resultInts(r), 0);
}

std::string STR(double value, int width, int decs) {
    std::string s(static_cast<std::size_t>(std::max(width, 0)), ' ');
    strInto(value, width, decs, s.data());
    return s;
}

std::string STR(Number value) {
    return STR(value.value(), value.width(), value.decs());
}

std::string STRZERO(double value, int width, int decs) {
    std::string s = STR(value, width, decs);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') s[i++] = '0';
    // A negative value keeps its sign in front of the zeros ("-005").
    if (i < s.size() && s[i] == '-' && i > 0) {
        s[i] = '0';
        s[0] = '-';
    }
    return s;
}

std::size_t transformInto(double value, std::string_view picture, char* out) {
    const std::size_t size = picture.size();
    if (size == 0) return 0;
    const PictureShape shape = shapeOf(picture);
    const int width = shape.decs > 0 ? shape.ints + 1 + shape.decs : shape.ints;

    // The number text goes to the right end of out; the walk writes at or
    // before the cursor, so it never overwrites a character still to be taken.
    char* text = out + (size - static_cast<std::size_t>(width));
    if (width > 0) strInto(value, width, shape.decs, text);

    std::size_t cur = 0;                            // cursor on the number text
    char taken = '\0';                              // the last character taken from the text
    std::size_t lastShown = std::string_view::npos; // out index of the last digit position
    bool seenDigit = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = picture[i];
        if (isDigitPosition(c)) {
            taken = text[cur++];
            char shown = taken;
            if (taken == ' ' && (c == '$' || c == '*')) shown = c;
            out[i] = shown;
            lastShown = i;
            seenDigit = true;
        } else if (i == shape.point) {
            out[i] = '.';
            ++cur;
            taken = '.';
        } else if (c == ',' && seenDigit) {
            if (taken >= '0' && taken <= '9') {
                out[i] = ',';
            } else if (taken == '*') {
                out[i] = '*';
            } else if (lastShown == i - 1 && out[i - 1] == '-') {
                // The sign moves onto the separator's place.
                out[i] = '-';
                out[i - 1] = ' ';
            } else {
                out[i] = ' ';
            }
        } else {
            out[i] = c;
        }
    }
    return size;
}

std::string TRANSFORM(double value, std::string_view picture) {
    std::string s(picture.size(), ' ');
    transformInto(value, picture, s.data());
    return s;
}

int pictureDecimals(std::string_view picture) {
    return shapeOf(picture).decs;
}

Number readWithPicture(std::string_view text, std::string_view picture) {
    const PictureShape shape = shapeOf(picture);
    std::string kept;
    kept.reserve(text.size());
    bool seenDigit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char p = i < picture.size() ? picture[i] : '9';
        if (i == shape.point) {
            kept.push_back('.');
        } else if (isDigitPosition(p)) {
            seenDigit = true;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') kept.push_back(c);
        } else if (c == '-' && p == ',' && seenDigit) {
            kept.push_back(c);
        }
    }
    const Number n = VAL(kept);
    return Number(n.value(), resultInts(n.value()), shape.decs);
}

Number VAL(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    int intCount = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++intCount;
    }
    int decs = 0;
    std::size_t end = i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++decs;
        }
        if (decs > 0) end = i;
    }
    double v = 0.0;
    if (intCount + decs > 0) {
        // from_chars wants a digit before the point: read "0" + ".5" when needed.
        char buf[512];
        std::string_view digits = text.substr(start, end - start);
        const char* first = digits.data();
        const char* last = digits.data() + digits.size();
        if (intCount == 0 && digits.size() + 1 < sizeof buf) {
            buf[0] = '0';
            std::memcpy(buf + 1, digits.data(), digits.size());
            first = buf;
            last = buf + digits.size() + 1;
        }
        std::from_chars(first, last, v, std::chars_format::fixed);
    }
    if (negative) v = -v;
    v += 0.0;
    return Number(v, resultInts(v), decs);
}

} // namespace format
