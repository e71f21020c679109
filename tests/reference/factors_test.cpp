// The table in force, the adjustment factor and the art. 154 tariff on small tables.
#include "reference/factors.h"

#include "reftables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using format::Date;
using format::Number;
using reference::TABLAENVIGOR;
using reftest::D;
using reftest::RefTables;

namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

// One date with the table number expected to be in force on it.
struct InForceCase {
    const char* what;
    Date date;
    int expected;
};

// Tables in force from 2010, 2012 and 2014, appended out of date order so that the
// choice can only come from the dates.
void threeTables(RefTables& t, const char* alias) {
    const std::string a = alias;
    // "Tablas" gets tariff headers and any other alias gets adjustment headers, so both header
    // tables run the same cases.
    if (a == "Tablas") {
        t.addTariff(14, D(2014, 1, 1), {{0.01, 1000, 0, 10}});
        t.addTariff(10, D(2010, 1, 1), {{0.01, 1000, 0, 10}});
        t.addTariff(12, D(2012, 1, 1), {{0.01, 1000, 0, 10}});
    } else {
        t.addAdjust(14, D(2014, 1, 1), reftest::prefilledAdjust(2));
        t.addAdjust(10, D(2010, 1, 1), reftest::prefilledAdjust(2));
        t.addAdjust(12, D(2012, 1, 1), reftest::prefilledAdjust(2));
    }
}

// Parameterised over the header alias, "Tablas" or "TCongres".
class InForce : public ::testing::TestWithParam<const char*> {};

TEST_P(InForce, LatestOnOrBeforeTheDateElseTheNewest) {
    RefTables t;
    threeTables(t, GetParam());
    // The choice is the latest table whose first day is on or before the date. Dates before the
    // oldest table, and the empty date, get the newest table, 14.
    const InForceCase cases[] = {
        {"inside the 2012 table's years", D(2013, 5, 5), 12},
        {"the 2012 table's first day", D(2012, 1, 1), 12},
        {"the day before the 2012 table", D(2011, 12, 31), 10},
        {"the oldest table's first day", D(2010, 1, 1), 10},
        {"before the oldest table", D(2009, 6, 15), 14},
        {"the empty date", Date(), 14},
        {"the newest table's first day", D(2014, 1, 1), 14},
        {"after the newest table", D(2020, 7, 1), 14},
    };
    for (const InForceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // TABLAENVIGOR returns the table number, or nothing when no table exists.
        std::optional<int> n = TABLAENVIGOR(t.env, GetParam(), c.date);
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(*n, c.expected);
        // The header stays in tag numero, on the table found.
        tables::WorkArea& h = t.db.area(GetParam());
        // Afterwards the header area must be back in the numero order and on the table found,
        // because callers read that record.
        EXPECT_TRUE(reftest::sameName(h.orderName(), "numero")) << "order left: " << h.orderName();
        EXPECT_EQ(h.getN("Numero").value(), c.expected);
    }
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST_P(InForce, EqualDatesGiveTheTableStoredLater) {
    RefTables t;
    const std::string a = GetParam();
    // Table 7 is stored after table 8 with the same date; numbers do not decide.
    auto add = [&](int n, Date v) {
        if (a == "Tablas")
            t.addTariff(n, v, {{0.01, 1000, 0, 10}});
        else
            t.addAdjust(n, v, reftest::prefilledAdjust(1));
    };
    add(1, D(2010, 1, 1));
    // Tables 8 and 7 share a date, and 3 and 9 share another.
    add(8, D(2012, 1, 1));
    add(7, D(2012, 1, 1));
    add(3, D(2014, 1, 1));
    add(9, D(2014, 1, 1));
    const InForceCase cases[] = {
        {"on the shared date", D(2012, 1, 1), 7},
        {"between the shared date and the next table", D(2013, 3, 3), 7},
        {"before the shared date", D(2011, 3, 3), 1},
        {"shared newest date, empty date", Date(), 9},
        {"shared newest date, later date", D(2015, 1, 1), 9},
    };
    for (const InForceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TABLAENVIGOR(t.env, GetParam(), c.date), std::optional<int>(c.expected));
    }
}

TEST_P(InForce, ASingleTableServesEveryDate) {
    RefTables t;
    if (std::string(GetParam()) == "Tablas")
        t.addTariff(5, D(2012, 1, 1), {{0.01, 1000, 0, 10}});
    else
        t.addAdjust(5, D(2012, 1, 1), reftest::prefilledAdjust(1));
    // With a single table, dates before, on and after its first day, and the empty date, all give
    // that table.
    for (Date d : {D(2011, 1, 1), D(2012, 1, 1), D(2030, 1, 1), Date()}) {
        SCOPED_TRACE(format::DTOC(d));
        EXPECT_EQ(TABLAENVIGOR(t.env, GetParam(), d), std::optional<int>(5));
    }
}

TEST_P(InForce, NoTableGivesNothing) {
    RefTables t;
    // With no header stored, the answer is empty for a dated and an undated call alike.
    EXPECT_EQ(TABLAENVIGOR(t.env, GetParam(), D(2012, 1, 1)), std::nullopt);
    EXPECT_EQ(TABLAENVIGOR(t.env, GetParam(), Date()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Headers, InForce, ::testing::Values("Tablas", "TCongres"));

// ---- Adjustment factor ----

TEST(FactorAjuste, YearsFallInRowYearsPlusOne) {
    RefTables t;
    // Row i covers i - 1 to i - 0.01 years with factor 1 + i/100 (table 3); table 4, in
    // force later, has the same rows with factors 0.5 higher.
    t.addAdjust(3, D(2010, 1, 1), reftest::prefilledAdjust(21));
    t.addAdjust(4, D(2013, 1, 1), reftest::prefilledAdjust(21, 0.5));
    struct Case {
        const char* what;
        int years;
        Date sale;
        double factor;
        int table;
    } cases[] = {
        {"less than a year: first row", 0, D(2012, 6, 1), 1.01, 3},
        {"1 year: second row", 1, D(2012, 6, 1), 1.02, 3},
        {"5 years: sixth row", 5, D(2012, 6, 1), 1.06, 3},
        {"20 years: the 21st row", 20, D(2012, 6, 1), 1.21, 3},
        {"the later table by the sale date", 1, D(2013, 1, 1), 1.52, 4},
        {"no row holds 21 years", 21, D(2012, 6, 1), 0, 3},
        {"no row holds negative years", -1, D(2012, 6, 1), 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Number tab(99);
        // FACTORAJUSTE chooses the adjustment table by the sale date, then the row by the years,
        // and writes the table number into tab.
        Number f = reference::FACTORAJUSTE(t.env, Number(c.years), c.sale, tab);
        EXPECT_DOUBLE_EQ(f.value(), c.factor);
        EXPECT_EQ(tab.value(), c.table) << "WM_NTABAJUSTE is set once the table is found";
    }
    EXPECT_TRUE(t.ui.calls.empty()) << "a year without row is silent";
    // The factor comes as stored (4 decimals).
    Number tab;
    // The factor keeps the 4 decimals it is stored with.
    EXPECT_EQ(reference::FACTORAJUSTE(t.env, Number(1), D(2012, 6, 1), tab).decs(), 4);
}

TEST(FactorAjuste, NoTableWarnsAndLeavesTheTableNumber) {
    RefTables t;
    Number tab(42);
    // With no adjustment table, the factor is 0 with an alert, and tab keeps its previous 42.
    Number f = reference::FACTORAJUSTE(t.env, Number(3), D(2012, 6, 1), tab);
    EXPECT_EQ(f.value(), 0);
    EXPECT_EQ(tab.value(), 42);
    EXPECT_EQ(t.takeCalls(), (Calls{{"alert", "No existe la tabla solicitada"}}));
}

// ---- Art. 154 tariff ----

// Annual tariff laid out as the income-tax tariff of the years 2010 to 2013; the top
// bracket closed at a high limit as the editor stores "en adelante".
const std::vector<reftest::TariffRow> kTariff = {
    {0.01, 5952.84, 0.00, 1.92},
    {5952.85, 50524.92, 114.29, 6.40},
    {50524.93, 88793.04, 2966.91, 10.88},
    {88793.05, 103218.00, 7130.48, 16.00},
    {103218.01, 123580.20, 9438.47, 17.92},
    {123580.21, 249243.48, 13087.37, 21.36},
    {249243.49, 392841.96, 39929.05, 23.52},
    {392841.97, 9999999.99, 73703.41, 30.00},
};

// Table 1 applies from 2002 and table 2 from 2010, so a sale in 2012 must use table 2.
TEST(Tarifa154, BracketFeeAndPercentageOfTheExcess) {
    RefTables t;
    t.addTariff(1, D(2002, 1, 1), {{0.01, 999999999.99, 0, 50}});
    t.addTariff(2, D(2010, 1, 1), kTariff);
    struct Case {
        const char* what;
        double base;
        double linf, cuota, porc, marginal, tax;
    } cases[] = {
        // 5,952.84 - 0.01 = 5,952.83; x 1.92 % = 114.294336 -> 114.29; + 0 = 114.29
        {"top of the first bracket", 5952.84, 0.01, 0.00, 1.92, 114.29, 114.29},
        // on LSup of the second bracket: that bracket, not the next one.
        // 50,524.92 - 5,952.85 = 44,572.07; x 6.40 % = 2,852.61248 -> 2,852.61; + 114.29
        {"a base equal to a row's LSup", 50524.92, 5952.85, 114.29, 6.40, 2852.61, 2966.90},
        // one cent more: the third bracket, excess 0 -> 0 + 2,966.91
        {"one cent into the next row", 50524.93, 50524.93, 2966.91, 10.88, 0.00, 2966.91},
        // 300,000 - 249,243.49 = 50,756.51; x 23.52 % = 11,937.931152 -> 11,937.93;
        // + 39,929.05 = 51,866.98
        {"inside a bracket", 300000.00, 249243.49, 39929.05, 23.52, 11937.93, 51866.98},
        // above the last LSup: the last row. 12,000,000 - 392,841.97 = 11,607,158.03;
        // x 30 % = 3,482,147.409 -> 3,482,147.41; + 73,703.41 = 3,555,850.82
        {"above the last row", 12000000.00, 392841.97, 73703.41, 30.00, 3482147.41, 3555850.82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Number tab;
        reference::Tarifa154 b;
        // ISRTARIFA154 fills b with the bracket's lower limit, fee and percentage, the excess, the
        // marginal tax rounded to 2 decimals and the total tax, and writes the table number into
        // tab.
        Number tax = reference::ISRTARIFA154(t.env, Number(c.base), D(2012, 3, 15), tab, b);
        EXPECT_EQ(tab.value(), 2);
        EXPECT_NEAR(tax.value(), c.tax, 1e-9);
        EXPECT_EQ(b.WNIMPUESTO.value(), tax.value());
        EXPECT_DOUBLE_EQ(b.WNLIMITEINFERIOR.value(), c.linf);
        EXPECT_DOUBLE_EQ(b.WNCUOTA.value(), c.cuota);
        EXPECT_DOUBLE_EQ(b.WNPORCENTAJE.value(), c.porc);
        EXPECT_NEAR(b.WNIMARGINAL.value(), c.marginal, 1e-9);
        EXPECT_EQ(b.WNIMARGINAL.decs(), 2);
        // The excess is the base minus the bracket's lower limit, with no rounding.
        EXPECT_DOUBLE_EQ(b.WNEXEDENTELIMITE.value(), c.base - c.linf);
    }
    // The table of an earlier date: 1,000 - 0.01 = 999.99; x 50 % = 499.995 -> 500.00.
    Number tab;
    reference::Tarifa154 b;
    // A date before 2010 selects table 1, and the header area is left in the numero order on table
    // 1.
    EXPECT_NEAR(reference::ISRTARIFA154(t.env, Number(1000), D(2009, 12, 31), tab, b).value(),
                500.00, 1e-9);
    EXPECT_EQ(tab.value(), 1);
    EXPECT_TRUE(reftest::sameName(t.db.area("Tablas").orderName(), "numero"));
    EXPECT_EQ(t.db.area("Tablas").getN("Numero").value(), 1);
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(Tarifa154, TheExcessKeepsItsDecimalsTheMarginalTaxIsRounded) {
    RefTables t;
    t.addTariff(2, D(2010, 1, 1), kTariff);
    Number tab;
    reference::Tarifa154 b;
    // 100,000.005 - 88,793.05 = 11,206.955 (kept); x 16 % = 1,793.1128 -> 1,793.11;
    // + 7,130.48 = 8,923.59
    Number tax = reference::ISRTARIFA154(t.env, Number::lit("100000.005"), D(2012, 1, 1), tab, b);
    EXPECT_NEAR(b.WNEXEDENTELIMITE.value(), 11206.955, 1e-9);
    EXPECT_NEAR(b.WNIMARGINAL.value(), 1793.11, 1e-9);
    EXPECT_NEAR(tax.value(), 8923.59, 1e-9);
}

TEST(Tarifa154, Failures) {
    {
        SCOPED_TRACE("no tariff table");
        RefTables t;
        Number tab(77);
        reference::Tarifa154 b{Number(1), Number(2), Number(3), Number(4), Number(5), Number(6)};
        // With no tariff table the result is 0 with an info message. Both tab and every field of b
        // keep their prior values.
        EXPECT_EQ(reference::ISRTARIFA154(t.env, Number(1000), D(2012, 1, 1), tab, b).value(), 0);
        EXPECT_EQ(tab.value(), 77);
        EXPECT_EQ(b.WNLIMITEINFERIOR.value(), 1);
        EXPECT_EQ(b.WNIMPUESTO.value(), 6);
        EXPECT_EQ(t.takeCalls(), (Calls{{"info", "No existe la tabla de isr seleccionada"}}));
    }
    {
        SCOPED_TRACE("a table without rows");
        RefTables t;
        t.addTariff(2, D(2010, 1, 1), kTariff);
        // Table 6 applies from 2012 and declares 8 rows but stores none.
        t.addTariff(6, D(2012, 1, 1), {}, 8);
        Number tab(77);
        reference::Tarifa154 b{Number(1), Number(2), Number(3), Number(4), Number(5), Number(6)};
        // The result is 0 with a "stop" box under the attention title. Table 6 is still written
        // into tab, and b keeps its prior values.
        EXPECT_EQ(reference::ISRTARIFA154(t.env, Number(1000), D(2012, 5, 1), tab, b).value(), 0);
        EXPECT_EQ(tab.value(), 6) << "WM_NTABISR is set before the rows are read";
        EXPECT_EQ(b.WNCUOTA.value(), 5);
        ASSERT_EQ(t.ui.calls.size(), 1u);
        EXPECT_EQ(t.ui.calls[0].kind, "stop");
        EXPECT_EQ(t.ui.calls[0].text, "Los Archivos estan dañados         99");
        EXPECT_EQ(t.ui.calls[0].title, "¡ ATENCION !");
    }
}

TEST(Tarifa154, RowsOfOtherTablesAreNotRead) {
    RefTables t;
    // Rows of table 3 stored between those of table 2.
    t.addTariff(2, D(2010, 1, 1), {{0.01, 100.00, 0, 10}});
    // Table 3's row is stored between the rows of tables 2 and 1, with a 90 % rate.
    t.addTariff(3, D(2015, 1, 1), {{0.01, 1000000, 1000, 90}});
    t.addTariff(1, D(2005, 1, 1), {{0.01, 100.00, 0, 50}});
    Number tab;
    reference::Tarifa154 b;
    // Table 2 in force; its only row is the last: 500 - 0.01 = 499.99 x 10 % = 50.00 (49.999)
    EXPECT_NEAR(reference::ISRTARIFA154(t.env, Number(500), D(2012, 1, 1), tab, b).value(), 50.00,
                1e-9);
    EXPECT_EQ(tab.value(), 2);
    // The rows were reached without leaving a limit on the row table.
    EXPECT_EQ(t.db.area("Con_Tab").keyCount(), 3u);
    Number ftab;
    t.addAdjust(1, D(2010, 1, 1), reftest::prefilledAdjust(2));
    t.addAdjust(2, D(2011, 1, 1), reftest::prefilledAdjust(2));
    EXPECT_DOUBLE_EQ(reference::FACTORAJUSTE(t.env, Number(1), D(2010, 6, 1), ftab).value(), 1.02);
    // The adjustment lookup likewise leaves all 4 rows of the two tables visible in Con_TCon.
    EXPECT_EQ(t.db.area("Con_TCon").keyCount(), 4u);
}

// Tables the editor cannot make: a row count that disagrees with the rows, and bases that
// no bracket holds although they are not above the top bracket.
TEST(Tarifa154, IrregularTables) {
    // No bracket holds bases from 200.01 to 299.99.
    const std::vector<reftest::TariffRow> gapped = {
        {0.01, 100.00, 0.00, 10.00},
        {100.01, 200.00, 10.00, 20.00},
        {300.00, 400.00, 40.00, 30.00},
    };
    struct Case {
        const char* what;
        int rengs;
        double base;
        double linf;
    } cases[] = {
        {"Rengs above the row count: the last real row", 9, 1000, 300.00},
        {"Rengs 0: every row is walked", 0, 150, 100.01},
        {"Rengs 0, above the top: the last row", 0, 1000, 300.00},
        {"Rengs below the row count: row Rengs is the last", 2, 350, 100.01},
        {"in a gap: the bracket below the gap", 3, 250, 100.01},
        {"between two cents: the bracket below", 3, 100.005, 0.01},
        {"below the first bracket: the first row", 3, 0.001, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefTables t;
        t.addTariff(4, D(2010, 1, 1), gapped, c.rengs);
        Number tab;
        reference::Tarifa154 b;
        Number tax = reference::ISRTARIFA154(t.env, Number(c.base), D(2012, 1, 1), tab, b);
        EXPECT_DOUBLE_EQ(b.WNLIMITEINFERIOR.value(), c.linf);
        // Whatever the bracket, the returned tax equals the one stored in b and is never negative.
        EXPECT_EQ(tax.value(), b.WNIMPUESTO.value());
        EXPECT_GE(tax.value(), 0.0);
    }
}

} // namespace
