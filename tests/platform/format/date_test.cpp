/*
 * Checks the Date type: day numbers, calendar parts and day arithmetic, and the empty date that
 * the default constructor and every invalid input give. The texts are the DD/MM/YYYY form, read by
 * CTOD, and the YYYYMMDD key form, read by STOD; both are checked to read back every day of two
 * centuries. The empty date has zero parts, stays empty after adding days, formats as blanks in
 * the same width and sorts before a real date.
 */
#include "platform/format/date.h"

#include <gtest/gtest.h>

#include <string>

using namespace format;

TEST(Date, DayNumbersAndParts) {
    const Date d = Date::fromYMD(2012, 3, 15);
    EXPECT_EQ(Date::fromYMD(2000, 1, 1).dayNumber(), 2451545); // Julian day number
    EXPECT_EQ(d.year(), 2012);
    EXPECT_EQ(d.month(), 3);
    EXPECT_EQ(d.day(), 15);
    // 2012 is a leap year, so the difference of the two first days is February's 29 days.
    EXPECT_EQ(Date::fromYMD(2012, 3, 1) - Date::fromYMD(2012, 2, 1), 29);
    EXPECT_EQ(Date::fromYMD(2012, 12, 31).addDays(1), Date::fromYMD(2013, 1, 1));
    EXPECT_LT(Date::fromYMD(2011, 12, 31), Date::fromYMD(2012, 1, 1));

    const Date empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(empty.addDays(30).empty());
    EXPECT_EQ(empty.year(), 0);
    EXPECT_EQ(empty.month(), 0);
    EXPECT_EQ(empty.day(), 0);
    EXPECT_LT(empty, d);
}

TEST(Date, InvalidCalendarDatesAreEmpty) {
    EXPECT_FALSE(Date::fromYMD(2012, 2, 29).empty());
    EXPECT_TRUE(Date::fromYMD(2013, 2, 29).empty());
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 does.
    EXPECT_TRUE(Date::fromYMD(1900, 2, 29).empty());
    EXPECT_FALSE(Date::fromYMD(2000, 2, 29).empty());
    EXPECT_TRUE(Date::fromYMD(2012, 4, 31).empty());
    EXPECT_TRUE(Date::fromYMD(2012, 13, 1).empty());
    EXPECT_TRUE(Date::fromYMD(2012, 0, 1).empty());
    EXPECT_TRUE(Date::fromYMD(2012, 1, 0).empty());
}

TEST(Date, Texts) {
    const Date d = Date::fromYMD(2012, 3, 15);
    EXPECT_EQ(DTOC(d), "15/03/2012");
    EXPECT_EQ(DTOS(d), "20120315");
    EXPECT_EQ(DTOC(Date::fromYMD(1999, 1, 2)), "02/01/1999");
    EXPECT_EQ(DTOC(Date()), "  /  /    ");
    EXPECT_EQ(DTOS(Date()), "        ");
    EXPECT_EQ(YEAR(d).value(), 2012);
    EXPECT_EQ(MONTH(d).value(), 3);
    EXPECT_EQ(DAY(d).value(), 15);
    EXPECT_EQ(YEAR(Date()).value(), 0);
}

// Every day of two centuries reads back from both of its texts, and the key
// texts sort as the dates do.
TEST(Date, TextsReadBackEveryDay) {
    const Date first = Date::fromYMD(1900, 1, 1);
    const Date last = Date::fromYMD(2099, 12, 31);
    std::string previousKey;
    // About 73,000 days; ASSERT stops at the first failing day. previousKey starts empty, and the
    // empty string sorts before any key, so the first comparison always holds.
    for (Date d = first; d <= last; d = d.addDays(1)) {
        const std::string key = DTOS(d);
        ASSERT_EQ(STOD(key), d) << key;
        ASSERT_EQ(CTOD(DTOC(d)), d) << DTOC(d);
        ASSERT_LT(previousKey, key);
        previousKey = key;
    }
}

TEST(Date, Reading) {
    struct Case {
        const char* text;
        Date expected;
    };
    // Two-digit years read as 19xx ("15/03/12" gives 1912), one-digit and blank-padded fields are
    // accepted, and a wrong field count, field width or range gives the empty date.
    const Case cases[] = {
        {"15/03/2012", Date::fromYMD(2012, 3, 15)},
        {"15/03/12", Date::fromYMD(1912, 3, 15)},
        {"15/03/99", Date::fromYMD(1999, 3, 15)},
        {"1/1/12", Date::fromYMD(1912, 1, 1)},
        {"29/02/2012", Date::fromYMD(2012, 2, 29)},
        {" 5/ 7/2010", Date::fromYMD(2010, 7, 5)},
        // No valid date: the empty date.
        {"31/02/2012", Date()},
        {"29/02/2013", Date()},
        {"", Date()},
        {"ab/cd/efgh", Date()},
        {"  /  /    ", Date()},
        {"00/01/2012", Date()},
        {"32/01/2012", Date()},
        {"15/13/2012", Date()},
        {"15/03", Date()},
        {"15032012", Date()},
        {"150/03/2012", Date()},
        {"15/03/20122", Date()},
        {"99999999999999999999/1/2012", Date()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(CTOD(c.text), c.expected);
    }
}

TEST(Date, ReadingKeyTexts) {
    EXPECT_EQ(STOD("20120315"), Date::fromYMD(2012, 3, 15));
    EXPECT_TRUE(STOD("        ").empty());
    EXPECT_TRUE(STOD("").empty());
    // A key needs exactly eight digits: seven digits, separators or an impossible day make it
    // empty.
    EXPECT_TRUE(STOD("2012031").empty());
    EXPECT_TRUE(STOD("20120230").empty());
    EXPECT_TRUE(STOD("2012-3-1").empty());
    EXPECT_TRUE(STOD("00000000").empty());
}

TEST(Date, Today) {
    const Date t = today();
    EXPECT_FALSE(t.empty());
    // today() reads the system clock, so only a real date at or after a lower bound can be
    // checked.
    EXPECT_GE(t.year(), 2024);
}
