#pragma once
// The month labels of the late-payment and appraisal printouts: which month the update
// reaches and which it starts from, in words ("Abril 2010").
#include "platform/format/date.h"

#include <string>

namespace payments {

// "Enero" .. "Diciembre", one blank and the year in four digits; empty for an empty date.
std::string monthLabel(int month, int year);

// The last month completed between two dates: the end date's own month when its day is
// not less than the start date's day, else the month before it.
std::string recentMonthLabel(format::Date start, format::Date end);

// The month the update starts from: the start date's month; with the 1990 rule (late
// payments) a start before 1990 gives "Diciembre 1989", where the index series begins.
std::string oldMonthLabel(format::Date start, bool from1990);

} // namespace payments
