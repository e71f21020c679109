// The three fee printouts as line lists against their golden files, and the lengths
// and conditions of their lines.
#include "fees/frame.h"
#include "platform/format/codepage.h"
#include "printout_fixture.h"

#include <gtest/gtest.h>

namespace fees::printtest {
namespace {

TEST(AgsPrintoutTest, Golden) {
    // agsFull has already run CALCULAAGS, so the printout reads computed nets; the expected lines
    // sit in golden/ags_full.txt.
    expectGolden("ags_full", IMPRIMEARANCELESAGUASCALIENTS(agsFull()));
}

TEST(AgsPrintoutTest, FeeLinesHaveTheirDotsUpTo72Characters) {
    int feeLines = 0;
    for (const std::string& l : IMPRIMEARANCELESAGUASCALIENTS(agsFull())) {
        // A fee line starts with a row number's digit or with the free-concept caption "Otro ".
        const bool fee = (!l.empty() && l[0] >= '0' && l[0] <= '9') || l.rfind("Otro ", 0) == 0;
        if (!fee) continue;
        ++feeLines;
        // 72 characters of caption and dots, 2 more, then the 15-character amount column: 89 in
        // all, as counted by format::LEN.
        EXPECT_EQ(format::LEN(l), 72u + 2 + 15) << l;
    }
    // agsFull fills twelve rows (71, 72, 73, 11, 13B, 14, 16, 17, 22, 23, 26, 27) and two
    // concepts, but the negative second concept is not printed.
    EXPECT_EQ(feeLines, 13); // twelve rows and one free concept
}

TEST(AgsPrintoutTest, NothingEnteredGivesTheRuleAndZeroTotals) {
    AgsValues v;
    // The calculation runs first even with nothing entered, so the printout has zero totals to
    // show.
    CALCULAAGS(v, W);
    expectGolden("ags_empty", IMPRIMEARANCELESAGUASCALIENTS(v));
}

TEST(AgsPrintoutTest, Row26WithoutDaysHasNoLineButItsExpensesCount) {
    AgsValues v;
    v.WNART26TRANHOSPALIM = M(1000);
    CALCULAAGS(v, W);
    const std::vector<std::string> lines = IMPRIMEARANCELESAGUASCALIENTS(v);
    // There is no line for row 26: the line count matches a printout with no fee lines, yet the
    // subtotal carries the 1,000.00 of expenses.
    ASSERT_EQ(lines.size(), 4u);
    // The subtotal label starts after 64 blanks, and its amount fills a 14-character field.
    EXPECT_EQ(lines[1], std::string(64, ' ') + "Subtotal: $      1,000.00");
}

TEST(EdoMexPrintoutTest, Golden) {
    expectGolden("edomex_full", IMPRIMEARANCELESEDOMEX(edoMexFull()));
}

TEST(EdoMexPrintoutTest, FeeLinesAre99AndTotalLines100Characters) {
    const std::vector<std::string> lines = IMPRIMEARANCELESEDOMEX(edoMexFull());
    int feeLines = 0;
    for (const std::string& l : lines) {
        // Each article printed with a fee has one line holding "Arancel: ".
        if (l.find("Arancel: ") != std::string::npos) {
            ++feeLines;
            EXPECT_EQ(format::LEN(l), 99u) << l;
        }
    }
    // edoMexFull gives each of articles 1 to 21 a fee.
    EXPECT_EQ(feeLines, 21);
    // The closing four lines are measured with size(), 100 each.
    for (std::size_t i = lines.size() - 4; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 100u);
}

// Only article 15 has a fee, so the printout is its fee line, two detail lines for the powers and
// the person kind, then the four closing lines.
TEST(EdoMexPrintoutTest, OnlyArticlesWithAFeeArePrinted) {
    EdoMexValues v;
    v.WLSIMPLART8 = true; // without article 8: no fee, no line
    v.WNPODERESART15 = Number(1);
    CALCULAEDOMEX(v, W);
    const std::vector<std::string> lines = IMPRIMEARANCELESEDOMEX(v);
    ASSERT_EQ(lines.size(), 3u + 4u);
    EXPECT_EQ(lines[0].substr(0, 5), "15.- ");
    EXPECT_EQ(lines[1], "     poderes:    1");
    EXPECT_EQ(lines[2], "     Persona fisica");
}

TEST(DerechosPrintoutTest, Golden) {
    expectGolden("derechos_full", IMPRIMEDERECHOSEDOMEX(derechosFull()));
}

TEST(DerechosPrintoutTest, LongLinesAreKeptWhole) {
    const std::vector<std::string> lines = IMPRIMEDERECHOSEDOMEX(derechosFull());
    for (const std::string& l : lines) {
        // Registry fee lines are 101 characters long, and the 83d line is 102.
        if (l.find("Derechos: ") == std::string::npos) continue;
        EXPECT_EQ(format::LEN(l), l.rfind("83d", 0) == 0 ? 102u : 101u) << l;
    }
    bool ix = false;
    for (const std::string& l : lines)
        if (l.rfind("     .IX ", 0) == 0) {
            ix = true;
            EXPECT_EQ(format::LEN(l), 101u);
        }
    EXPECT_TRUE(ix);
}

// The two notes follow the sub-boxes. There is no note with 83-d alone, and the acquisition note
// appears after tick83dAdquisicion. Only the land note remains once tick83dTerreno has cleared the
// acquisition box. Each change is recalculated before printing.
TEST(DerechosPrintoutTest, The83dNoteFollowsItsBox) {
    const std::string adq = "     Se relaciona con la adquisicion de viviendas de interes social "
                            "progresiva o polular";
    const std::string terr = "     Es terreno donde se construyen viviendas de interes social "
                             "progresiva o polular";
    auto has = [](const std::vector<std::string>& lines, const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    };
    DerechosValues v;
    v.WLART83D = true;
    CALCULADEREDOMEX(v);
    std::vector<std::string> lines = IMPRIMEDERECHOSEDOMEX(v);
    EXPECT_FALSE(has(lines, adq));
    EXPECT_FALSE(has(lines, terr));
    tick83dAdquisicion(v, true);
    CALCULADEREDOMEX(v);
    lines = IMPRIMEDERECHOSEDOMEX(v);
    EXPECT_TRUE(has(lines, adq));
    EXPECT_FALSE(has(lines, terr));
    tick83dTerreno(v, true);
    CALCULADEREDOMEX(v);
    lines = IMPRIMEDERECHOSEDOMEX(v);
    EXPECT_FALSE(has(lines, adq));
    EXPECT_TRUE(has(lines, terr));
}

TEST(DerechosPrintoutTest, NoAmountNoArticle77Line) {
    DerechosValues v;
    v.WLART83B = true;
    CALCULADEREDOMEX(v);
    const std::vector<std::string> lines = IMPRIMEDERECHOSEDOMEX(v);
    // Without an article-77 amount there is no 77 line, so the 83b line comes first, followed by
    // four more.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 4), "83b.");
}

} // namespace
} // namespace fees::printtest
