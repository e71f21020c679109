// The six acquisition reports against golden files worked out by hand: each fixture is
// calculated and its report compared line by line, blanks included.
#include "fixture.h"

#include "acquisition/calculation.h"

using namespace acquisition;
using namespace acquisition::testing;

namespace {

struct ReportCase {
    const char* golden;
    Kind kind;
    double avaluo, contra;
    std::vector<Person> acquirers;
};

const std::vector<ReportCase>& reportCases() {
    static const std::vector<ReportCase> c = {
        // 600,000.00 / 400,000.00, tax 120,000.00 / 80,000.00, total 200,000.00.
        {"donacion.txt", Kind::Donacion, 1000000, 0, {{60, "UNO"}, {40, "DOS"}}},
        // 750,000.50 x 0.333333 = 249,999.92 (x 0.20 = 49,999.98) three times, the second
        // row without a name; total 149,999.94.
        {"prescripcion.txt",
         Kind::Prescripcion,
         750000.50,
         0,
         {{33.3333, "UNO"}, {33.3333, ""}, {33.3333, "TRES"}}},
        // 1,234,567.89 x 0.20 = 246,913.578 -> 246,913.58; a share of 0 keeps its line.
        {"constmej.txt", Kind::ConstMej, 1234567.89, 0, {{100, "UNO"}, {0, "DOS"}}},
        // 1,100,000.01 against 1,000,000.00: 100,000.01 x 0.20 = 20,000.00.
        {"art153.txt", Kind::Art153, 1100000.01, 1000000, {{100, "UNO"}}},
        // 60 %: 300,000 / 480,000, tax 45,000; 40 %: 200,000 / 320,000, tax 30,000.
        {"art189.txt", Kind::Art189, 800000, 500000, {{60, "UNO"}, {40, "DOS"}}},
        // The appraisal below the consideration: the difference shows -300,000.00, no tax;
        // the row of share 0 shows zeros.
        {"art190.txt", Kind::Art190, 500000, 800000, {{100, "UNO"}, {0, "DOS"}}},
    };
    return c;
}

TEST(AcquisitionReport, SixReportsMatchTheirGoldenFiles) {
    for (const ReportCase& c : reportCases()) {
        SCOPED_TRACE(c.golden);
        AcqTables t;
        t.acquirers(c.acquirers);
        CalcState s = stateOf(c.kind, c.avaluo, c.contra);
        CalcEnv env = t.env();
        ASSERT_TRUE(calculate(env, s));
        ASSERT_EQ(t.ui.calls.size(), 1u);
        EXPECT_TRUE(matchesGoldenLines(c.golden, t.ui.calls[0].lines));
    }
}

TEST(AcquisitionReport, TheReportRoutinesReadTheRowsAsStored) {
    using Routine = std::vector<std::string> (*)(CalcEnv&);
    const std::pair<const char*, Routine> routines[] = {
        {"donacion.txt", IMPRIMECALCULODONACION}, {"prescripcion.txt", IMPRIMECALCULOPRESCRIPCION},
        {"constmej.txt", IMPRIMECALCULOCONSTMEJ}, {"art153.txt", IMPRIMECALCULOART153},
        {"art189.txt", IMPRIMECALCULOART189},     {"art190.txt", IMPRIMECALCULOART190}};
    int i = 0;
    for (const auto& [golden, routine] : routines) {
        SCOPED_TRACE(golden);
        const ReportCase& c = reportCases()[static_cast<std::size_t>(i++)];
        AcqTables t;
        t.acquirers(c.acquirers);
        CalcState s = stateOf(c.kind, c.avaluo, c.contra);
        CalcEnv env = t.env();
        ASSERT_TRUE(calculate(env, s));
        t.ui.calls.clear();
        // Reading the table again, with the table at end of file, gives the same lines.
        t.adq().goBottom();
        t.adq().skip(1);
        EXPECT_TRUE(matchesGoldenLines(golden, routine(env)));
        ASSERT_EQ(t.ui.calls.size(), 1u);
        EXPECT_EQ(t.ui.calls[0].text, "Lic. JUAN PEREZ  Notario Publico No.    7");
    }
}

TEST(AcquisitionReport, LineWidths) {
    std::vector<AcquirerRow> rows(1);
    rows[0].recno = 12;
    rows[0].AProp = Number(100.0, 3, 4);
    rows[0].Avaluo = M(99999999999.99);
    rows[0].ContraPre = M(-1.5);
    const std::vector<std::string> donation = reportLines(Kind::Donacion, rows);
    EXPECT_EQ(donation[5].size(), 66u);
    EXPECT_EQ(donation[5].substr(0, 16), " 12     100.0000");
    const std::vector<std::string> article = reportLines(Kind::Art189, rows);
    EXPECT_EQ(article[5].size(), 90u);
    EXPECT_EQ(article.back().size(), 90u);
}

} // namespace
