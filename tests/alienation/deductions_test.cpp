// The expense and improvement engines over the fixture's factors (calcfixture.h).
#include "calcfixture.h"

#include "alienation/deductions.h"

using namespace alienation;
using namespace alienation::testing;

namespace {

class Deductions : public CalcFixture {
protected:
    CalcState s;
    const Date sale = D(2011, 3, 15);
    void SetUp() override {
        CalcFixture::SetUp();
        declare(s, {CaseKind::TerrConstMisma, true}, sale);
    }
    std::vector<std::string> stops() const {
        std::vector<std::string> out;
        for (const auto& c : ui.calls)
            if (c.kind == "stop") out.push_back(c.text);
        return out;
    }
};

} // namespace

// One entry per row: its date and amount, then what the engine makes of it.
TEST_F(Deductions, ExpenseEntriesAreBroughtToTheSaleDate) {
    struct Case {
        Date date;
        double amount;
        double current, years, adjustment, inpc, updated;
    };
    const Case cases[] = {
        // 10 years: 1.5 beats 310 / 210 = 1.4762.
        {D(2001, 3, 15), 10000, 10000, 10, 1.5, 1.4762, 15000},
        // Old pesos: 5,000,000 -> 5,000.00; 18 years (1.9) against 310 / 120 = 2.5833.
        {D(1992, 12, 31), 5000000, 5000, 18, 1.9, 2.5833, 12916.50},
        {D(1993, 1, 1), 5000, 5000, 18, 1.9, 310.0 / 130.0, 11923.00},
        // Same year as the sale, after it: 1 year (1.05); INPC 1.
        {D(2011, 12, 20), 1000, 1000, 1, 1.05, 1, 1050},
        // A later year: -1 year, no adjustment row; 310 / 320 is below 1: 1.
        {D(2012, 2, 1), 1000, 1000, -1, 0, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format::DTOC(c.date));
        s.WM_DFEGNAT = c.date;
        s.WM_NIAGNAT = N2(c.amount);
        CALCULAOTROSGASTOSTERRENO(env.ref, s, s.WM_DCFCOMPRA, sale);
        EXPECT_MONEY(s.WM_NIMGNAT, c.current);
        EXPECT_EQ(s.WM_NANGNAT, Number(c.years));
        EXPECT_NEAR(s.WM_NAJGNAT.value(), c.adjustment, 1e-9);
        EXPECT_NEAR(s.WM_NFIGNAT.value(), ROUND(Number(c.inpc), 4).value(), 1e-9);
        EXPECT_MONEY(s.WM_NCAGNAT, c.updated);
    }
}

// A land entry without amount is computed all the same; a construction one is left
// untouched.
TEST_F(Deductions, ZeroAmountsLandComputedConstructionSkipped) {
    s.WM_DFEAVT = D(2001, 3, 15);
    s.WM_NANAVT = Number(99);
    s.WM_DFEAVC = D(2001, 3, 15);
    s.WM_NANAVC = Number(99);
    CALCULAOTROSGASTOSTERRENO(env.ref, s, s.WM_DCFCOMPRA, sale);
    CALCULAOTROSGASTOSCONSTRUCCION(env.ref, s, s.WM_DCFCOMPRA, sale);
    EXPECT_EQ(s.WM_NANAVT, Number(10));
    EXPECT_EQ(s.WM_NMEAVT, Number(1.5, 10, 4));
    EXPECT_EQ(s.WM_NCAAVT, Number(0));
    EXPECT_EQ(s.WM_NANAVC, Number(99));
    EXPECT_EQ(s.WM_NMEAVC, Number(0));
}

// The date check warns once per offending entry or slot with an amount; both limits
// are inside the range.
TEST_F(Deductions, DateCheckIncludesBothLimits) {
    const Date acquired = D(2001, 3, 15);
    s.WM_DFEGNAT = acquired;
    s.WM_NIAGNAT = N2(100);
    s.WM2DFECMVT = sale;
    s.WM2NIACMVT = N2(100);
    s.WM_DFEMEJT[3] = D(2011, 3, 14);
    s.WM_NIAMEJT[3] = N2(100);
    VERIFICAFECHASGASTOSTERRENO(env.ref, s, acquired, sale);
    EXPECT_TRUE(stops().empty());

    s.WM_DFEGNVT = D(2001, 3, 14); // a day before the acquisition
    s.WM_NIAGNVT = N2(1);
    s.WM2DFEAVT = D(2011, 3, 16); // a day after the sale
    s.WM2NIAAVT = N2(1);
    s.WM_DFECMAT = D(1990, 1, 1); // out of range, but no amount
    s.WM_DFEMEJT[5] = D(2012, 1, 1);
    s.WM_NIAMEJT[5] = N2(1);
    VERIFICAFECHASGASTOSTERRENO(env.ref, s, acquired, sale);
    const std::vector<std::string> expected = {
        "Hay fechas de deducciones de terreno que estan fuera de rango",
        "Hay fechas de deducciones de terreno que estan fuera de rango",
        "Hay fechas de mejoras de terreno que estan fuera de rango"};
    EXPECT_EQ(stops(), expected);

    ui.calls.clear();
    s.WM_DFEGNAC = D(2012, 1, 1);
    s.WM_NIAGNAC = N2(5);
    VERIFICAFECHASGASTOSCONSTRUCCION(env.ref, s, acquired, sale);
    EXPECT_EQ(stops(), std::vector<std::string>{
                           "Hay fechas de deducciones de construccion que estan fuera de rango"});
}

// Improvements of 100,000: 10 years depreciated 30 % and updated by 1.5; 30 years stop
// at the 20 % floor (no adjustment row, the 1981 index missing: factor 1; the amount is
// in old pesos); a land slot
// without "Depreciar" keeps its amount; construction slots are always depreciated.
TEST_F(Deductions, ImprovementsDepreciateThreePercentAYear) {
    s.WM_DFEMEJT[0] = D(2001, 3, 15);
    s.WM_NIAMEJT[0] = N2(100000);
    s.WM_LDEMEJT[0] = true;
    s.WM_DFEMEJT[1] = D(1981, 3, 15);
    s.WM_NIAMEJT[1] = N2(100000000); // old pesos: 100,000.00
    s.WM_LDEMEJT[1] = true;
    s.WM_DFEMEJT[2] = D(2001, 3, 15);
    s.WM_NIAMEJT[2] = N2(100000);
    s.WM_LDEMEJT[2] = false;
    s.WM_DFEMEJC[0] = D(2001, 3, 15);
    s.WM_NIAMEJC[0] = N2(100000);
    s.WM_LDEMEJC[0] = false; // not read: construction always depreciates
    s.WM_NANDEME[7] = Number(9);
    CALCULAMEJORASTERRENO(env.ref, s);
    CALCULAMEJORASCONSTRUCCION(env.ref, s);

    EXPECT_EQ(s.WM_NANDEMT[0], Number(10));
    EXPECT_MONEY(s.WM_NCODEMT[0], 70000);
    EXPECT_MONEY(s.WM_NCAMEJT[0], 105000);

    EXPECT_EQ(s.WM_NANMEJT[1], Number(30));
    EXPECT_MONEY(s.WM_NCODEMT[1], 20000);
    EXPECT_EQ(s.WM_NAJMEJT[1], Number(0));
    EXPECT_EQ(s.WM_NFIMEJT[1], Number(1));
    EXPECT_MONEY(s.WM_NCAMEJT[1], 20000);

    EXPECT_EQ(s.WM_NANDEMT[2], Number(0));
    EXPECT_MONEY(s.WM_NCODEMT[2], 100000);
    EXPECT_MONEY(s.WM_NCAMEJT[2], 150000);

    EXPECT_MONEY(s.WM_NCODEME[0], 70000);
    EXPECT_MONEY(s.WM_NCAMEJC[0], 105000);
    EXPECT_EQ(s.WM_NANDEME[7], Number(0)); // reset even when skipped

    EXPECT_MONEY(SUMAMEJORASTERRENO(s), 275000);
    EXPECT_MONEY(SUMAMEJORASCONSTRUCCION(s), 105000);
    EXPECT_EQ(s.WM_NICMEJT[0].value(), 210);
    EXPECT_EQ(s.WM_NIVMEJT[0].value(), 310);
}

// With the latches open the entered amounts take the non-taxed percentage and then
// the dwelling factor, in place.
TEST_F(Deductions, EnteredAmountsScaledInPlaceWhileLatchesAreOpen) {
    s.WM_NTOTALEX = Number(25);
    s.WM_LESCASA = true;
    s.WM_NFACCAS = Number(0.5, 10, 8);
    s.WM_DFEGNAT = D(2011, 1, 10);
    s.WM_NIAGNAT = N2(1000);
    s.WM_NIAMEJT[0] = N2(1000);
    s.WM_DFEMEJT[0] = D(2011, 1, 10);
    CALCULAOTROSGASTOSTERRENO(env.ref, s, s.WM_DCFCOMPRA, sale);
    CALCULAMEJORASTERRENO(env.ref, s);
    EXPECT_MONEY(s.WM_NIAGNAT, 375);
    EXPECT_MONEY(s.WM_NIAMEJT[0], 375);
    s.WM_LCALEX = true;
    s.WM_LCALCAS = true;
    CALCULAOTROSGASTOSTERRENO(env.ref, s, s.WM_DCFCOMPRA, sale);
    CALCULAMEJORASTERRENO(env.ref, s);
    EXPECT_MONEY(s.WM_NIAGNAT, 375);
    EXPECT_MONEY(s.WM_NIAMEJT[0], 375);
}

TEST_F(Deductions, ExpensesAddedInTheirOrder) {
    s.WM_NCAGNAT = N2(1);
    s.WM_NCACMVT = N2(2);
    s.WM2NCAAVT = N2(4);
    s.WM_NCAGNAC = N2(8);
    EXPECT_MONEY(addExpenses(N2(100), s, Part::Land, false), 103);
    EXPECT_MONEY(addExpenses(Number(0), s, Part::Land, true), 4);
    EXPECT_MONEY(addExpenses(Number(0), s, Part::Construction, false), 8);
    clearUpdatedExpenses(s, Part::Land);
    EXPECT_MONEY(addExpenses(Number(0), s, Part::Land, false), 0);
    EXPECT_MONEY(s.WM_NCAGNAC, 8);
}
