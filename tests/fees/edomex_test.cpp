// The Estado de México notary-fee engine at a minimum wage of 56.70.
#include "fees/edomex.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fees::EdoMexValues;
using fees::Number;

// The wage every expected fee is worked at; 1 VSM is 56.70, so 20 VSM is 1,134.00.
const Number W = Number::lit("56.70");

Number M(double v) {
    return Number(v, 10, 2);
}
// Whole counts such as pages, powers, sheets, units and signatures.
Number Q(int v) {
    return Number(v);
}

// One article per case: set ticks boxes or enters amounts on a fresh EdoMexValues, and fee is the
// expected result for that article number.
struct Case {
    const char* why;
    std::function<void(EdoMexValues&)> set;
    int article;
    double fee;
};

// Each article's rules at its edges, with VSM counts traced at 56.70. Article 2 climbs 20, 21, 25,
// 27, 30, 33, 37 and 39 VSM as the amount passes 20,150, 30,225, 40,300, 50,375, 60,450, 80,600
// and 100,750. Article 6 charges 10, 14, then 15 VSM up to 201,500 and adds 1 VSM for each 61,803
// (1,090 VSM) of excess. Articles 1, 7 and 9 follow the ownership tariff, where 8,060 gives 18 VSM
// and 8,060.01 gives 36. Article 10 is 40 VSM up to 56,700 (1,000 VSM), even at 0.50, and 80
// beyond.
TEST(EdoMexTest, ArticleRules) {
    const Case cases[] = {
        {"1: ownership tariff", [](EdoMexValues& v) { v.WNMONTOART1 = M(8060); }, 1, 1020.60},
        {"1: 0.50 is below the first bracket", [](EdoMexValues& v) { v.WNMONTOART1 = M(0.5); }, 1,
         0},
        {"2: 20,150.00 is 20 VSM", [](EdoMexValues& v) { v.WNMONTOART2 = M(20150); }, 2, 1134.00},
        {"2: 20,150.01 is 21", [](EdoMexValues& v) { v.WNMONTOART2 = M(20150.01); }, 2, 1190.70},
        {"2: 30,225.00", [](EdoMexValues& v) { v.WNMONTOART2 = M(30225); }, 2, 1190.70},
        {"2: 30,225.01 is 25", [](EdoMexValues& v) { v.WNMONTOART2 = M(30225.01); }, 2, 1417.50},
        {"2: 40,300.00", [](EdoMexValues& v) { v.WNMONTOART2 = M(40300); }, 2, 1417.50},
        {"2: 40,300.01 is 27", [](EdoMexValues& v) { v.WNMONTOART2 = M(40300.01); }, 2, 1530.90},
        {"2: 50,375.00", [](EdoMexValues& v) { v.WNMONTOART2 = M(50375); }, 2, 1530.90},
        {"2: 50,375.01 is 30", [](EdoMexValues& v) { v.WNMONTOART2 = M(50375.01); }, 2, 1701.00},
        {"2: 60,450.00", [](EdoMexValues& v) { v.WNMONTOART2 = M(60450); }, 2, 1701.00},
        {"2: 60,450.01 is 33", [](EdoMexValues& v) { v.WNMONTOART2 = M(60450.01); }, 2, 1871.10},
        {"2: 80,600.00", [](EdoMexValues& v) { v.WNMONTOART2 = M(80600); }, 2, 1871.10},
        {"2: 80,600.01 is 37", [](EdoMexValues& v) { v.WNMONTOART2 = M(80600.01); }, 2, 2097.90},
        {"2: 100,750.00", [](EdoMexValues& v) { v.WNMONTOART2 = M(100750); }, 2, 2097.90},
        {"2: 100,750.01 is 39", [](EdoMexValues& v) { v.WNMONTOART2 = M(100750.01); }, 2, 2211.30},
        {"2: 0.50", [](EdoMexValues& v) { v.WNMONTOART2 = M(0.5); }, 2, 0},
        {"3", [](EdoMexValues& v) { v.WLART3 = true; }, 3, 1134.00},
        {"4", [](EdoMexValues& v) { v.WLART4 = true; }, 4, 1984.50},
        {"5", [](EdoMexValues& v) { v.WLART5 = true; }, 5, 396.90},
        {"6: 73,547.50 is 10 VSM", [](EdoMexValues& v) { v.WNMONTOART6 = M(73547.50); }, 6, 567.00},
        {"6: 73,547.51 is 14", [](EdoMexValues& v) { v.WNMONTOART6 = M(73547.51); }, 6, 793.80},
        {"6: 130,975.00", [](EdoMexValues& v) { v.WNMONTOART6 = M(130975); }, 6, 793.80},
        {"6: 130,975.01 is 15", [](EdoMexValues& v) { v.WNMONTOART6 = M(130975.01); }, 6, 850.50},
        {"6: 201,500.00", [](EdoMexValues& v) { v.WNMONTOART6 = M(201500); }, 6, 850.50},
        {"6: 201,500.01, no excess yet", [](EdoMexValues& v) { v.WNMONTOART6 = M(201500.01); }, 6,
         850.50},
        {"6: 1,090 VSM of excess earn 1 VSM",
         [](EdoMexValues& v) { v.WNMONTOART6 = M(201500.01 + 61803); }, 6, 907.20},
        {"6: 100,000 with 25 units: 14 + 80 + 15 VSM",
         [](EdoMexValues& v) {
             // 25 units on 100,000 add 95 VSM to the 14 of the amount: 109 VSM = 6,180.30.
             v.WNMONTOART6 = M(100000);
             v.WNUNIDART6 = Q(25);
         },
         6, 6180.30},
        {"6: 20 units: + 80 VSM",
         [](EdoMexValues& v) {
             // 20 units add 80 VSM: 14 + 80 = 94 VSM = 5,329.80.
             v.WNMONTOART6 = M(100000);
             v.WNUNIDART6 = Q(20);
         },
         6, 5329.80},
        {"6: units without an amount", [](EdoMexValues& v) { v.WNUNIDART6 = Q(25); }, 6, 0},
        {"7: ownership tariff", [](EdoMexValues& v) { v.WNMONTOART7 = M(8060.01); }, 7, 2041.20},
        {"8: public will", [](EdoMexValues& v) { v.WLART8 = true; }, 8, 1134.00},
        {"8: simplified, outside the office: 20 VSM",
         [](EdoMexValues& v) { v.WLART8 = v.WLSIMPLART8 = v.WLFUERAART8 = true; }, 8, 1134.00},
        {"8: outside: 40 VSM", [](EdoMexValues& v) { v.WLART8 = v.WLFUERAART8 = true; }, 8,
         2268.00},
        {"8: sub-boxes without the article",
         [](EdoMexValues& v) { v.WLSIMPLART8 = v.WLFUERAART8 = true; }, 8, 0},
        {"9: start of the succession", [](EdoMexValues& v) { v.WLART9 = v.WLINICIOART9 = true; }, 9,
         1644.30},
        {"9: by the ownership tariff",
         [](EdoMexValues& v) {
             // Article 9 with an amount and no start box uses the ownership tariff: 8,060 is 18
             // VSM = 1,020.60. With the start box it is 29 VSM = 1,644.30 instead.
             v.WLART9 = true;
             v.WNMONTOART9 = M(8060);
         },
         9, 1020.60},
        {"9: ticked with amount 0", [](EdoMexValues& v) { v.WLART9 = true; }, 9, 0},
        {"9: amount without the article", [](EdoMexValues& v) { v.WNMONTOART9 = M(8060); }, 9, 0},
        {"10: B(1000) is 40 VSM", [](EdoMexValues& v) { v.WNMONTOART10 = M(56700); }, 10, 2268.00},
        {"10: one centavo more, 80", [](EdoMexValues& v) { v.WNMONTOART10 = M(56700.01); }, 10,
         4536.00},
        {"10: 0.50", [](EdoMexValues& v) { v.WNMONTOART10 = M(0.5); }, 10, 2268.00},
        {"11: one started block", [](EdoMexValues& v) { v.WNMONTOART11 = M(200000); }, 11, 6010.20},
        {"11: 150,000.01", [](EdoMexValues& v) { v.WNMONTOART11 = M(150000.01); }, 11, 5670.00},
        {"11: 0.50", [](EdoMexValues& v) { v.WNMONTOART11 = M(0.5); }, 11, 0},
        {"12: commercial company at 75 %",
         [](EdoMexValues& v) {
             // The commercial figure matches 75 % of article 11's tariff on the same amount:
             // 6,010.20 × 0.75 = 4,507.65. The civil figures match 75 % of article 10: 80 VSM
             // gives 3,402.00 and 40 VSM gives 1,701.00.
             v.WNMONTOART12 = M(200000);
             v.WLSOCMERC12 = true;
         },
         12, 4507.65},
        {"12: civil company at 75 %", [](EdoMexValues& v) { v.WNMONTOART12 = M(200000); }, 12,
         3402.00},
        {"12: civil up to B(1000)", [](EdoMexValues& v) { v.WNMONTOART12 = M(0.5); }, 12, 1701.00},
        {"12: commercial 0.50",
         [](EdoMexValues& v) {
             // Commercial at 0.50 is 0, as article 11 is at 0.50, while the civil case at 0.50
             // still charges 1,701.00.
             v.WNMONTOART12 = M(0.5);
             v.WLSOCMERC12 = true;
         },
         12, 0},
        {"13: 8 pages", [](EdoMexValues& v) { v.WNPAGART13 = Q(8); }, 13, 1134.00},
        {"13: 10 pages, + 4 VSM", [](EdoMexValues& v) { v.WNPAGART13 = Q(10); }, 13, 1360.80},
        {"14", [](EdoMexValues& v) { v.WLART14 = true; }, 14, 4252.50},
        {"15: legal person, 3 powers: 18 + 2 × 9",
         [](EdoMexValues& v) {
             // A legal person is charged 18 VSM and 9 VSM for each of the two further powers: 36
             // VSM = 2,041.20. A natural person with one power is charged 9.8 VSM = 555.66.
             v.WLPMART15 = true;
             v.WNPODERESART15 = Q(3);
         },
         15, 2041.20},
        {"15: natural person, 3 powers: 9.8 VSM + 3 × 56.70",
         [](EdoMexValues& v) { v.WNPODERESART15 = Q(3); }, 15, 725.76},
        {"15: natural person, 1 power", [](EdoMexValues& v) { v.WNPODERESART15 = Q(1); }, 15,
         555.66},
        {"16: document, 3 sheets", [](EdoMexValues& v) { v.WNNUMHOJASART16 = Q(3); }, 16, 170.10},
        {"16: document, 5 sheets: 3 VSM + 2 × 8.51",
         [](EdoMexValues& v) { v.WNNUMHOJASART16 = Q(5); }, 16, 187.12},
        {"16: parish record, 5 sheets",
         [](EdoMexValues& v) {
             // Document type 2 charges 50 VSM = 2,835.00 for 5 sheets. A plain document at 5
             // sheets is 3 VSM plus 0.15 VSM per sheet past 3, each rounded to 8.51: 187.12.
             v.WNTDOCTOART16 = Q(2);
             v.WNNUMHOJASART16 = Q(5);
         },
         16, 2835.00},
        {"16: without value, whatever the sheets",
         [](EdoMexValues& v) {
             // The without-value box holds the fee at 3 VSM = 170.10 even with 9 sheets.
             v.WLSINVALORART16 = true;
             v.WNNUMHOJASART16 = Q(9);
         },
         16, 170.10},
        {"17: natural person, 1 signature", [](EdoMexValues& v) { v.WNFIRMASART17 = Q(1); }, 17,
         283.50},
        {"17: natural person, 4 signatures", [](EdoMexValues& v) { v.WNFIRMASART17 = Q(4); }, 17,
         453.60},
        {"17: legal person, whatever the signatures", [](EdoMexValues& v) { v.WLPMART17 = true; },
         17, 567.00},
        {"18: 3 pages", [](EdoMexValues& v) { v.WNPAGART18 = Q(3); }, 18, 170.10},
        {"19", [](EdoMexValues& v) { v.WLART19 = true; }, 19, 170.10},
        {"20", [](EdoMexValues& v) { v.WLART20 = true; }, 20, 396.90},
        {"21", [](EdoMexValues& v) { v.WLART21 = true; }, 21, 226.80},
        {"21: social-interest housing",
         [](EdoMexValues& v) { v.WLART21 = v.WLINTERESART21 = true; }, 21, 113.40},
        {"21: housing box alone", [](EdoMexValues& v) { v.WLINTERESART21 = true; }, 21, 0},
    };
    // Each case starts from default values, so a fee on any other article would show in the total.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EdoMexValues v;
        c.set(v);
        const fees::Totals t = fees::CALCULAEDOMEX(v, W);
        // The article's own fee, read through fee(article) after CALCULAEDOMEX has stored it.
        EXPECT_NEAR(v.fee(c.article).value(), c.fee, 1e-9);
        // The total equals the fee only if the default inputs give every other article 0.
        EXPECT_NEAR(t.WNTOTAL.value(), c.fee, 1e-9) << "only that article has a fee";
    }
}

TEST(EdoMexTest, TotalIsTheSumOfAllArticlesAndRecomputesFromScratch) {
    EdoMexValues v;
    v.WLART3 = v.WLART4 = true;
    v.WNMONTOART1 = M(16120); // 2,121.7999, not rounded
    fees::Totals t = fees::CALCULAEDOMEX(v, W);
    EXPECT_NEAR(t.WNTOTAL.value(), 1134.00 + 1984.50 + 2121.7999, 1e-9);
    EXPECT_EQ(t.IVA.value(), 838.45); // 5,240.2999 × 0.16 = 838.447984
    // Clearing the inputs and calling again must give 0, so nothing from the first call may
    // survive in the values or the totals.
    v.WLART3 = v.WLART4 = false;
    v.WNMONTOART1 = M(0);
    t = fees::CALCULAEDOMEX(v, W);
    EXPECT_EQ(t.WNTOTAL.value(), 0.0);
}

// A zero wage zeroes the fixed VSM fees of articles 3 and 14, article 18's page fee and article
// 6's bracket fee, so the total is 0.
TEST(EdoMexTest, AWageOfZeroGivesZeroFixedFees) {
    EdoMexValues v;
    v.WLART3 = v.WLART14 = true;
    v.WNPAGART18 = Q(5);
    v.WNMONTOART6 = M(300000);
    EXPECT_EQ(fees::CALCULAEDOMEX(v, Number(0)).WNTOTAL.value(), 0.0);
}

} // namespace
