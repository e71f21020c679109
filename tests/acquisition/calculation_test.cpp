// The six acquisition calculations: every row's amounts worked out by hand from the
// appraisal, the consideration and the share, and what a run leaves behind.
#include "fixture.h"

#include "acquisition/calculation.h"

using namespace acquisition;
using namespace acquisition::testing;

namespace {

// One row's expected amounts. The tax is checked against both EImporTa and FPagoPro.
struct Expected {
    double ContraPre, Avaluo, DGanAcum, tax;
};

// rows is read by position against the acquirer records, in the same order as shares.
struct Case {
    const char* name;
    Kind kind;
    double avaluo, contra;
    std::vector<double> shares;
    std::vector<Expected> rows;
};

// Built once and shared by every call. The hand calculations use a tax rate of 20 % for the three
// non-article types and Art153, 25 % for Art189 and 30 % for Art190. Article rows scale the
// consideration and the appraisal by the share and test the 110 % bound per row. Art153 at exactly
// 110 % and any negative difference give 0 in DGanAcum and in the tax.
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        // 1,000,000 x 60 % = 600,000, tax 20 % = 120,000; DGanAcum the whole appraisal.
        {"donacion 60/40",
         Kind::Donacion,
         1000000,
         0,
         {60, 40},
         {{0, 600000, 1000000, 120000}, {0, 400000, 1000000, 80000}}},
        {"prescripcion 60/40",
         Kind::Prescripcion,
         1000000,
         0,
         {60, 40},
         {{0, 600000, 1000000, 120000}, {0, 400000, 1000000, 80000}}},
        // 800,000.80 x 50 % = 400,000.40; x 0.20 = 80,000.08; DGanAcum 800,000.80.
        {"constmej cents",
         Kind::ConstMej,
         800000.80,
         0,
         {50},
         {{0, 400000.40, 800000.80, 80000.08}}},
        // 100 x 0.333333 = 33.3333 -> 33.33; x 0.20 = 6.666 -> 6.67.
        {"donacion thirds",
         Kind::Donacion,
         100,
         0,
         {33.3333, 33.3333, 33.3333},
         {{0, 33.33, 100, 6.67}, {0, 33.33, 100, 6.67}, {0, 33.33, 100, 6.67}}},
        // Shares that do not add up to 100 are used as they are.
        {"donacion 30/30",
         Kind::Donacion,
         1000000,
         0,
         {30, 30},
         {{0, 300000, 1000000, 60000}, {0, 300000, 1000000, 60000}}},
        // A share of 0 gets 0 everywhere but the whole appraisal.
        {"donacion share 0",
         Kind::Donacion,
         500000,
         0,
         {100, 0},
         {{0, 500000, 500000, 100000}, {0, 0, 500000, 0}}},
        // 1,100,000.00 is not strictly above 110 % of 1,000,000.00.
        {"art153 at 110 %", Kind::Art153, 1100000.00, 1000000, {100}, {{1000000, 1100000, 0, 0}}},
        // 1,100,000.01 - 1,000,000.00 = 100,000.01; x 0.20 = 20,000.002 -> 20,000.00.
        {"art153 above 110 %",
         Kind::Art153,
         1100000.01,
         1000000,
         {100},
         {{1000000, 1100000.01, 100000.01, 20000.00}}},
        // 800,000 - 500,000 = 300,000; x 0.25 = 75,000; x 0.30 = 90,000.
        {"art189", Kind::Art189, 800000, 500000, {100}, {{500000, 800000, 300000, 75000}}},
        {"art190", Kind::Art190, 800000, 500000, {100}, {{500000, 800000, 300000, 90000}}},
        // 60 %: 300,000 / 480,000 (above 330,000): 180,000 x 0.25 = 45,000;
        // 40 %: 200,000 / 320,000 (above 220,000): 120,000 x 0.25 = 30,000.
        {"art189 60/40",
         Kind::Art189,
         800000,
         500000,
         {60, 40},
         {{300000, 480000, 180000, 45000}, {200000, 320000, 120000, 30000}}},
        // Appraisal below the consideration: a negative difference is not taxed.
        {"art190 negative", Kind::Art190, 500000, 800000, {100}, {{800000, 500000, 0, 0}}},
        {"art153 share 0",
         Kind::Art153,
         800000,
         500000,
         {100, 0},
         {{500000, 800000, 300000, 60000}, {0, 0, 0, 0}}},
    };
    return c;
}

TEST(AcquisitionCalculation, EveryRowOfTheCases) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        AcqTables t;
        std::vector<Person> people;
        // Names stay empty, since only the shares enter the amounts.
        for (double share : c.shares) people.push_back({share, ""});
        t.acquirers(people);
        CalcState s = stateOf(c.kind, c.avaluo, c.contra);
        CalcEnv env = t.env();
        // calculate picks the routine from the state's kind. Its Status converts to true on
        // success.
        ASSERT_TRUE(calculate(env, s));
        EXPECT_TRUE(s.WLYACALCULADO);
        // Expectation i belongs to record i + 1, because field() addresses records from 1.
        for (std::uint32_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            const Expected& e = c.rows[i];
            EXPECT_DOUBLE_EQ(t.field(i + 1, "ContraPre").value(), e.ContraPre);
            EXPECT_DOUBLE_EQ(t.field(i + 1, "Avaluo").value(), e.Avaluo);
            EXPECT_DOUBLE_EQ(t.field(i + 1, "DGanAcum").value(), e.DGanAcum);
            EXPECT_DOUBLE_EQ(t.field(i + 1, "EImporTa").value(), e.tax);
            EXPECT_DOUBLE_EQ(t.field(i + 1, "FPagoPro").value(), e.tax);
        }
    }
}

// The notary number in the header is right-aligned in five places. The name comes from the program
// state in upper case, not from the mixed-case Params row.
TEST(AcquisitionCalculation, ShowsTheReportUnderTheNotaryLineAndLeavesTheFirstRow) {
    AcqTables t;
    t.acquirers({{60, "UNO"}, {40, "DOS"}});
    CalcState s = stateOf(Kind::Donacion, 1000000);
    CalcEnv env = t.env();
    ASSERT_TRUE(CALCULADONACION(env, s));
    ASSERT_EQ(t.ui.calls.size(), 1u);
    EXPECT_EQ(t.ui.calls[0].kind, "report");
    EXPECT_EQ(t.ui.calls[0].text, "Lic. JUAN PEREZ  Notario Publico No.    7");
    // The last line is the tax total, 120,000 + 80,000, after 49 blanks in a donation report.
    EXPECT_EQ(t.ui.calls[0].lines.back(), std::string(49, ' ') + "$      200,000.00");
    // The run leaves the acquirer table on its first record, not at end of file.
    EXPECT_EQ(t.adq().recno(), 1u);
    EXPECT_FALSE(t.adq().eof());
}

// With no rows the run still succeeds and sets the state calculated.
TEST(AcquisitionCalculation, NoAcquirerRowsStillCountsAsCalculated) {
    AcqTables t;
    t.acquirers({});
    CalcState s = stateOf(Kind::Art153, 100, 50);
    CalcEnv env = t.env();
    ASSERT_TRUE(calculate(env, s));
    EXPECT_TRUE(s.WLYACALCULADO);
    ASSERT_EQ(t.ui.calls.size(), 1u);
    const std::vector<std::string>& lines = t.ui.calls[0].lines;
    // An empty article report still has eight lines.
    ASSERT_EQ(lines.size(), 8u);
    // The zero total sits after 73 blanks, wider than in the donation layout.
    EXPECT_EQ(lines.back(), std::string(73, ' ') + "$            0.00");
}

TEST(AcquisitionCalculation, WithoutTheTableNothingIsCalculated) {
    AcqTables t;
    // Closing the alias makes the run fail before the state or the prompter is touched.
    t.db.close("AuxAdqA");
    CalcState s = stateOf(Kind::Donacion, 100);
    CalcEnv env = t.env();
    const tables::Status st = calculate(env, s);
    EXPECT_FALSE(st);
    // The failure message names the missing table.
    EXPECT_NE(st.message.find("AuxAdqA"), std::string::npos);
    EXPECT_FALSE(s.WLYACALCULADO);
    EXPECT_TRUE(t.ui.calls.empty());
}

// Each routine can also be called directly. Its report starts with the title kindInfo gives for
// its type.
TEST(AcquisitionCalculation, EachTypeRunsItsOwnRoutine) {
    using Routine = tables::Status (*)(CalcEnv&, CalcState&);
    const std::pair<Kind, Routine> routines[] = {
        {Kind::Donacion, CALCULADONACION}, {Kind::Prescripcion, CALCULAPRESCRIPCION},
        {Kind::ConstMej, CALCULACONSTMEJ}, {Kind::Art153, CALCULAART153},
        {Kind::Art189, CALCULAART189},     {Kind::Art190, CALCULAART190}};
    for (const auto& [kind, routine] : routines) {
        SCOPED_TRACE(kindInfo(kind).routine);
        AcqTables t;
        t.acquirers({{100, "A"}});
        // With 1000 against 100, every article type has a positive difference to tax.
        CalcState s = stateOf(kind, 1000, 100);
        CalcEnv env = t.env();
        ASSERT_TRUE(routine(env, s));
        ASSERT_EQ(t.ui.calls.size(), 1u);
        EXPECT_EQ(t.ui.calls[0].lines.front(), kindInfo(kind).reportTitle);
    }
}

} // namespace
