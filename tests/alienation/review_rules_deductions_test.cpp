// Improvement depreciation: the 3 % a year is the amount × 0.03 × the years, multiplied
// in that order, before the rounding to cents; and the 20 % floor around 27 years.
#include "calcfixture.h"

#include "alienation/deductions.h"

using namespace alienation;
using namespace alienation::testing;

namespace {

class ImprovementDepreciation : public CalcFixture {
protected:
    CalcState s;
    void SetUp() override {
        CalcFixture::SetUp();
        declare(s, {CaseKind::TerrConstMisma, true}, D(2011, 3, 15));
        s.WM_DFVENTA = D(2011, 3, 15);
    }
};

} // namespace

TEST_F(ImprovementDepreciation, AmountTimesRateTimesYears) {
    struct Case {
        const char* what;
        Date date;
        double amount; // as entered
        double years;  // WM_NANDEMT / WM_NANDEME
        double dep;    // WM_NCODEMT / WM_NCODEME
    };
    const Case cases[] = {
        // 114,691.90 × 0.03 = 3,440.757; × 15 = 51,611.355, a half: 51,611.36 away from
        // zero, so 114,691.90 − 51,611.36 = 63,080.54. (Taken as 15 × 0.03 × 114,691.90
        // the binary product falls short of the half and gives 51,611.35, 63,080.55.)
        {"15 years on a half cent", D(1996, 3, 15), 114691.90, 15, 63080.54},
        // 100,000 × 0.03 × 26 = 78,000: 22,000 is above the floor of 20,000.
        {"26 years, above the floor", D(1985, 3, 15), 100000000.0, 26, 22000},
        // 100,000 × 0.03 × 27 = 81,000: 19,000 is below 20 %, so 20,000.
        {"27 years, at the floor", D(1984, 3, 15), 100000000.0, 27, 20000},
        // A day short of the anniversary: 26 years again.
        {"a day short of 27 years", D(1984, 3, 16), 100000000.0, 26, 22000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.WM_DFEMEJT[0] = c.date;
        s.WM_NIAMEJT[0] = N2(c.amount);
        s.WM_LDEMEJT[0] = true;
        s.WM_DFEMEJC[0] = c.date;
        s.WM_NIAMEJC[0] = N2(c.amount);
        CALCULAMEJORASTERRENO(env.ref, s);
        CALCULAMEJORASCONSTRUCCION(env.ref, s);
        EXPECT_EQ(s.WM_NANDEMT[0], Number(c.years));
        EXPECT_MONEY(s.WM_NCODEMT[0], c.dep);
        EXPECT_EQ(s.WM_NANDEME[0], Number(c.years));
        EXPECT_MONEY(s.WM_NCODEME[0], c.dep);
    }
}

// The updated improvement of the half-cent case: 15 years held, adjustment factor
// 1 + 15 × 0.05 = 1.75 against the INPC factor 310 / 160 = 1.9375; the better is
// 1.9375, and 63,080.54 × 1.9375 = 122,218.54625 -> 122,218.55.
TEST_F(ImprovementDepreciation, UpdatedFromTheDepreciatedAmount) {
    s.WM_DFEMEJT[2] = D(1996, 3, 15);
    s.WM_NIAMEJT[2] = N2(114691.90);
    s.WM_LDEMEJT[2] = true;
    CALCULAMEJORASTERRENO(env.ref, s);
    EXPECT_EQ(s.WM_NMEMEJT[2], ROUND(Number(1.9375), 4));
    EXPECT_MONEY(s.WM_NCAMEJT[2], 122218.55);
    EXPECT_MONEY(SUMAMEJORASTERRENO(s), 122218.55);
}
