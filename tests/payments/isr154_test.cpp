// The art. 154 tariff calculator: the list of tables, the tariff step with the chosen
// table, its failures and the printout lines.
#include "payments/isr154.h"

#include "paymentsfixture.h"

#include <gtest/gtest.h>

using format::Date;
using format::Number;
using reftest::D;
using reftest::RefTables;

namespace {

// A small tariff: 0.01-1,000.00 at 2 %; 1,000.01-10,000.00: 20.00 + 10 %; above
// 10,000.01: 920.00 + 30 %.
const std::vector<reftest::TariffRow> kTariff = {
    {0.01, 1000, 0, 2}, {1000.01, 10000, 20, 10}, {10000.01, 999999999.99, 920, 30}};
// The same brackets at other rates, to tell the tables apart.
const std::vector<reftest::TariffRow> kOther = {
    {0.01, 1000, 0, 1}, {1000.01, 10000, 10, 5}, {10000.01, 999999999.99, 460, 15}};

// Table 1 is the oldest and sorts first by number. Tables 3 and 7 share the 2012 date, so a date
// alone cannot tell them apart and only the user's choice decides which one is applied.
void tables3(RefTables& t) {
    // Stored out of number order; 7 and 3 share their Vigencia, 7 stored later.
    t.addTariff(7, D(2012, 1, 1), kOther);
    // Table 3 alone carries the 2 %, 10 % and 30 % rates, so a result built on those rates proves
    // table 3 was applied and not table 7.
    t.addTariff(3, D(2012, 1, 1), kTariff);
    t.addTariff(1, D(2002, 1, 1), kOther);
}

// Sets only the base amount and recomputes nothing, so each test follows it with chooseTabla or
// CALCULAISR154.
void amount(payments::CalIsr154& s, double v) {
    s.WNINGGRAV = Number(v, 12, 2);
}

} // namespace

TEST(CalculoIsr154, ListInNumberOrderFirstChosen) {
    RefTables t;
    tables3(t);
    payments::CalIsr154 s = payments::openIsr154(t.env);
    ASSERT_EQ(s.tablas.size(), 3u);
    EXPECT_EQ(s.tablas[0].text, "0001  FECHA:01/01/2002");
    EXPECT_EQ(s.tablas[1].text, "0003  FECHA:01/01/2012");
    EXPECT_EQ(s.tablas[2].text, "0007  FECHA:01/01/2012");
    // Index 0 is table 1 even though table 7 was stored first: the list is in number order, and
    // its first entry is the one chosen.
    EXPECT_EQ(s.chosen, 0);
    EXPECT_EQ(s.vigencia, D(2002, 1, 1));
    EXPECT_EQ(payments::isr154Label(s), "$            0.00");

    // With no tariff headers the list is empty and chosen is -1, which stands for no entry.
    RefTables none;
    payments::CalIsr154 empty = payments::openIsr154(none.env);
    EXPECT_TRUE(empty.tablas.empty());
    EXPECT_EQ(empty.chosen, -1);
}

TEST(CalculoIsr154, TheChosenTableIsTheOneApplied) {
    RefTables t;
    tables3(t);
    payments::CalIsr154 s = payments::openIsr154(t.env);
    amount(s, 12345.67);
    // Table 3 shares its date with table 7, which the table-in-force rule would pick;
    // the user chose 3. 12,345.67 - 10,000.01 = 2,345.66; 30 % = 703.698 -> 703.70;
    // + 920.00 = 1,623.70.
    payments::chooseTabla(t.env, s, 1);
    EXPECT_EQ(s.vigencia, D(2012, 1, 1));
    // WM_NTABISR holds the table's number, not its list index: index 1 maps to table 3.
    EXPECT_DOUBLE_EQ(s.WM_NTABISR.value(), 3);
    EXPECT_DOUBLE_EQ(s.breakdown.WNLIMITEINFERIOR.value(), 10000.01);
    // Near rather than equal, because 12,345.67 minus 10,000.01 in doubles is not exactly
    // 2,345.66.
    EXPECT_NEAR(s.breakdown.WNEXEDENTELIMITE.value(), 2345.66, 1e-9);
    EXPECT_DOUBLE_EQ(s.breakdown.WNPORCENTAJE.value(), 30);
    EXPECT_DOUBLE_EQ(s.breakdown.WNIMARGINAL.value(), 703.70);
    EXPECT_DOUBLE_EQ(s.breakdown.WNCUOTA.value(), 920);
    EXPECT_DOUBLE_EQ(s.breakdown.WNIMPUESTO.value(), 1623.70);
    EXPECT_EQ(payments::isr154Label(s), "$        1,623.70");
    // Table 7: 2,345.66 x 15 % = 351.849 -> 351.85; + 460.00 = 811.85.
    payments::chooseTabla(t.env, s, 2);
    EXPECT_DOUBLE_EQ(s.WM_NTABISR.value(), 7);
    EXPECT_DOUBLE_EQ(s.breakdown.WNIMPUESTO.value(), 811.85);
    // A new amount with the same choice.
    amount(s, 1000);
    // Recomputes with table 7 still chosen. 1,000.00 falls in the first bracket, whose quota is 0,
    // so the tax is just the rounded marginal part.
    payments::CALCULAISR154(t.env, s);
    EXPECT_DOUBLE_EQ(s.breakdown.WNIMPUESTO.value(), 10.00); // 999.99 x 1 % = 9.9999
    // A successful calculation opens no message box.
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(CalculoIsr154, NothingAboveZeroGivesZero) {
    RefTables t;
    tables3(t);
    payments::CalIsr154 s = payments::openIsr154(t.env);
    amount(s, 5000);
    payments::CALCULAISR154(t.env, s);
    // A positive tax is required first, so the zeros checked below prove the figures were cleared
    // rather than never set.
    ASSERT_GT(s.breakdown.WNIMPUESTO.value(), 0);
    for (double v : {0.0, -250.0}) {
        amount(s, v);
        payments::CALCULAISR154(t.env, s);
        EXPECT_EQ(s.breakdown.WNIMPUESTO.value(), 0);
        EXPECT_EQ(payments::isr154Label(s), "$            0.00");
        EXPECT_TRUE(payments::RIMPISR154(s).empty()) << "nothing is printed";
    }
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(CalculoIsr154, AFailedTariffClearsTheTaxAndItsBreakdown) {
    RefTables t;
    tables3(t);
    // Table 9 sorts last and lands at list index 3. Its missing rows make the bracket search fail.
    t.addTariff(9, D(2014, 1, 1), {}); // a header without rows
    payments::CalIsr154 s = payments::openIsr154(t.env);
    amount(s, 12345.67);
    payments::chooseTabla(t.env, s, 1);
    ASSERT_GT(s.breakdown.WNIMPUESTO.value(), 0);

    // The failed search shows one warning and zeroes all six breakdown figures, not just the tax.
    payments::chooseTabla(t.env, s, 3);
    ASSERT_EQ(t.ui.calls.size(), 1u);
    EXPECT_EQ(t.ui.calls[0].title, "¡ ATENCION !");
    // Clears the recorded calls, so the count further down sees only the next message.
    t.takeCalls();
    for (Number n :
         {s.breakdown.WNLIMITEINFERIOR, s.breakdown.WNEXEDENTELIMITE, s.breakdown.WNPORCENTAJE,
          s.breakdown.WNIMARGINAL, s.breakdown.WNCUOTA, s.breakdown.WNIMPUESTO})
        EXPECT_EQ(n.value(), 0);
    EXPECT_EQ(payments::isr154Label(s), "$            0.00");

    // A table deleted by another user after the list was made.
    payments::chooseTabla(t.env, s, 1);
    ASSERT_GT(s.breakdown.WNIMPUESTO.value(), 0);
    // Finds table 3 by its number key, then locks, deletes and unlocks it as another session
    // would. The list built earlier still points at it.
    tables::WorkArea& h = t.db.area("Tablas");
    h.setOrder("numero");
    ASSERT_TRUE(h.seek("003"));
    ASSERT_TRUE(h.lock());
    h.deleteRecord();
    h.unlock();
    payments::CALCULAISR154(t.env, s);
    const auto calls = t.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, "No existe la tabla de isr seleccionada");
    EXPECT_EQ(s.breakdown.WNIMPUESTO.value(), 0);
    EXPECT_EQ(s.breakdown.WNCUOTA.value(), 0);
}

TEST(RimpIsr154, Golden) {
    RefTables t;
    tables3(t);
    payments::CalIsr154 s = payments::openIsr154(t.env);
    amount(s, 12345.67);
    payments::chooseTabla(t.env, s, 1);
    const auto lines = payments::RIMPISR154(s);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_TRUE(paytest::matchesGolden("isr154", lines));
    // Every amount starts in column 57.
    for (int i : {2, 3, 5, 8, 9, 11}) EXPECT_EQ(lines[i].size(), 56u + 15u) << i;
    // The percentage line runs one character longer than the amount lines because of the trailing
    // "%".
    EXPECT_EQ(lines[6].substr(56), "          30.00%");
}
