// The comparisons of the update list with the newest data of the tables and the
// program's version.
#include "updatefixture.h"

namespace {

using testing_rv::UpdateFixture;
using update::HASACTUALIZACIONES;
using update::Next;

// The exact texts the recording interface must receive. Newer lines give their notices in list
// order (INPC, Recargos, ISR, ajuste), followed by the single tables question; a newer program
// version gives its own question.
const std::string kInpc = "Hay actualizaciones de INPC disponibles";
const std::string kRec = "Hay actualizaciones de Recargos disponibles";
const std::string kIsr = "Hay actualizaciones de Tablas de ISR disponibles";
const std::string kAju = "Hay actualizaciones de Tablas de ajuste disponibles";
const std::string kAskTables = "Hay actualizaciones disponibles. ¿Desea actualizar automaticamente?";
const std::string kAskProgram = "Hay una actualizacion del programa disponible. ¿Desea actualizar?";

// A list line: seven characters, the month, a separator and the year.
std::string L(const char* label7, int month, int year) {
    char buf[32];
    // "%-7.7s" pads or cuts the label to exactly seven characters, so the month always sits at
    // characters 8 and 9 and the year follows the slash: L("INPC", 3, 2012) gives "INPC   03/2012"
    // and L("Recargo", 4, 2012) gives "Recargo04/2012".
    std::snprintf(buf, sizeof buf, "%-7.7s%02d/%04d", label7, month, year);
    return buf;
}

class Check : public UpdateFixture {
protected:
    // The list lines are handed straight to HASACTUALIZACIONES, so this fixture's server hook
    // answers false.
    bool wantsServer() const override { return false; }

    void SetUp() override {
        UpdateFixture::SetUp();
        ui.answers = {false, false}; // decline both questions
    }
    // Appends one TIndices record with Anio as a four-digit number and each named field, whether a
    // month or a rate such as MarInt, with four decimals. An ASSERT failing here leaves only this
    // helper, and the test goes on.
    void addYear(int year, const std::vector<std::pair<std::string, double>>& fields) {
        tables::WorkArea& a = db.area("TIndices");
        ASSERT_TRUE(a.appendBlank());
        ASSERT_TRUE(a.put("Anio", format::Number(year, 4, 0)));
        for (const auto& [f, v] : fields) ASSERT_TRUE(a.put(f, format::Number(v, 12, 4)));
        ASSERT_TRUE(a.commit());
    }
    // Appends one record with Numero and Vigencia to the given table; a default format::Date()
    // stands for a table without date.
    void addTable(const std::string& alias, int numero, format::Date vigencia) {
        tables::WorkArea& a = db.area(alias);
        ASSERT_TRUE(a.appendBlank());
        ASSERT_TRUE(a.put("Numero", format::Number(numero, 3, 0)));
        ASSERT_TRUE(a.put("Vigencia", vigencia));
        ASSERT_TRUE(a.commit());
    }
    std::vector<std::string> news(const std::vector<std::string>& lines, const std::string& version = "2.01") {
        ui.calls.clear();
        ui.answers = {false, false};
        env.version = version;
        EXPECT_EQ(HASACTUALIZACIONES(lines, work(), prog(), env), Next::Continue);
        std::vector<std::string> v;
        for (const auto& c : ui.calls) v.push_back(c.text);
        return v;
    }
};

// The latest INPC is March 2012, the last filled month of the newest year. Only 4/2012 and 1/2013
// lie after it; 3/2012 is equal and 2/2012 and 12/2011 are earlier. The other four lines are
// chosen so that none of them is newer.
TEST_F(Check, InpcMonthAndYearComparedWithTheLatestPublishedMonth) {
    addYear(2011, {{"Diciembre", 100.1}});
    addYear(2012, {{"Enero", 101.0}, {"Febrero", 102.0}, {"Marzo", 103.5}});
    const std::string r = L("Recargo", 3, 2012), t = L("Tablas", 1, 2011), a = L("Ajuste", 1, 2011);
    struct Case {
        int month, year;
        bool newer;
    } cases[] = {{4, 2012, true}, {3, 2012, false}, {2, 2012, false}, {1, 2013, true}, {12, 2011, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
        const auto shown = news({L("INPC", c.month, c.year), r, t, a, "Version 2.01"});
        if (c.newer)
            EXPECT_EQ(shown, (std::vector<std::string>{kInpc, kAskTables}));
        else
            EXPECT_TRUE(shown.empty());
    }
}

TEST_F(Check, EachStepStartsFromThePairThePreviousStepLeft) {
    // No surcharge rate at all: line 2 is compared with the INPC's March 2012.
    addYear(2012, {{"Marzo", 103.5}});
    EXPECT_TRUE(news({L("INPC", 3, 2012), L("Recargo", 3, 2012), L("Tablas", 3, 2012),
                      L("Ajuste", 3, 2012), "2.01"}).empty());
    // Recargo 4/2012 is one month after the INPC's March 2012, so only its notice appears.
    EXPECT_EQ(news({L("INPC", 3, 2012), L("Recargo", 4, 2012), L("Tablas", 3, 2012),
                    L("Ajuste", 3, 2012), "2.01"}),
              (std::vector<std::string>{kRec, kAskTables}));
    // Empty Tablas: line 3 against the rates' pair; TCongres dated June 2012.
    addTable("TCongres", 1, format::Date::fromYMD(2012, 6, 1));
    EXPECT_EQ(news({L("INPC", 3, 2012), L("Recargo", 3, 2012), L("Tablas", 4, 2012),
                    L("Ajuste", 6, 2012), "2.01"}),
              (std::vector<std::string>{kIsr, kAskTables}));
    EXPECT_EQ(news({L("INPC", 3, 2012), L("Recargo", 3, 2012), L("Tablas", 3, 2012),
                    L("Ajuste", 7, 2012), "2.01"}),
              (std::vector<std::string>{kAju, kAskTables}));
}

TEST_F(Check, ATariffTableWithoutDateMakesAnyDatedLineNewer) {
    addYear(2012, {{"Marzo", 103.5}, {"MarInt", 1.13}});
    addTable("Tablas", 1, format::Date());
    EXPECT_EQ(news({L("INPC", 3, 2012), L("Recargo", 3, 2012), L("Tablas", 1, 1), L("Ajuste", 1, 1), "2.01"}),
              (std::vector<std::string>{kIsr, kAju, kAskTables}));
}

// With TIndices and the tables empty, January 2011 is the starting pair. Every February 2011 line
// is newer; no January 2011 line is.
TEST_F(Check, FreshTablesReportEveryLineAfterJanuary2011WithOneQuestion) {
    EXPECT_EQ(news({L("INPC", 2, 2011), L("Recargo", 2, 2011), L("Tablas", 2, 2011),
                    L("Ajuste", 2, 2011), "2.01"}),
              (std::vector<std::string>{kInpc, kRec, kIsr, kAju, kAskTables}));
    EXPECT_TRUE(news({L("INPC", 1, 2011), L("Recargo", 1, 2011), L("Tablas", 1, 2011),
                      L("Ajuste", 1, 2011), "2.01"}).empty());
    // When nothing is newer, no yes/no question is asked at all.
    for (const auto& c : ui.calls) EXPECT_NE(c.kind, "yesNo");
}

// An empty list, a complete table part without the version line, and a single quoted line all show
// nothing. This holds even when every dated line would be newer.
TEST_F(Check, FewerThanFiveLinesShowNothing) {
    EXPECT_TRUE(news({}).empty());
    EXPECT_TRUE(news({L("INPC", 1, 2020), L("Recargo", 1, 2020), L("Tablas", 1, 2020), L("Ajuste", 1, 2020)}).empty());
    EXPECT_TRUE(news({"' '"}).empty());
}

TEST_F(Check, AProgramVersionAboveTheOwnOffersTheProgramUpdate) {
    const std::vector<std::string> old = {L("INPC", 1, 2011), L("Recargo", 1, 2011), L("Tablas", 1, 2011),
                                          L("Ajuste", 1, 2011)};
    struct Case {
        const char* line5;
        bool offered;
    } cases[] = {{"Version 2.01", false}, {"Version 2.02", true}, {"Version 2.1", true},
                 {"Version 1.99", false}, {"", false}, {"sin numero", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line5);
        auto lines = old;
        lines.push_back(c.line5);
        news(lines);
        if (c.offered) {
            ASSERT_EQ(ui.calls.size(), 1u);
            EXPECT_EQ(ui.calls[0].kind, "yesNo");
            EXPECT_EQ(ui.calls[0].text, kAskProgram);
            EXPECT_EQ(ui.calls[0].title, "");
        } else {
            EXPECT_TRUE(ui.calls.empty());
        }
    }
    // The tables question keeps the box's own title and comes first.
    news({L("INPC", 2, 2011), L("Recargo", 1, 2011), L("Tablas", 1, 2011), L("Ajuste", 1, 2011), "2.02"});
    // A newer INPC with version 2.02 gives three calls: the INPC notice, the tables question and
    // the program question. Both are declined, so the result is still Continue.
    ASSERT_EQ(ui.calls.size(), 3u);
    EXPECT_EQ(ui.calls[1].title, "Select an option");
    EXPECT_EQ(ui.calls[2].text, kAskProgram);
}

// Characters 8 and 9 give the month and the last four characters give the year. "INPC:  12-2011 "
// yields year 11 because its last four are "011 ". Lines too short for characters 8 and 9 give 0
// and 0.
TEST(ListMonthYear, ReadsCharactersEightAndNineAndTheLastFour) {
    struct Case {
        const char* line;
        int month, year;
    } cases[] = {{"INPC:  03/2012", 3, 2012}, {"1234567 9 x  2013", 9, 2013}, {"corta", 0, 0},
                 {"INPC:  12-2011 ", 12, 11}, {"", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto r = update::LISTMONTHYEAR(c.line);
        EXPECT_EQ(r.month, c.month);
        EXPECT_EQ(r.year, c.year);
    }
}

} // namespace
