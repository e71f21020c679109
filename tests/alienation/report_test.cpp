// The eight calculation reports against their golden files, the late-payment lines and
// the report step that shows them.
#include "report_fixture.h"

#include "alienation/report.h"
#include "alienation/reporthook.h"

#include <algorithm>

using namespace alienation;
using namespace alienation::reporttest;

namespace {

class Golden : public ::testing::TestWithParam<int> {};

// Every report's whole line list, character for character.
TEST_P(Golden, MatchesExpectedFile) {
    ReportCase c = reportCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    ReportTables t;
    t.sellers(c.sellers);
    reference::Env env{t.db, t.ui};
    const std::vector<std::string> lines = reportLines(env, c.state, c.report, c.argument);
    EXPECT_TRUE(matchesGolden(c.name, lines));
    // The late-payment lines read the tables without a message.
    EXPECT_TRUE(t.ui.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, Golden, ::testing::Range(0, 8), [](const auto& info) {
    return reportCases()[static_cast<std::size_t>(info.param)].name;
});

TEST(GoldenFiles, MissingFileFails) {
    EXPECT_FALSE(matchesGolden("no_such_report", {"x"}));
}

// The builders read every row from the top, leave AuxVen at end of file and change
// neither a field nor the state.
TEST(Reports, ReadOnlyAndLeaveAuxVenAtEnd) {
    for (ReportCase& c : reportCases()) {
        SCOPED_TRACE(c.name);
        ReportTables t;
        t.sellers(c.sellers);
        tables::WorkArea& av = t.db.area("AuxVen");
        av.go(2);
        const CalcState before = c.state;
        reference::Env env{t.db, t.ui};
        const auto lines = reportLines(env, c.state, c.report, c.argument);
        EXPECT_TRUE(av.eof());
        // Row 1 is printed even though the table stood on row 2.
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("  1     ", 0) == 0; }),
                  lines.end());
        for (std::size_t i = 0; i < c.sellers.size(); ++i) {
            av.go(static_cast<std::uint32_t>(i + 1));
            EXPECT_DOUBLE_EQ(av.getN("EntFed").value(), c.sellers[i].EntFed);
            EXPECT_DOUBLE_EQ(av.getN("Federacion").value(), c.sellers[i].Federacion);
        }
        EXPECT_EQ(c.state.WM_NUTILIDAD_1560, before.WM_NUTILIDAD_1560);
        EXPECT_EQ(c.state.WM_DFECPAG, before.WM_DFECPAG);
    }
}

// The named routines are the same reports.
TEST(Reports, NamedRoutines) {
    ReportTables t;
    reference::Env env{t.db, t.ui};
    const auto cases = reportCases();
    auto same = [&](const ReportCase& c, const std::vector<std::string>& lines) {
        EXPECT_EQ(lines, reportLines(env, c.state, c.report, c.argument)) << c.name;
    };
    same(cases[0], IMPRIMECALCULOTERRENOSIN(env, cases[0].state));
    same(cases[1], IMPRIMECALCULOTERRENOCON(env, cases[1].state));
    same(cases[2], IMPRIMECALCULOCONSTRUCCIONSIN(env, cases[2].state));
    same(cases[3], IMPRIMECALCULOCONSTRUCCIONCON(env, cases[3].state));
    same(cases[4], IMPRIMECALCULOTERRCONSTMISMASIN(env, cases[4].state, "8020"));
    same(cases[5], IMPRIMECALCULOTERRCONSTMISMACON(env, cases[5].state, ""));
    same(cases[6], IMPRIMECALCULOTERRCONSTSIN(env, cases[6].state));
    same(cases[7], IMPRIMECALCULOTERRCONSTCON(env, cases[7].state));
}

// The option names itself in the titles of the same-date reports only when asked.
TEST(Reports, SameDateTitles) {
    ReportTables t;
    reference::Env env{t.db, t.ui};
    const CalcState s = mismaSin8020().state;
    EXPECT_EQ(IMPRIMECALCULOTERRCONSTMISMASIN(env, s, "8020")[0],
              "          I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA OPCION 8020 ");
    EXPECT_EQ(IMPRIMECALCULOTERRCONSTMISMASIN(env, s, "")[0],
              "          I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA ");
    EXPECT_EQ(IMPRIMECALCULOTERRCONSTMISMACON(env, s, "8020")[0],
              "          I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA OPCION 8020");
    EXPECT_EQ(IMPRIMECALCULOTERRCONSTMISMACON(env, s, "")[0],
              "          I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA");
}

// ---- Late payments ----

TEST(LatePayment, MonthsCountedAcrossYears) {
    struct Case {
        Date sale, payment;
        bool late;
    };
    const Case cases[] = {
        {D(2011, 3, 15), D(2011, 4, 20), true},   // the next month
        {D(2011, 3, 15), D(2011, 3, 31), false},  // the sale's month
        {D(2011, 3, 15), D(2011, 3, 1), false},   // before the sale, same month
        {D(2011, 3, 15), D(2011, 2, 28), false},  // an earlier month
        {D(2011, 12, 10), D(2012, 1, 5), true},   // December sale paid in January
        {D(2011, 6, 10), D(2012, 2, 1), true},    // an earlier month number of a later year
        {D(2011, 6, 10), D(2012, 6, 10), true},   // the same month a year later
        {D(2012, 1, 10), D(2011, 12, 31), false}, // an earlier year
        {D(2011, 3, 15), Date(), false},          // no payment date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format::DTOC(c.sale) + " -> " + format::DTOC(c.payment));
        EXPECT_EQ(latePayment(c.sale, c.payment), c.late);
    }
}

// Lines of the split table after its header.
std::vector<std::string> splitPart(const std::vector<std::string>& lines) {
    const auto header = std::find(lines.begin(), lines.end(),
                                  "Enaj             Ganancia          Art. 154 Bis       Ent. "
                                  "Federativa           Federacion");
    return {header, lines.end()};
}

class LateLines : public ::testing::Test {
protected:
    ReportTables t;
    reference::Env env{t.db, t.ui};
    ReportCase c = terrenoSin();

    std::vector<std::string> split() {
        t.sellers(c.sellers);
        return splitPart(reportLines(env, c.state, c.report, c.argument));
    }
};

// Sale 15/03/2011 paid 20/04/2011: each row is followed by its four lines and an empty row,
// and the totals add the "Suma" values. Factor 102 / 100 = 1.02, surcharges 2.26 %.
// Seller 1: 23,250.00 -> 23,715.00 (465.00); 60,749.97 -> 61,964.97 (1,215.00);
// 23,715.00 × 2.26 % = 535.959 -> 535.96; 61,964.97 × 2.26 % = 1,400.408322 -> 1,400.41.
// Seller 2: 15,500.00 -> 15,810.00; 37,500.01 -> 38,250.01; 357.306 -> 357.31;
// 864.450226 -> 864.45.
TEST_F(LateLines, SaleInMarchPaidInApril) {
    c.state.WM_DFECPAG = D(2011, 4, 20);
    const std::vector<std::string> l = split();
    ASSERT_EQ(l.size(), 1u + 2 * 6 + 3);
    EXPECT_EQ(l[2],
              std::string(36, ' ') + "Parte actualizada $          465.00     $        1,215.00");
    EXPECT_EQ(l[3],
              std::string(36, ' ') + "Recargos          $          535.96     $        1,400.41");
    EXPECT_EQ(l[4], std::string(54, ' ') + std::string(40, '-'));
    EXPECT_EQ(l[5],
              std::string(36, ' ') + "Suma              $       24,250.96     $       63,365.38");
    EXPECT_EQ(l[6], "");
    EXPECT_EQ(l[7].substr(0, 3), "  2");
    EXPECT_EQ(l[11],
              std::string(36, ' ') + "Suma              $       16,167.31     $       39,114.46");
    EXPECT_EQ(l[12], "");
    EXPECT_EQ(l[13], "");
    EXPECT_EQ(l[14], std::string(132, '-'));
    // 24,250.96 + 16,167.31 and 63,365.38 + 39,114.46; the Art. 154 Bis total stays.
    EXPECT_EQ(l[15], std::string(30, ' ') +
                         "$       38,750.00       $       40,418.27     $      102,479.84");
    EXPECT_TRUE(t.ui.calls.empty());
}

// A December sale paid in January is late (the month alone would say it is not).
// Factor 105.04 / 104 = 1.01, surcharges: December 2011 alone, 1.5 %.
TEST_F(LateLines, DecemberSalePaidInJanuary) {
    c.state.WM_DFVENTA = D(2011, 12, 10);
    c.state.WM_DFECPAG = D(2012, 1, 5);
    const std::vector<std::string> l = split();
    ASSERT_EQ(l.size(), 1u + 2 * 6 + 3);
    // 23,250.00 × 1.01 = 23,482.50; 23,482.50 × 1.5 % = 352.2375 -> 352.24.
    // 60,749.97 × 1.01 = 61,357.4697 -> 61,357.47; × 1.5 % = 920.36205 -> 920.36.
    EXPECT_EQ(l[2],
              std::string(36, ' ') + "Parte actualizada $          232.50     $          607.50");
    EXPECT_EQ(l[3],
              std::string(36, ' ') + "Recargos          $          352.24     $          920.36");
    EXPECT_EQ(l[5],
              std::string(36, ' ') + "Suma              $       23,834.74     $       62,277.83");
}

// Not late: no extra lines, and the totals add EntFed and Federacion.
TEST_F(LateLines, SameMonthIsNotLate) {
    c.state.WM_DFECPAG = D(2011, 3, 31);
    const std::vector<std::string> l = split();
    ASSERT_EQ(l.size(), 1u + 2 + 3);
    EXPECT_EQ(l[5], std::string(30, ' ') +
                        "$       38,750.00       $       38,750.00     $       98,249.98");
}

// Three type-1 sellers paying 100 + 200 + 300: the seller-table total is 600.00 whatever
// their tax column shows (EImporTa × CAnios differs from FPagoPro here).
TEST_F(LateLines, SellerTotalAddsThePayments) {
    c.sellers = {
        {"A", 50, 9, 1000, 11.11, 100, 0, 0, 0, 0, 0, 0, 0},
        {"", 30, 9, 1000, 22.22, 200, 0, 0, 0, 0, 0, 0, 0},
        {"C", 20, 9, 1000, 33.33, 300, 0, 0, 0, 0, 0, 0, 0},
    };
    t.sellers(c.sellers);
    const auto lines = reportLines(env, c.state, c.report, c.argument);
    const auto rule = std::find(lines.begin(), lines.end(), std::string(67, '-'));
    ASSERT_NE(rule, lines.end());
    // The seller table's rule is the last 67-dash rule before the split table.
    const auto header = std::find(lines.begin(), lines.end(), splitPart(lines).front());
    const auto total = header - 2;
    EXPECT_EQ(*total, std::string(49, ' ') + "$          600.00");
    // Rows of the tax column: 11.11 × 9 = 99.99, 199.98, 299.97.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  2      30.0000         $        1,000.00       $          199.98 "
                        "$           0.00 $           0.00"),
              lines.end());
}

// The inflation update fails (no INPC record for the years of the sale): the messages of
// the update are shown, it answers 0, and the lines print what they got: the update
// part is the amount negated and the surcharges are 0.
TEST_F(LateLines, FailedInflationUpdatePrintsWhatItGot) {
    c.state.WM_DFVENTA = D(2014, 3, 15);
    c.state.WM_DFECPAG = D(2014, 4, 20);
    const std::vector<std::string> l = split();
    ASSERT_EQ(l.size(), 1u + 2 * 6 + 3);
    EXPECT_EQ(l[2],
              std::string(36, ' ') + "Parte actualizada $      -23,250.00     $      -60,749.97");
    EXPECT_EQ(l[3],
              std::string(36, ' ') + "Recargos          $            0.00     $            0.00");
    EXPECT_EQ(l[5],
              std::string(36, ' ') + "Suma              $            0.00     $            0.00");
    EXPECT_EQ(l[15], std::string(30, ' ') +
                         "$       38,750.00       $            0.00     $            0.00");
    // Two updates and two surcharge sums per seller, each with its message.
    ASSERT_EQ(t.ui.calls.size(), 8u);
    for (const auto& call : t.ui.calls) EXPECT_EQ(call.text, "NO EXISTE LA TABLA DE INPC");
}

// ---- The report step ----

TEST(ReportHook, ShowsTheReportUnderTheNotaryHeader) {
    ReportTables t;
    ReportCase c = difSin();
    t.sellers(c.sellers);
    ReportHook hook = makeReportHook({t.db, t.ui}, t.program);
    // The number is read from Params when the report is shown.
    tables::WorkArea& params = t.db.area("Params");
    params.goTop();
    params.put("Numero", Number(12));
    hook(c.state, c.report, c.argument);
    ASSERT_EQ(t.ui.calls.size(), 1u);
    const auto& call = t.ui.calls[0];
    EXPECT_EQ(call.kind, "report");
    EXPECT_EQ(call.text, "Lic. JUAN PEREZ  Notario Publico No.   12");
    EXPECT_EQ(call.title, "");
    std::vector<std::string> expected;
    ASSERT_TRUE(readGolden("dif_sin", expected));
    EXPECT_EQ(call.lines, expected);
    EXPECT_TRUE(t.db.area("AuxVen").eof());
}

// Plugged into a calculation, the hook shows the case's report.
TEST(ReportHook, AsTheCalculationsReportStep) {
    ReportTables t;
    ReportCase c = terrenoSin();
    t.sellers(c.sellers);
    CalcEnv env{{t.db, t.ui}, t.handover, makeReportHook({t.db, t.ui}, t.program)};
    env.onReport(c.state, ReportId::IMPRIMECALCULOTERRENOSIN, "");
    ASSERT_EQ(t.ui.calls.size(), 1u);
    EXPECT_EQ(t.ui.calls[0].text, "Lic. JUAN PEREZ  Notario Publico No.    7");
    EXPECT_EQ(t.ui.calls[0].lines[0], "          I.S.R. POR ENAJENACION DE SOLO TERRENO");
}

} // namespace

namespace {

// A real run of each case, without reference tables (the factors fall back to their
// defaults after their messages): the report the hook shows is the one the final state
// and AuxVen rows give, and the calculation gets AuxVen back at its top.
TEST(ReportHook, EveryCaseShowsItsReportAtTheEndOfTheRun) {
    struct Case {
        Screen screen;
        std::string title;
    };
    const Case cases[] = {
        {{CaseKind::SoloTerreno, false}, "I.S.R. POR ENAJENACION DE SOLO TERRENO"},
        {{CaseKind::SoloTerreno, true}, "I.S.R. POR ENAJENACION DE SOLO TERRENO"},
        {{CaseKind::SoloConstruccion, false}, "I.S.R. POR ENAJENACION DE SOLO CONSTRUCCION"},
        {{CaseKind::SoloConstruccion, true}, "I.S.R. POR ENAJENACION DE SOLO CONSTRUCCION"},
        {{CaseKind::TerrConstMisma8020, false},
         "I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA OPCION 8020 "},
        {{CaseKind::TerrConstMisma8020, true},
         "I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA OPCION 8020"},
        {{CaseKind::TerrConstMisma, false}, "I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA "},
        {{CaseKind::TerrConstMisma, true}, "I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA"},
        {{CaseKind::TerrConst, false}, "I.S.R. POR ENAJENACION DE TERR Y CONST DIF FECHA "},
        {{CaseKind::TerrConst, true}, "I.S.R. POR ENAJENACION DE TERR Y CONST DIF FECHA "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(caseText(k.screen));
        ReportTables t;
        for (const char* alias : {"Tablas", "Con_Tab", "TCongres", "Con_TCon"}) t.make(alias);
        t.sellers({{"A", 60}, {"B", 40}});
        CalcState s;
        declare(s, k.screen, D(2011, 3, 15));
        s.WM_NVENGRABADOS = C(2);
        s.WM_NPRECIOVENTA_1525 = M(900000);
        s.WM_NPRECITERRENOVENTA = M(300000);
        s.WM_DFCOMPRATERR = s.WM_DCFCOMPRACONST = s.WM_DCFCOMPRA = s.WM_DTFCOMPRA = D(2005, 6, 1);
        s.WM_NACOSTOCOMPRATERR = s.WM_NCACOSTOCOMPRACONST = s.WM_NCACOSTOCOMPRA = M(200000);
        s.WM_NCATCOSTOCOMPRA = s.WM_NCACCOSTOCOMPRA = M(100000);
        s.WM_DFECPAG = D(2011, 4, 20); // late: the split lines read TIndices

        CalcEnv env{{t.db, t.ui}, t.handover, makeReportHook({t.db, t.ui}, t.program)};
        ASSERT_TRUE(calculate(env, s, k.screen));
        const kit::RecordingPrompter::Call* shown = nullptr;
        for (const auto& call : t.ui.calls)
            if (call.kind == "report") {
                EXPECT_EQ(shown, nullptr) << "one report per run";
                shown = &call;
            }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text, "Lic. JUAN PEREZ  Notario Publico No.    7");
        ASSERT_FALSE(shown->lines.empty());
        EXPECT_EQ(shown->lines[0], std::string(10, ' ') + k.title);
        EXPECT_EQ(t.db.area("AuxVen").recno(), 1u);

        const ReportId id = [&] {
            switch (k.screen.kind) {
            case CaseKind::SoloTerreno:
                return k.screen.withDeductions ? ReportId::IMPRIMECALCULOTERRENOCON
                                               : ReportId::IMPRIMECALCULOTERRENOSIN;
            case CaseKind::SoloConstruccion:
                return k.screen.withDeductions ? ReportId::IMPRIMECALCULOCONSTRUCCIONCON
                                               : ReportId::IMPRIMECALCULOCONSTRUCCIONSIN;
            case CaseKind::TerrConstMisma8020:
            case CaseKind::TerrConstMisma:
                return k.screen.withDeductions ? ReportId::IMPRIMECALCULOTERRCONSTMISMACON
                                               : ReportId::IMPRIMECALCULOTERRCONSTMISMASIN;
            case CaseKind::TerrConst:
                break;
            }
            return k.screen.withDeductions ? ReportId::IMPRIMECALCULOTERRCONSTCON
                                           : ReportId::IMPRIMECALCULOTERRCONSTSIN;
        }();
        const std::string argument = k.screen.kind == CaseKind::TerrConstMisma8020 ? "8020" : "";
        kit::RecordingPrompter quiet;
        reference::Env again{t.db, quiet};
        EXPECT_EQ(shown->lines, reportLines(again, s, id, argument));
    }
}

} // namespace

namespace {

// Rows are numbered by record number: with record 2 deleted the rows are 1 and 3.
TEST(Reports, RowsNumberedByRecordNumber) {
    ReportTables t;
    ReportCase c = terrenoSin();
    c.sellers.push_back({"VENDEDOR TRES", 10, 9, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0});
    t.sellers(c.sellers);
    tables::WorkArea& av = t.db.area("AuxVen");
    av.go(2);
    ASSERT_TRUE(av.deleteRecord());
    reference::Env env{t.db, t.ui};
    const auto lines = reportLines(env, c.state, c.report, c.argument);
    const auto split = splitPart(lines);
    ASSERT_GE(split.size(), 3u);
    EXPECT_EQ(split[1].substr(0, 8), "  1     ");
    EXPECT_EQ(split[2].substr(0, 16), "  3     $       ");
    EXPECT_EQ(split[3], "");
}

} // namespace

namespace {

// Lines the golden files do not show: the rate form of a foreign resident on the price,
// the loss labels of the construction and of the joint gain, the land's 10 % note, a
// cost entered in current pesos and a calculation without sellers.
TEST(Reports, LinesOutsideTheGoldenFiles) {
    struct Case {
        const char* what;
        ReportCase report;
        std::vector<std::string> present;      // in this order, not necessarily adjacent
        std::vector<std::string> absentPrefix; // no line begins with these
    };
    std::vector<Case> cases;
    {
        // Base: (400,000 + 1,600,000) × 80 % and × 20 %; the total adds EImporTa.
        ReportCase c = difCon();
        c.state.WM_NTIPOCA = C(2);
        cases.push_back(
            {"rate form, type 2",
             c,
             {"Enaj       %             Base                       Impuesto(Ex 25% E) Cociente",
              "  1      80.0000         $    1,600,000.00     $      142,677.14",
              std::string(61, ' ') + "Importe Gravado Iva: $      80,000.00",
              std::string(61, ' ') + "IVA Causado:         $      12,800.00",
              "  2      20.0000         $      400,000.00     $       35,669.29",
              std::string(49, ' ') + "$      178,346.43"},
             {}});
    }
    {
        ReportCase c = difCon();
        c.state.WM_NUTILCONSTRUCCION = M(0);
        c.state.WM_NAUTILIDADANIO = M(-13258.38);
        cases.push_back({"construction and joint losses",
                         c,
                         {"Perdida del terreno..............................$      -66,291.90",
                          "Perdida de la construccion.......................$            0.00",
                          "Perdida Anual Conjunta...........................$      -13,258.38"},
                         {"Utilidad"}});
    }
    {
        ReportCase c = terrenoSin();
        c.state.WLSETOMOEL10TERR = true;
        cases.push_back({"land 10 % note",
                         c,
                         {"Costo actualzado del terreno.....................$      725,000.00",
                          "Se tomo el 10% del precio de enajenacion", std::string(67, '-')},
                         {}});
    }
    {
        ReportCase c = terrenoCon();
        c.state.WM_DFCOMPRATERR = D(2001, 5, 10);
        c.state.WM_NACOSTOCOMPRATERR = M(90000);
        cases.push_back({"cost in current pesos",
                         c,
                         {"Precio de adquisicion:...........................$       90,000.00"},
                         {}});
    }
    {
        ReportCase c = mismaCon();
        c.sellers.clear();
        cases.push_back({"no sellers",
                         c,
                         {"Enaj       %             Base tarifa 154              Impuesto         "
                          "Imp. G. IVA      Total IVA",
                          "", std::string(67, '-'), std::string(49, ' ') + "$            0.00", "",
                          "Enaj             Ganancia          Art. 154 Bis       Ent. Federativa  "
                          "         Federacion",
                          "", std::string(132, '-'),
                          std::string(30, ' ') +
                              "$            0.00       $            0.00     $            0.00"},
                         {"  1"}});
    }
    for (Case& k : cases) {
        SCOPED_TRACE(k.what);
        ReportTables t;
        t.sellers(k.report.sellers);
        reference::Env env{t.db, t.ui};
        const std::vector<std::string> lines =
            reportLines(env, k.report.state, k.report.report, k.report.argument);
        auto at = lines.begin();
        for (const std::string& want : k.present) {
            const auto found = std::find(at, lines.end(), want);
            EXPECT_NE(found, lines.end()) << "missing or out of order: " << shown(want);
            if (found != lines.end()) at = found + 1;
        }
        for (const std::string& prefix : k.absentPrefix)
            for (const std::string& l : lines) EXPECT_NE(l.rfind(prefix, 0), 0u) << shown(l);
        // A cost entered in current pesos carries no conversion note.
        if (k.report.state.WM_NACOSTOCOMPRATERR == k.report.state.WM_NCOSTOCOMPRATERR_1533) {
            for (const std::string& l : lines)
                EXPECT_EQ(l.find("(se convirio a pesos)"), std::string::npos) << shown(l);
        }
    }
}

} // namespace
