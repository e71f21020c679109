#include "platform/format/date.h"

#include <gtest/gtest.h>

using namespace format;

TEST(Date, Texts)
{
    const Date d = Date::fromYMD(2012, 3, 15);
    EXPECT_EQ(DTOC(d), "15/03/2012");
    EXPECT_EQ(DTOS(d), "20120315");
    EXPECT_EQ(DTOC(Date()), "  /  /    ");
    EXPECT_EQ(DTOS(Date()), "        ");
    EXPECT_EQ(CTOD("15/03/2012"), d);
    EXPECT_EQ(STOD("20120315"), d);
    EXPECT_EQ(d.year(), 2012);
    EXPECT_EQ(d.month(), 3);
    EXPECT_EQ(d.day(), 15);
}

TEST(Date, BadInput)
{
    EXPECT_TRUE(CTOD("31/02/2012").empty());
    EXPECT_TRUE(CTOD("").empty());
    EXPECT_TRUE(CTOD("ab/cd/efgh").empty());
    EXPECT_EQ(CTOD("1/1/12"), Date::fromYMD(1912, 1, 1));
}
