// The shared terms of the cost basis, the dwelling step and the excess land.
#include "alienation/costbasis.h"
#include "alienation/dwelling.h"

#include "shell/state/programstate.h"

#include <gtest/gtest.h>

using namespace alienation;
using format::Date;
using format::Number;

namespace {
Date D(int y, int m, int d) {
    return Date::fromYMD(y, m, d);
}
} // namespace

// The expected values show that yearsHeld never drops below 1, while yearsElapsed can be 0 or
// negative. Elapsed takes one year off when the anniversary has not been reached: 2012-06-01 to
// 2011-03-15 is -1 calendar year, less one, giving -2.
TEST(CostBasis, YearsHeldAcrossTheBoundaries) {
    struct Case {
        Date from, to;
        int held, elapsed;
    };
    const Case cases[] = {
        {D(2001, 3, 16), D(2011, 3, 15), 9, 9},   // one day short of 10 years
        {D(2001, 3, 15), D(2011, 3, 15), 10, 10}, // the anniversary itself
        {D(2001, 6, 15), D(2011, 3, 15), 9, 9},   // earlier month
        {D(2011, 3, 15), D(2011, 12, 20), 1, 1},  // same year
        {D(2011, 12, 20), D(2011, 3, 15), 1, 1},  // same year, dated after the sale
        {D(2010, 12, 31), D(2011, 1, 1), 1, 0},   // one day, across a year end
        {D(2012, 6, 1), D(2011, 3, 15), 1, -2},   // a later year than the sale
        {D(1986, 1, 10), D(2011, 3, 15), 25, 25},
    };
    for (const Case& c : cases) {
        // The trace labels a failing row with both dates, since the cases share one loop.
        SCOPED_TRACE(format::DTOC(c.from) + " -> " + format::DTOC(c.to));
        EXPECT_EQ(yearsHeld(c.from, c.to), Number(c.held));
        EXPECT_EQ(yearsElapsed(c.from, c.to), Number(c.elapsed));
    }
}

// Amounts dated before 1993 are divided by 1000 and rounded to cents with the half going up: 1234
// gives 1.234, then 1.23; 1235 gives 1.235, then 1.24. From 1993-01-01 the amount passes
// unchanged.
TEST(CostBasis, OldPesosBefore1993) {
    EXPECT_EQ(currentPesos(Number(5000000.0, 10, 2), D(1992, 12, 31)), Number(5000));
    EXPECT_EQ(currentPesos(Number(5000000.0, 10, 2), D(1993, 1, 1)), Number(5000000));
    EXPECT_EQ(currentPesos(Number(1234.0, 10, 2), D(1980, 5, 1)), Number(1.23, 10, 2));
    EXPECT_EQ(currentPesos(Number(1235.0, 10, 2), D(1980, 5, 1)), Number(1.24, 10, 2));
}

// The larger factor wins. An adjustment of 0 yields the INPC factor, and 1.3001 beats 1.3 only in
// the fourth decimal.
TEST(CostBasis, BetterFactorTiesGoToInpc) {
    struct Case {
        double adjustment, inpc, best;
    };
    const Case cases[] = {
        {0, 1.2, 1.2}, {1.2, 1.2, 1.2}, {1.3001, 1.3, 1.3001}, {1.45, 1.4762, 1.4762}};
    for (const Case& c : cases)
        EXPECT_EQ(betterFactor(Number(c.adjustment, 10, 4), Number(c.inpc, 10, 4)),
                  Number(c.best, 10, 4));
}

TEST(CostBasis, DepreciationOfThreePercentAYearDownToTwentyPercent) {
    struct Case {
        int years;
        double result;
    };
    // At 3 % a year, 26 years leave 100 - 78 = 22 %. 27 years would leave 19 %, so the 20 % floor
    // applies from there on.
    const Case cases[] = {{0, 100000}, {1, 97000},  {10, 70000},
                          {26, 22000}, {27, 20000}, {30, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.years);
        EXPECT_EQ(depreciated(Number(100000.0, 10, 2), Number(c.years)), Number(c.result, 10, 2));
    }
    // The 3 % is rounded to cents before it is taken off.
    EXPECT_EQ(depreciated(Number(800000.01, 10, 2), Number(1)), Number(776000.01, 10, 2));
}

// 25 % of 1000 leaves 750. For 0.01 at 50 % the remaining 0.005 is rounded up to 0.01.
// nonTaxedOpen is true only with a non-zero percentage and WM_LCALEX unset.
TEST(CostBasis, NonTaxedPercentage) {
    EXPECT_EQ(lessNonTaxed(Number(1000.0, 10, 2), Number(25)), Number(750));
    EXPECT_EQ(lessNonTaxed(Number(0.01, 10, 2), Number(50)), Number(0.01, 10, 2)); // 0.005 up
    CalcState s;
    EXPECT_FALSE(nonTaxedOpen(s)); // 0 % never acts
    s.WM_NTOTALEX = Number(25);
    EXPECT_TRUE(nonTaxedOpen(s));
    s.WM_LCALEX = true;
    EXPECT_FALSE(nonTaxedOpen(s));
}

// ---- Dwelling step ----

TEST(Dwelling, ScalesByTheExcessOverTheExemptUdis) {
    // The recording prompter keeps each prompt's kind and text, so tests can check the count and
    // wording of messages.
    kit::RecordingPrompter ui;
    CalcState s;
    s.WM_LESCASA = true;
    s.WM_LEXENT = true;
    // At 4.5 pesos per UDI, the 1,500,000 exempt UDIs equal 6,750,000 pesos.
    s.WM_NVALUDI = Number(4.5, 2, 5);
    s.WM_NPRECIOVENTA_1525 = Number(9000000.0, 10, 2);
    s.WM_NCACOSTOCOMPRACONST = Number(1000000.01, 10, 2);
    ASSERT_TRUE(dwellingStep(ui, s, CaseKind::SoloConstruccion));
    // E = 9,000,000 - 6,750,000 = 2,250,000: factor 0.25.
    EXPECT_EQ(s.WM_NFACCAS, Number(0.25, 10, 8));
    // WM_NVTAORI keeps the price as entered, before scaling.
    EXPECT_EQ(s.WM_NVTAORI, Number(9000000));
    // 1,000,000.01 × 0.25 = 250,000.0025, which rounds to 250,000.00.
    EXPECT_EQ(s.WM_NCACOSTOCOMPRACONST, Number(250000));
    EXPECT_EQ(s.WM_NPRECIOVENTA_1525, Number(2250000));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "info");
    EXPECT_EQ(ui.calls[0].text,
              "Los valores se ajustaran a " + format::TRANSFORM(25.0, "999.9999%"));
}

TEST(Dwelling, PriceAtTheLimitIsExemptAndStops) {
    kit::RecordingPrompter ui;
    CalcState s;
    s.WM_LESCASA = true;
    s.WM_LEXENT = true;
    s.WM_NVALUDI = Number(4.5, 2, 5);
    s.WM_NPRECIOVENTA_1525 = Number(6750000.0, 10, 2); // exactly 1,500,000 UDIs
    s.WM_NCACOSTOCOMPRACONST = Number(1000.0, 10, 2);
    // A price exactly at the limit counts as exempt. The step returns false, gives one message and
    // scales nothing.
    EXPECT_FALSE(dwellingStep(ui, s, CaseKind::SoloConstruccion));
    EXPECT_EQ(s.WM_NCACOSTOCOMPRACONST, Number(1000)); // nothing scaled
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text, "El precio de venta es menor a 1500000 udis. El calculo esta "
                                "excento por articulo 109-15 a) de L.I.S.R.");

    // One cent above the limit is taxed on the excess.
    s.WM_NPRECIOVENTA_1525 = Number(6750000.01, 10, 2);
    // Any price above the limit goes on, even when the factor rounds to zero.
    EXPECT_TRUE(dwellingStep(ui, s, CaseKind::SoloConstruccion));
    EXPECT_EQ(s.WM_NFACCAS, Number(0.0, 10, 8)); // 0.01 / 6,750,000.01 rounds to 0 at 8 places
}

// With separate land and construction prices the limit is checked on their sum, 4,000,000 +
// 5,000,000 = 9,000,000. The excess of 2,250,000 gives 0.25, and both prices and both costs are
// multiplied by it.
TEST(Dwelling, DifferentDatesCompareBothPricesAndScaleFourAmounts) {
    kit::RecordingPrompter ui;
    CalcState s;
    s.WM_LESCASA = true;
    s.WM_LEXENT = true;
    s.WM_NVALUDI = Number(4.5, 2, 5);
    s.WM_NPRECITERRENOVENTA = Number(4000000);
    s.WM_NPRECIOVENTA_1525 = Number(5000000);
    s.WM_NCATCOSTOCOMPRA = Number(100000);
    s.WM_NCACCOSTOCOMPRA = Number(200000);
    ASSERT_TRUE(dwellingStep(ui, s, CaseKind::TerrConst));
    EXPECT_EQ(s.WM_NVTAORI, Number(9000000));
    EXPECT_EQ(s.WM_NPRECITERRENOVENTA, Number(1000000));
    EXPECT_EQ(s.WM_NPRECIOVENTA_1525, Number(1250000));
    EXPECT_EQ(s.WM_NCATCOSTOCOMPRA, Number(25000));
    EXPECT_EQ(s.WM_NCACCOSTOCOMPRA, Number(50000));
}

// Without WM_LEXENT the step still returns true, with factor 1 and no prompt. WM_NVTAORI still
// takes the price.
TEST(Dwelling, WithoutTheRightOrOnceLatchedNothingIsScaled) {
    kit::RecordingPrompter ui;
    CalcState s;
    s.WM_LESCASA = true;
    s.WM_LEXENT = false;
    s.WM_NPRECIOVENTA_1525 = Number(100);
    EXPECT_TRUE(dwellingStep(ui, s, CaseKind::TerrConstMisma8020));
    EXPECT_EQ(s.WM_NFACCAS, Number(1));
    EXPECT_EQ(s.WM_NVTAORI, Number(100));
    EXPECT_TRUE(ui.calls.empty());

    // Once WM_LCALCAS is set, a later run leaves WM_NVTAORI alone even though the price has
    // changed.
    s.WM_LCALCAS = true;
    s.WM_NPRECIOVENTA_1525 = Number(50);
    EXPECT_TRUE(dwellingStep(ui, s, CaseKind::TerrConstMisma8020));
    EXPECT_EQ(s.WM_NVTAORI, Number(100)); // kept from the first run
}

// WM_NCONSUP takes the combined price, and for TerrConst that is 2,000,000 + 4,000,000. Every case
// is then 750,000 under the limit. WNCOMPRA and WNVENTA depend on the kind: construction cost for
// the 80/20 kind, land cost otherwise, and the land price only for TerrConst. SoloConstruccion
// sets neither and asks for no areas.
TEST(Dwelling, UdiNoticeOffersTheLandValues) {
    struct Case {
        CaseKind kind;
        double compra, venta;
        bool asks;
    };
    const Case cases[] = {{CaseKind::TerrConstMisma8020, 900, 6000000, true},
                          {CaseKind::TerrConstMisma, 300, 6000000, true},
                          {CaseKind::TerrConst, 300, 2000000, true},
                          {CaseKind::SoloConstruccion, 0, 0, false}};
    for (const Case& c : cases) {
        CalcState s;
        Handover p;
        s.WM_NVALUDI = Number(4.5, 2, 5);
        s.WM_NCACOSTOCOMPRA = Number(900);
        s.WM_NCATCOSTOCOMPRA = Number(300);
        s.WM_NPRECIOVENTA_1525 = Number(6000000);
        if (c.kind == CaseKind::TerrConst) {
            s.WM_NPRECITERRENOVENTA = Number(2000000);
            s.WM_NPRECIOVENTA_1525 = Number(4000000);
        }
        const UdiNotice n = udiNotice(s, p, c.kind);
        EXPECT_EQ(p.WM_NCONSUP, Number(6000000));
        EXPECT_EQ(n.limit, Number(6750000));
        EXPECT_EQ(n.difference, Number(-750000));
        EXPECT_TRUE(n.exempt);
        EXPECT_EQ(n.asksAreas, c.asks);
        EXPECT_EQ(s.WNCOMPRA, Number(c.compra));
        EXPECT_EQ(s.WNVENTA, Number(c.venta));
        EXPECT_EQ(n.message, "Exedente menor o igual a cero. El calculo esta excento por articulo "
                             "109-15 a) de L.I.S.R.");
    }
    // Above the limit the notice carries the excess and a message using a different percentage
    // picture from the dwelling step's.
    CalcState s;
    Handover p;
    s.WM_NVALUDI = Number(4.5, 2, 5);
    s.WM_NPRECIOVENTA_1525 = Number(9000000);
    const UdiNotice n = udiNotice(s, p, CaseKind::SoloConstruccion);
    EXPECT_FALSE(n.exempt);
    EXPECT_EQ(n.excess, Number(2250000));
    EXPECT_EQ(n.message, "Los valores de Adquisicion, venta y otras deducciones se ajustaran al " +
                             format::TRANSFORM(25.0, "999,99%"));
}

// The excess area is land minus three times the built area, and cost and price are prorated by it.
// 500 - 300 = 200 m2 gives 1,000,000 × 200 / 500 = 400,000. In the third row 1,000,000 / 300
// rounds to 3,333.33 per m2, and × 30 = 99,999.90.
TEST(Dwelling, ExcessLand) {
    struct Case {
        double land, built, compra, venta;
        double dif, cost, price;
    };
    const Case cases[] = {
        {300, 100, 1000000, 3000000, 0, 0, 0},              // exactly three times: exempt
        {500, 100, 1000000, 3000000, 200, 400000, 1200000}, // 200 m2 of excess
        {300, 90, 1000000, 3000000, 30, 99999.90, 300000},  // 3,333.33 per m2
        {0, -10, 1000000, 3000000, 30, 0, 0},               // no land area: prorates nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.land) + "/" + std::to_string(c.built));
        CalcState s;
        Handover p;
        // A date left from an earlier run must be emptied when there is no excess.
        p.WM_DADQSUP = D(1999, 1, 1); // left from before
        s.WM_DCFCOMPRA = D(2005, 6, 1);
        s.WM_DTFCOMPRA = D(2001, 2, 1);
        s.WM_DFVENTA = D(2011, 3, 15);
        s.WM_NSUPTERR = Number(c.land);
        s.WM_NSUPCONS = Number(c.built);
        s.WNCOMPRA = Number(c.compra);
        s.WNVENTA = Number(c.venta);
        const ExcessNotice n = CALCULAEXCEDENTE(s, p, CaseKind::TerrConstMisma);
        // WLSALECALCULO is set in every row, exempt or not.
        EXPECT_TRUE(s.WLSALECALCULO);
        EXPECT_EQ(p.WM_NDIF, Number(c.dif));
        EXPECT_NEAR(p.WM_NADQSUP.value(), c.cost, 1e-6);
        EXPECT_NEAR(p.WM_NENASUP.value(), c.price, 1e-6);
        EXPECT_EQ(n.builtTimes3, Number(3 * c.built));
        if (c.dif > 0) {
            // For TerrConstMisma the construction's acquisition date is handed over.
            EXPECT_EQ(p.WM_DADQSUP, s.WM_DCFCOMPRA);
            EXPECT_EQ(p.WM_DENASUP, s.WM_DFVENTA);
            EXPECT_EQ(n.message,
                      "La diferencia es mayor a cero se pasara a calculo de solo terreno "
                      "con los siguientes valores");
            EXPECT_EQ(n.costText, format::TRANSFORM(c.cost, "$999,999,999.99"));
        } else {
            EXPECT_TRUE(p.WM_DADQSUP.empty());
            EXPECT_TRUE(p.WM_DENASUP.empty());
            EXPECT_EQ(
                n.message,
                "La diferencia es menor o igual a cero. El calculo esta exento por art 129 RISR");
            EXPECT_TRUE(n.costText.empty());
        }
    }
    // Different dates: the land's own acquisition date is handed over.
    CalcState s;
    Handover p;
    s.WM_DCFCOMPRA = D(2005, 6, 1);
    s.WM_DTFCOMPRA = D(2001, 2, 1);
    s.WM_NSUPTERR = Number(500);
    s.WM_NSUPCONS = Number(100);
    CALCULAEXCEDENTE(s, p, CaseKind::TerrConst);
    EXPECT_EQ(p.WM_DADQSUP, D(2001, 2, 1));
}

// declare sets the sale date. With WM_NDIF still zero, takeExcessLand returns false and leaves
// that date in place.
TEST(Dwelling, HandOverToTheLandOnlyScreen) {
    CalcState s;
    Handover p;
    declare(s, {CaseKind::SoloTerreno, false}, D(2026, 1, 1));
    EXPECT_FALSE(takeExcessLand(s, p)); // nothing handed over
    EXPECT_EQ(s.WM_DFVENTA, D(2026, 1, 1));

    p.WM_NDIF = Number(200);
    p.WM_DADQSUP = D(2005, 6, 1);
    p.WM_NADQSUP = Number(400000);
    p.WM_DENASUP = D(2011, 3, 15);
    p.WM_NENASUP = Number(1200000);
    p.WM_NCONSUP = Number(5000000);
    // The handed-over sale date also fills WM_DFECPAG.
    EXPECT_TRUE(takeExcessLand(s, p));
    EXPECT_EQ(s.WM_DFCOMPRATERR, D(2005, 6, 1));
    EXPECT_EQ(s.WM_NACOSTOCOMPRATERR, Number(400000));
    EXPECT_EQ(s.WM_DFVENTA, D(2011, 3, 15));
    EXPECT_EQ(s.WM_DFECPAG, D(2011, 3, 15));
    EXPECT_EQ(s.WM_NPRECIOVENTA_1525, Number(1200000));

    // Passing true clears the excess values but keeps WM_NCONSUP. The default call clears that
    // too.
    clearExcessLand(p, true);
    EXPECT_EQ(p.WM_NDIF, Number(0));
    EXPECT_TRUE(p.WM_DADQSUP.empty());
    EXPECT_EQ(p.WM_NCONSUP, Number(5000000));
    clearExcessLand(p);
    EXPECT_EQ(p.WM_NCONSUP, Number(0));
}
