#pragma once
// Calendar dates as day numbers, with an empty date that has no value.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/format/number.h"

namespace format {

class Date {
public:
    constexpr Date() = default;                        // the empty date
    static Date fromYMD(int year, int month, int day); // empty when invalid
    static constexpr Date fromDayNumber(std::int32_t n) {
        Date d;
        d.mDay = n;
        return d;
    }

    constexpr bool empty() const { return mDay == 0; }
    // Julian day number (0 for the empty date).
    constexpr std::int32_t dayNumber() const { return mDay; }
    int year() const;  // 0 for the empty date
    int month() const; // 1..12, 0 for the empty date
    int day() const;   // 1..31, 0 for the empty date

    // Day arithmetic: empty dates stay empty when days are added.
    Date addDays(std::int32_t days) const;
    friend constexpr std::int32_t operator-(Date a, Date b) { return a.mDay - b.mDay; }
    friend constexpr bool operator==(Date a, Date b) { return a.mDay == b.mDay; }
    friend constexpr auto operator<=>(Date a, Date b) { return a.mDay <=> b.mDay; }

private:
    std::int32_t mDay = 0;
};

// "dd/mm/yyyy"; the empty date gives "  /  /    ".
std::string DTOC(Date d);
// Key date text "yyyymmdd"; eight blanks for the empty date.
std::string DTOS(Date d);
// Reads "dd/mm/yyyy" (two-digit years as 19xx); no valid date gives the empty date.
Date CTOD(std::string_view text);
// Reads the key date text "yyyymmdd" (as stored in a table); blanks give the empty date.
Date STOD(std::string_view text);
// Today's date of the machine's clock.
Date today();
// Year (5 integer places), month and day (3 each) of a date as numbers; 0 for the empty date.
Number YEAR(Date d);
Number MONTH(Date d);
Number DAY(Date d);

} // namespace format
