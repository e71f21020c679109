/*
 * Turns dates into month-and-year words for the printouts. recentMonthLabel picks the last
 * completed month and oldMonthLabel the starting month; both give an empty string for an empty
 * date.
 */
#include "payments/monthlabels.h"

#include "platform/format/months.h"

namespace payments {

std::string monthLabel(int month, int year) {
    if (month < 1 || month > 12) return {};
    return std::string(format::monthName(month)) + " " +
           format::STRZERO(year, 4);
}

std::string recentMonthLabel(format::Date start, format::Date end) {
    if (start.empty() || end.empty()) return {};
    // Example: a start on the 15th with an end on 10 April gives March, an end on the 20th gives
    // April, and an end on 10 January gives December of the year before.
    if (end.day() >= start.day()) return monthLabel(end.month(), end.year());
    if (end.month() == 1) return monthLabel(12, end.year() - 1);
    return monthLabel(end.month() - 1, end.year());
}

std::string oldMonthLabel(format::Date start, bool from1990) {
    if (start.empty()) return {};
    if (from1990 && start.year() < 1990) return monthLabel(12, 1989);
    return monthLabel(start.month(), start.year());
}

} // namespace payments
