// The Aguascalientes engine at a minimum wage of 56.70 (1 VSM = 56.70).
#include "fees/aguascalientes.h"

#include <gtest/gtest.h>

namespace {

using fees::AgsRow;
using fees::AgsValues;
using fees::Number;

// The wage every expected fee in this file is worked at: 5 VSM is 283.50, 10 VSM is 567.00 and 15
// VSM is 850.50.
const Number W = Number::lit("56.70");

// Builds peso amounts such as 100000 or 1000.01 for the amount-based rows; Q below builds the
// whole counts used for per-unit rows and for the leaf, signature and day fields.
Number M(double v) {
    return Number(v, 10, 2);
}
Number Q(int v) {
    return Number(v);
}

// Reads the row's WNNETOART after CALCULAAGS has filled it in place; every per-row expectation in
// this file goes through it.
double net(const AgsValues& v, AgsRow r) {
    return v.row(r).WNNETOART.value();
}

// Among rows 71, 72 and 73 the greatest fee is charged in full and the others at half, and on a
// tie the lowest row number wins. With the amounts used, 50,000 gives 850.50 (half 425.25) and
// 100,000 gives 1,350.50 (half 675.25). So "72 = 73 > 71" charges row 72 in full and row 73 at
// half.
TEST(AgsPrincipalTest, TheFirstGreatestFeeIsChargedInFull) {
    // 50,000: 15 VSM = 850.50; 100,000: 850.50 + 500.00 = 1,350.50.
    struct Case {
        double a71, a72, a73;
        double n71, n72, n73;
        const char* why;
    } cases[] = {
        {100000, 100000, 100000, 1350.50, 675.25, 675.25, "all equal: row 71"},
        {50000, 100000, 100000, 425.25, 1350.50, 675.25, "72 = 73 > 71: row 72, the first"},
        {100000, 50000, 100000, 1350.50, 425.25, 675.25, "71 = 73 > 72: row 71"},
        {50000, 50000, 100000, 425.25, 425.25, 1350.50, "73 alone highest"},
        {0, 100000, 0, 0, 1350.50, 0, "a single act is principal"},
        {0, 0, 0, 0, 0, 0, "no act"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh AgsValues per case, so no row keeps a fee from the case before.
        AgsValues v;
        v.row(AgsRow::R71).WNART = M(c.a71);
        v.row(AgsRow::R72).WNART = M(c.a72);
        v.row(AgsRow::R73).WNART = M(c.a73);
        const fees::Totals t = fees::CALCULAAGS(v, W);
        EXPECT_EQ(net(v, AgsRow::R71), c.n71);
        EXPECT_EQ(net(v, AgsRow::R72), c.n72);
        EXPECT_EQ(net(v, AgsRow::R73), c.n73);
        // The total is checked against the sum of the three nets, so no other row may contribute
        // when only these three are set.
        EXPECT_DOUBLE_EQ(t.WNTOTAL.value(), c.n71 + c.n72 + c.n73);
    }
}

TEST(AgsPrincipalTest, HalvedFeesKeepTheirThirdDecimalInTheTotal) {
    // 1,276.03 at half is 638.015; the total is not rounded, the VAT is.
    AgsValues v;
    v.row(AgsRow::R71).WNART = M(200000);   // 850.50 + 1,000.00
    v.row(AgsRow::R72).WNART = M(85106.14); // 1,276.03
    const fees::Totals t = fees::CALCULAAGS(v, W);
    // Row 71 is principal at 1,850.50 and row 72 is halved to 638.015; the total keeps that third
    // decimal: 2,488.515.
    EXPECT_DOUBLE_EQ(t.WNTOTAL.value(), 1850.50 + 638.015);
    EXPECT_EQ(t.IVA.value(), 398.16); // 2,488.515 × 0.16 = 398.1624
    // Only the printed subtotal is rounded, to 2,488.52, in a 14-character field that starts with
    // the dollar sign.
    EXPECT_EQ(fees::totalTexts(t).subtotal, "$     2,488.52");
}

// Per-unit rows charge a VSM count per act times the quantity, and some rows raise that count with
// leaves, signatures or days. Traced from the cases: row 17 adds 1 VSM per leaf past 2, and row 20
// adds 0.5 VSM per leaf past 10 (14 leaves: 12 VSM = 680.40). Row 22 adds 1 VSM per signature past
// 2, and row 23 adds 0.001 VSM per leaf past 1, so 3 acts at 11 leaves are 3.03 VSM = 171.801 →
// 171.80. Row 26 ignores the quantity and charges 5 VSM per day.
TEST(AgsPerUnitTest, RowsAtTheirCounts) {
    struct Case {
        AgsRow row;
        int quantity;
        int extra; // leaves, signatures or days
        double fee;
        const char* why;
    } cases[] = {
        {AgsRow::R11, 2, 0, 1701.00, "15 VSM each"},
        {AgsRow::R12, 1, 0, 850.50, "15 VSM"},
        {AgsRow::R13A, 3, 0, 1701.00, "10 VSM each"},
        {AgsRow::R13B, 1, 0, 850.50, "15 VSM"},
        {AgsRow::R15, 1, 0, 1417.50, "25 VSM"},
        {AgsRow::R17, 1, 2, 567.00, "10 VSM up to 2 leaves"},
        {AgsRow::R17, 1, 3, 623.70, "11 VSM with 3 leaves"},
        {AgsRow::R17, 1, 5, 737.10, "13 VSM with 5 leaves"},
        {AgsRow::R17, 2, 5, 1474.20, "13 VSM per act"},
        {AgsRow::R18, 1, 0, 567.00, "10 VSM"},
        {AgsRow::R19, 4, 0, 1134.00, "5 VSM each"},
        {AgsRow::R20, 1, 10, 567.00, "10 VSM up to 10 leaves"},
        {AgsRow::R20, 1, 11, 595.35, "10.5 VSM"},
        {AgsRow::R20, 1, 14, 680.40, "12 VSM with 14 leaves"},
        {AgsRow::R21, 1, 0, 283.50, "5 VSM"},
        {AgsRow::R22, 1, 2, 283.50, "5 VSM up to 2 signatures"},
        {AgsRow::R22, 1, 3, 340.20, "6 VSM"},
        {AgsRow::R22, 2, 4, 793.80, "7 VSM per act"},
        {AgsRow::R23, 1, 1, 56.70, "1 VSM up to 1 leaf"},
        {AgsRow::R23, 1, 11, 57.27, "1.01 VSM: a thousandth per extra leaf"},
        {AgsRow::R23, 3, 11, 171.80, "3.03 VSM = 171.801"},
        {AgsRow::R26, 0, 3, 850.50, "5 VSM per day"},
        {AgsRow::R27, 2, 0, 567.00, "5 VSM each"},
        {AgsRow::R11, 0, 0, 0.00, "no quantity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AgsValues v;
        v.row(c.row).WNART = Q(c.quantity);
        // Every leaf, signature and day field gets the same extra count, so one table covers rows
        // 17, 20, 22, 23 and 26; each case checks only its own row.
        v.WNART17FOJAS = v.WNART20FOJAS = v.WNART23FOJAS = Q(c.extra);
        v.WNART22FIRMAS = v.WNART26DIAS = Q(c.extra);
        fees::CALCULAAGS(v, W);
        // DOUBLE_EQ because row 23's products carry more than two decimals before rounding;
        // agsRowKey names the row in a failure message.
        EXPECT_DOUBLE_EQ(net(v, c.row), c.fee) << fees::agsRowKey(c.row);
    }
}

// Row 11 at 2 acts (1,701.00) with its first two boxes ticked adds half that fee, 850.50, and 5
// VSM once, 283.50: 2,835.00. Row 12 with no quantity stays 0 whatever is ticked, and row 26
// charges 2 days × 283.50 with its boxes ignored.
TEST(AgsPerUnitTest, SurchargesOnUnitRowsButNeverOnRow26) {
    AgsValues v;
    v.row(AgsRow::R11) = {Q(2), true, true, false, {}}; // 1,701.00 + 850.50 + 283.50
    v.row(AgsRow::R12) = {Q(0), true, true, true, {}};  // nothing to surcharge
    v.WNART26DIAS = Q(2);                               // 567.00, boxes ignored
    v.row(AgsRow::R26).WLFUERANOTART = v.row(AgsRow::R26).WLFUERAHORA = true;
    fees::CALCULAAGS(v, W);
    EXPECT_EQ(net(v, AgsRow::R11), 2835.00);
    EXPECT_EQ(net(v, AgsRow::R12), 0.0);
    EXPECT_EQ(net(v, AgsRow::R26), 567.00);
}

// Rows 14 and 16 take half the entered amount, with no wage in it: 200,000 gives 100,000.00. Row
// 16's half, 500.005, is rounded to 500.01 before its third box doubles it to 1,000.02.
TEST(AgsHalfTest, Rows14And16ChargeHalfTheAmount) {
    AgsValues v;
    v.row(AgsRow::R14).WNART = M(200000);
    v.row(AgsRow::R16) = {M(1000.01), false, true, true, {}}; // 500.005 → 500.01, doubled
    fees::CALCULAAGS(v, W);
    EXPECT_EQ(net(v, AgsRow::R14), 100000.00);
    EXPECT_EQ(net(v, AgsRow::R16), 1000.02);
}

// The row-26 expenses and both free concepts go straight into the total: 1,000 + 283.50 + 250.25 −
// 50 = 1,483.75. Row 26's own net stays 0 because no days were entered.
TEST(AgsTotalTest, ExpensesAndFreeConceptsCountInTheTotal) {
    AgsValues v;
    v.WNART26TRANHOSPALIM = M(1000); // counted even without days
    v.WNOTROCONC1 = M(250.25);
    v.WNOTROCONC2 = M(-50);          // a negative concept lowers the total
    v.row(AgsRow::R27).WNART = Q(1); // 283.50
    const fees::Totals t = fees::CALCULAAGS(v, W);
    EXPECT_DOUBLE_EQ(t.WNTOTAL.value(), 1000 + 283.50 + 250.25 - 50);
    EXPECT_EQ(net(v, AgsRow::R26), 0.0);
}

// With a zero wage every VSM-priced part is 0, the 5 VSM surcharge of row 11 included, but row 14
// still charges half its 1,000.
TEST(AgsTotalTest, AWageOfZeroGivesZeroForEveryRowPricedInWages) {
    AgsValues v;
    v.row(AgsRow::R11).WNART = Q(3);
    v.row(AgsRow::R11).WLFUERANOTART = true;
    v.row(AgsRow::R14).WNART = M(1000); // half the amount: no wage in it
    fees::CALCULAAGS(v, Number(0));
    EXPECT_EQ(net(v, AgsRow::R11), 0.0);
    EXPECT_EQ(net(v, AgsRow::R14), 500.0);
}

// The second call, with row 11's quantity cleared, must leave neither the 850.50 net nor the total
// of the first call.
TEST(AgsTotalTest, EveryRecomputationStartsAfresh) {
    AgsValues v;
    v.row(AgsRow::R11).WNART = Q(1);
    fees::CALCULAAGS(v, W);
    v.row(AgsRow::R11).WNART = Q(0);
    const fees::Totals t = fees::CALCULAAGS(v, W);
    EXPECT_EQ(t.WNTOTAL.value(), 0.0);
    EXPECT_EQ(net(v, AgsRow::R11), 0.0);
}

} // namespace
