// The bracket tariffs at a minimum wage of 56.70, edge by edge: each edge as a pair, the
// amount at the edge and one centavo past it. Hand-worked values in the comments.
#include "fees/aguascalientes.h"
#include "fees/edomex.h"
#include "fees/frame.h"
#include "fees/registry.h"
#include "fees/tariff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fees::Number;

// The wage of every worked value; W0 checks that every VSM part falls to 0.
const Number W = Number::lit("56.70");
const Number W0 = Number(0);

Number M(double v) {
    return Number(v, 10, 2);
}

struct Case {
    double amount;
    double fee;
    const char* why;
};

// VSM multiplies a count by the wage and rounds to centavos, with halves going up: 0.15 × 56.70 =
// 8.505 becomes 8.51.
TEST(VsmTest, RoundsTheProductToCentavos) {
    EXPECT_EQ(fees::VSM(1500.99, W).value(), 85106.13); // 85,106.133
    EXPECT_EQ(fees::VSM(9.8, W).value(), 555.66);       // 555.66
    EXPECT_EQ(fees::VSM(0.15, W).value(), 8.51);        // 8.505 goes up
    EXPECT_EQ(fees::VSM(15, W0).value(), 0.0);
}

// Article 7 charges 15 VSM up to B(1500.99), then a fixed part plus a rate on the whole amount.
// That is 15 VSM + 0.5 %, then 20 VSM + 0.4 % from 255,206.14, and 35 VSM + 0.3 % from 765,506.14.
// For example, 85,106.14 × 0.005 = 425.5307, so 850.50 + 425.5307 rounds to 1,276.03.
TEST(Art7Test, EveryEdgeAsAPair) {
    // B(1500.99) 85,106.13; B(4500.99) 255,206.13; B(13500.99) 765,506.13.
    // 15 VSM 850.50; 20 VSM 1,134.00; 35 VSM 1,984.50; the rate is on the whole amount.
    const Case cases[] = {
        {0.00, 0.00, "nothing below the first bracket"},
        {0.50, 850.50, "any amount above 0 pays 15 VSM"},
        {85106.13, 850.50, "B(1500.99) itself"},
        {85106.14, 1276.03, "850.50 + 425.5307"},
        {85106.50, 1276.03, "between B(1500.99) and B(1501): second bracket, no gap"},
        {85106.70, 1276.03, "B(1501): 850.50 + 425.5335"},
        {85106.71, 1276.03, "850.50 + 425.53355"},
        {255206.13, 2126.53, "B(4500.99): 850.50 + 1,276.03065"},
        {255206.14, 2154.82, "1,134.00 + 1,020.82456"},
        {255206.70, 2154.83, "B(4501): 1,134.00 + 1,020.8268"},
        {765506.13, 4196.02, "B(13500.99): 1,134.00 + 3,062.02452"},
        {765506.14, 4281.02, "1,984.50 + 2,296.51842"},
        {765506.70, 4281.02, "B(13501): 1,984.50 + 2,296.5201"},
        {2000000.00, 7984.50, "1,984.50 + 6,000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // With all three boxes false, no surcharge is added.
        EXPECT_DOUBLE_EQ(fees::CALART7(M(c.amount), false, false, false, W).value(), c.fee)
            << c.amount;
    }
}

TEST(Art7Test, AWageOfZeroLeavesOnlyTheTopRate) {
    // Every bound and fixed part is 0: an amount above 0 is above B(13500.99) = 0.
    EXPECT_EQ(fees::CALART7(M(1000), false, false, false, W0).value(), 3.0);
    // 1,000 × 0.3 % = 3.00 above; an amount of 0 stays 0 even with every box ticked.
    EXPECT_EQ(fees::CALART7(M(0), true, true, true, W0).value(), 0.0);
}

TEST(Art7Test, SurchargesFollowTheBaseFee) {
    // 850.50 out of hours: + 425.25; at night: + 850.50; outside: + 5 VSM (283.50).
    EXPECT_EQ(fees::CALART7(M(1000), false, true, false, W).value(), 1275.75);
    EXPECT_EQ(fees::CALART7(M(1000), false, true, true, W).value(), 1701.0);
    EXPECT_EQ(fees::CALART7(M(1000), true, true, true, W).value(), 1984.5);
    // The third box alone adds nothing; it doubles the hours surcharge only when the second box is
    // ticked.
    EXPECT_EQ(fees::CALART7(M(1000), false, false, true, W).value(), 850.5);
    EXPECT_EQ(fees::CALART7(M(0), true, true, true, W).value(), 0.0);
}

// CALCULAHORASFUERA returns the surcharge alone. It is half the base for the second box and the
// whole base with the third box too. The first box adds a flat 5 VSM whatever the base, but a base
// of 0 gives 0.
TEST(SurchargeTest, HoursNightAndOutside) {
    const Number b = M(100);
    EXPECT_EQ(fees::CALCULAHORASFUERA(b, false, true, false, W).value(), 50.0);
    EXPECT_EQ(fees::CALCULAHORASFUERA(b, false, true, true, W).value(), 100.0);
    EXPECT_EQ(fees::CALCULAHORASFUERA(b, false, false, true, W).value(), 0.0);
    EXPECT_EQ(fees::CALCULAHORASFUERA(b, true, false, false, W).value(), 283.5);
    // 100.01 / 2 = 50.005, rounded up to 50.01.
    EXPECT_EQ(fees::CALCULAHORASFUERA(M(100.01), false, true, false, W).value(), 50.01); // 50.005
    EXPECT_EQ(fees::CALCULAHORASFUERA(M(0), true, true, true, W).value(), 0.0);
}

TEST(PerUnitTest, OutsideTheOfficeIsChargedOncePerRow) {
    // 15 VSM × 3 = 2,551.50, + 5 VSM once.
    EXPECT_EQ(fees::CALARTSM(Number(15), Number(3), true, false, false, W).value(), 2835.0);
    // A quantity of 0 charges nothing, surcharges included, and a zero wage also gives 0.
    EXPECT_EQ(fees::CALARTSM(Number(15), Number(0), true, true, true, W).value(), 0.0);
    EXPECT_EQ(fees::CALARTSM(Number(15), Number(2), false, false, false, W0).value(), 0.0);
}

TEST(DominioTest, EveryEdgeAsAPair) {
    // Fixed parts: 18 VSM 1,020.60; 36 2,041.20; 40 2,268.00; 60 3,402.00; 88 4,989.60;
    // 124 7,030.80; 145 8,221.50; 196 11,113.20; 255 14,458.50. The rate applies to the
    // excess over the published lower bound and is not rounded.
    const Case cases[] = {
        {0.00, 0.0, "below 1"},
        {0.50, 0.0, "below 1"},
        {1.00, 1020.60, "first bracket"},
        {8060.00, 1020.60, "18 VSM"},
        {8060.01, 2041.20, "36 VSM, no excess"},
        {16120.00, 2121.7999, "2,041.20 + 8,059.99 × 0.01"},
        {16120.01, 2268.00, ""},
        {32240.00, 2542.03983, "2,268.00 + 16,119.99 × 0.017"},
        {32240.01, 3402.00, ""},
        {68000.00, 3670.199925, "3,402.00 + 35,759.99 × 0.0075"},
        {68000.01, 4989.60, ""},
        {136000.00, 5329.59995, "4,989.60 + 67,999.99 × 0.005"},
        {136000.01, 7030.80, ""},
        {272000.00, 7438.79997, "7,030.80 + 135,999.99 × 0.003"},
        {272000.01, 8221.50, ""},
        {476000.00, 9241.49995, "8,221.50 + 203,999.99 × 0.005"},
        {476000.01, 11113.20, ""},
        {748800.00, 12449.919951, "11,113.20 + 272,799.99 × 0.0049"},
        {748800.01, 14458.50, ""},
        {1088000.00, 15645.699965, "14,458.50 + 339,199.99 × 0.0035"},
        {1088000.01, 14458.50, "the top row is lower than the edge below it"},
        {1093000.00, 14458.50, "4,999.99 above: no whole block"},
        {1093000.01, 14515.20, "one block of 5,000: + 56.70"},
        {1100000.00, 14571.90, "two blocks"},
    };
    // EXPECT_NEAR because the rate parts keep up to six decimals, such as 12,449.919951. Past
    // 1,088,000.01, each whole 5,000 adds 1 VSM: 1,100,000 holds two blocks, giving 14,458.50 +
    // 113.40 = 14,571.90.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(fees::CALCULATARIFADOMINIO(M(c.amount), W).value(), c.fee, 1e-7) << c.amount;
    }
}

TEST(DominioTest, WholeBlocksAreCountedOnCentavos) {
    // 1,088,000.01 + k × 5,000 holds exactly k blocks; the subtraction in binary floating
    // point lands a hair below k for some k and would lose one.
    for (int k = 1; k <= 400; ++k) {
        // 1,088,000.01 plus k whole blocks holds exactly k blocks.
        const double amount = 1088000.01 + 5000.0 * k;
        const double expected = 14458.50 + k * 56.70;
        EXPECT_NEAR(fees::CALCULATARIFADOMINIO(M(amount), W).value(), expected, 1e-6) << k;
        // One centavo less holds only k − 1 blocks.
        EXPECT_NEAR(fees::CALCULATARIFADOMINIO(M(amount - 0.01), W).value(), expected - 56.70, 1e-6)
            << k;
    }
}

TEST(SociedadMercantilTest, EveryEdgeAsAPair) {
    // 70 VSM 3,969.00; 100 VSM 5,670.00; 6 × 56.70 = 340.20 per started 50,000.
    const Case cases[] = {
        {0.00, 0.0, "below 1"},
        {0.50, 0.0, "below 1"},
        {1.00, 3969.00, ""},
        {50000.00, 3969.00, ""},
        {50000.01, 5670.00, ""},
        {150000.00, 5670.00, ""},
        {150000.01, 5670.00, "nothing above 150,000.01 yet"},
        {150000.02, 6010.20, "one started block"},
        {200000.00, 6010.20, "49,999.99: one started block"},
        {200000.01, 6010.20, "exactly one block"},
        {200000.02, 6350.40, "a second block begun"},
    };
    // 150,000.01 starts no block, and each started 50,000 past it adds 6 VSM. 200,000.02 has begun
    // a second block: 5,670.00 + 2 × 340.20 = 6,350.40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(fees::CALCULATARIFASOCMERCANTIL(M(c.amount), W).value(), c.fee, 1e-7)
            << c.amount;
    }
}

TEST(SociedadMercantilTest, StartedBlocksAreCountedOnCentavos) {
    // 150,000.01 + k × 50,000 holds exactly k blocks, none begun: a quotient a hair
    // above k would charge one block more.
    for (int k = 1; k <= 400; ++k) {
        const double amount = 150000.01 + 50000.0 * k;
        EXPECT_NEAR(fees::CALCULATARIFASOCMERCANTIL(M(amount), W).value(), 5670.0 + k * 340.2, 1e-6)
            << k;
        // One centavo more begins block k + 1.
        EXPECT_NEAR(fees::CALCULATARIFASOCMERCANTIL(M(amount + 0.01), W).value(),
                    5670.0 + (k + 1) * 340.2, 1e-6)
            << k;
    }
}

// Article 77 is priced in pesos and takes no wage. Any amount above 0 pays at least 1,321, and
// from 393,127.01 up the fee stays 13,246; 0 and negative amounts pay nothing.
TEST(Art77Test, EveryEdgeAsAPair) {
    const Case cases[] = {
        {-5.00, 0, "below 0"},  {0.00, 0, "no amount, no fee"}, {0.50, 1321, ""},
        {196562.00, 1321, ""},  {196562.01, 3966, ""},          {245703.00, 3966, ""},
        {245703.01, 6610, ""},  {294844.00, 6610, ""},          {294844.01, 9253, ""},
        {343984.00, 9253, ""},  {343984.01, 11898, ""},         {393127.00, 11898, ""},
        {393127.01, 13246, ""}, {50000000.00, 13246, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(fees::art77Fee(M(c.amount)).value(), c.fee) << c.amount;
    }
}

// FEETOTALS adds 16 % VAT, rounded to centavos, to the subtotal as given: 1,000.05 × 0.16 =
// 160.008 → 160.01, for a total of 1,160.06. totalTexts prints each amount as a dollar sign
// followed by the figure right-aligned, with thousands commas, in 13 more characters.
TEST(TotalsTest, VatIsSixteenPercentRoundedToCentavos) {
    const fees::Totals t = fees::FEETOTALS(M(1000.05)); // 160.008
    EXPECT_EQ(t.IVA.value(), 160.01);
    EXPECT_EQ(t.total.value(), 1000.05 + 160.01);
    const fees::TotalTexts s = fees::totalTexts(t);
    EXPECT_EQ(s.subtotal, "$     1,000.05");
    EXPECT_EQ(s.iva, "$       160.01");
    EXPECT_EQ(s.total, "$     1,160.06");
    EXPECT_EQ(fees::totalTexts(fees::FEETOTALS(Number(0))).total, "$         0.00");
}

// feeReportTitle appends the name, trimmed of blanks, after one space. A name of 200 blanks leaves
// the notary title alone, and an empty name leaves the registry title alone.
TEST(TotalsTest, ReportTitle) {
    EXPECT_EQ(fees::feeReportTitle(fees::kNotaryFeesTitle, std::string(200, ' ')),
              "Importe de Arenceles");
    EXPECT_EQ(fees::feeReportTitle(fees::kNotaryFeesTitle, "  Juan Pérez  "),
              "Importe de Arenceles Juan Pérez");
    EXPECT_EQ(fees::feeReportTitle(fees::kRegistryFeesTitle, ""), "Derechos de Registro Edo. Mex.");
}

} // namespace
