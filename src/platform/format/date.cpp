/*
 * Converts between calendar dates and Julian day numbers and reads and writes the xBase date
 * texts. fromYMD checks a date and turns it into a day number, and fromJulian turns a day number
 * back into year, month and day for the accessors, DTOC and DTOS. CTOD and STOD parse text through
 * fromYMD. The empty date (day number 0) gives blanks or zeros.
 */
#include "platform/format/date.h"

#include <ctime>

namespace format {

namespace {

bool leapYear(int y) {
    // Gregorian rule: 2000 is a leap year and 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1..12, and fromYMD checks the month before it calls this.
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

struct Ymd {
    int y = 0;
    int m = 0;
    int d = 0;
};

// Gregorian calendar date of a Julian day number (Fliegel and Van Flandern).
Ymd fromJulian(std::int32_t jd) {
    long l = static_cast<long>(jd) + 68569;
    const long n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const long i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const long j = 80 * l / 2447;
    const long d = l - 2447 * j / 80;
    l = j / 11;
    const long m = j + 2 - 12 * l;
    const long y = 100 * (n - 49) + i + l;
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

void put2(char* p, int v) {
    // Only the last two digits are written, so put4 of 2024 writes 20 and then 24.
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
}

void put4(char* p, int v) {
    put2(p, v / 100);
    put2(p + 2, v % 100);
}

} // namespace

Date Date::fromYMD(int year, int month, int day) {
    // Impossible dates such as 31/04 or 29/02/1900 give the empty date and never reach the
    // formula.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month))
        return Date();
    // Months count from March (a = 1 for January and February, which belong to the year before),
    // so the leap day falls last. For 1 January 2000, a = 1, y = 6799, m = 10 and jd = 2451545.
    const long a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    const long jd = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    return fromDayNumber(static_cast<std::int32_t>(jd));
}

int Date::year() const {
    // Each accessor converts the whole day number again. The empty date answers 0 without
    // converting.
    return empty() ? 0 : fromJulian(mDay).y;
}

int Date::month() const {
    return empty() ? 0 : fromJulian(mDay).m;
}

int Date::day() const {
    return empty() ? 0 : fromJulian(mDay).d;
}

Date Date::addDays(std::int32_t days) const {
    return empty() ? Date() : fromDayNumber(mDay + days);
}

std::string DTOC(Date d) {
    // The blanks keep the slashes, so the text is as wide as a real date.
    if (d.empty()) return "  /  /    ";
    const Ymd v = fromJulian(d.dayNumber());
    std::string s = "dd/mm/yyyy";
    put2(s.data(), v.d);
    put2(s.data() + 3, v.m);
    put4(s.data() + 6, v.y);
    return s;
}

std::string DTOS(Date d) {
    if (d.empty()) return std::string(8, ' ');
    const Ymd v = fromJulian(d.dayNumber());
    std::string s(8, '0');
    put4(s.data(), v.y);
    put2(s.data() + 4, v.m);
    put2(s.data() + 6, v.d);
    return s;
}

Date CTOD(std::string_view text) {
    // Day, month and year are runs of digits in that order, separated by any
    // other characters; a year of one or two digits is in the 1900s.
    int parts[3] = {0, 0, 0};
    int lengths[3] = {0, 0, 0};
    int k = 0;
    std::size_t i = 0;
    while (k < 3) {
        while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
        if (i >= text.size()) break;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Digits past the fifth no longer change the value but still count toward the length,
            // so the check below refuses the run.
            if (lengths[k] < 5) parts[k] = parts[k] * 10 + (text[i] - '0');
            ++lengths[k];
            ++i;
        }
        ++k;
    }
    // "5/3/24" reads as 5 March 1924. A missing part, a three-digit day or month, or a five-digit
    // year gives the empty date.
    if (k < 3 || lengths[0] > 2 || lengths[1] > 2 || lengths[2] > 4) return Date();
    int year = parts[2];
    if (lengths[2] <= 2) year += 1900;
    return Date::fromYMD(year, parts[1], parts[0]);
}

Date STOD(std::string_view text) {
    // Blanks or any other non-digit in the first eight characters give the empty date. "20240315"
    // gives 15 March 2024.
    if (text.size() < 8) return Date();
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9') return Date();
        v[i] = text[i] - '0';
    }
    const int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int month = v[4] * 10 + v[5];
    const int day = v[6] * 10 + v[7];
    return Date::fromYMD(year, month, day);
}

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own tm instead of a shared static one.
    localtime_r(&now, &local);
    return Date::fromYMD(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Number YEAR(Date d) {
    return Number(d.year(), 5, 0);
}

Number MONTH(Date d) {
    return Number(d.month(), 3, 0);
}

Number DAY(Date d) {
    return Number(d.day(), 3, 0);
}

} // namespace format
