// Line-list reports written as PDF and read back with poppler's pdftotext.
#include "platform/kit/report/linereport.h"

#include "pdftools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds runs of two and four blanks and accented letters; the tests compare it through squeeze, so
// only its words and their spelling count.
const std::string kHeader = "Lic. Juan Pérez Ñúñez  Notario Publico No.    7";

// Collapses every run of whitespace to one blank and drops the leading and trailing ones: "  a   b
// " gives "a b".
std::string squeeze(const std::string& s) {
    std::istringstream in(s);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// Drops trailing blanks only; on an all-blank string find_last_not_of gives npos, npos + 1 wraps
// to 0, and everything is erased.
std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The page text on the grid of the report font (7.2 points a character), so that the
// blanks inside a row come out as they were given.
std::vector<std::string> pages(const std::filesystem::path& pdf) {
    return testpdf::pagesText(pdf, 7.2);
}

// A row as given: without the 10 mm left margin (4 characters of the grid) and
// without trailing blanks.
std::string body(const std::string& line) {
    // Records a failure but still returns the rest, so a wrong margin does not hide the check on
    // the row itself.
    EXPECT_EQ(line.substr(0, 4), "    ") << line;
    // The min keeps substr from throwing on a line shorter than the margin.
    return rtrim(line.substr(std::min<std::size_t>(4, line.size())));
}

std::vector<std::string> nonEmpty(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find_first_not_of(' ') != std::string::npos) out.push_back(l);
    return out;
}

// Zero-pads n to four digits, so row(7) is "Renglon 0007  importe $7.00"; n must have at most four
// digits.
std::string row(int n) {
    std::string s = std::to_string(n);
    return "Renglon " + std::string(4 - s.size(), '0') + s + "  importe $" + s + ".00";
}

} // namespace

TEST(LineReportPdf, OnePageHasHeaderRowsAndFooterOfPageOne) {
    testpdf::TempDir dir;
    const std::vector<std::string> lines = {"Primer renglon", "   Segundo, con sangria   ",
                                            "Tercero"};
    // The header is passed with outer blanks; the centring check below depends on the report
    // trimming them.
    ASSERT_TRUE(kit::writeLineReportPdf(dir / "uno.pdf", lines, "  " + kHeader + "  "));

    const auto sheets = pages(dir / "uno.pdf");
    ASSERT_EQ(sheets.size(), 1u);
    const auto text = nonEmpty(testpdf::lines(sheets[0]));
    // Header, three rows and footer, with no title line because none is given.
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(squeeze(text[0]), squeeze(kHeader));
    // More than 20 leading columns puts the header well right of the four-column margin.
    EXPECT_GT(text[0].find_first_not_of(' '), 20u) << "the header is centred";
    EXPECT_EQ(body(text[1]), "Primer renglon");
    EXPECT_EQ(body(text[2]), "   Segundo, con sangria");
    EXPECT_EQ(body(text[3]), "Tercero");
    // "Página: " and the page number in 3 characters, at the right of the last row.
    EXPECT_EQ(squeeze(text[4]), "Página: 1");
    // The exact three blanks before the 1 check the three-character width that squeeze would hide.
    EXPECT_NE(text[4].find("Página:   1"), std::string::npos) << text[4];
    EXPECT_GT(text[4].find("Página"), 60u) << "the footer stands at the right";
}

TEST(LineReportPdf, EveryPageRepeatsHeaderAndTitleAndCountsItsPage) {
    testpdf::TempDir dir;
    std::vector<std::string> lines;
    // 90 rows need three Letter pages once the header and title take their lines.
    for (int i = 1; i <= 90; ++i) lines.push_back(row(i));
    ASSERT_TRUE(kit::writeLineReportPdf(dir / "varias.pdf", lines, kHeader,
                                        "Honorarios del Notario Público", QPageSize::Letter));

    const auto sheets = pages(dir / "varias.pdf");
    ASSERT_EQ(sheets.size(), 3u);
    std::vector<std::string> rows;
    for (std::size_t p = 0; p < sheets.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const auto text = nonEmpty(testpdf::lines(sheets[p]));
        ASSERT_GE(text.size(), 4u);
        EXPECT_EQ(squeeze(text[0]), squeeze(kHeader));
        EXPECT_EQ(squeeze(text[1]), "Honorarios del Notario Público");
        // Each page's footer carries its own page number, found in the last non-empty line.
        EXPECT_NE(text.back().find("Página:   " + std::to_string(p + 1)), std::string::npos)
            << text.back();
        // Rows are everything between the title at index 1 and the footer at the end.
        for (std::size_t i = 2; i + 1 < text.size(); ++i) rows.push_back(body(text[i]));
    }
    // Every line exactly once, in list order, across the pages.
    EXPECT_EQ(rows, lines);
}

TEST(LineReportPdf, TrailingEmptyRowsStillTakeTheirPlace) {
    // Fill page 1 exactly, then add empty texts: they must open page 2.
    testpdf::TempDir dir;
    std::vector<std::string> lines;
    for (int i = 1; i <= 35; ++i) lines.push_back(row(i));
    ASSERT_TRUE(kit::writeLineReportPdf(dir / "lleno.pdf", lines, kHeader));
    ASSERT_EQ(pages(dir / "lleno.pdf").size(), 1u) << "35 rows fill a Letter page";

    // An empty text and an all-blank text print nothing but still take a row's place, pushing past
    // the full first page.
    lines.push_back("");
    lines.push_back("      ");
    ASSERT_TRUE(kit::writeLineReportPdf(dir / "vacios.pdf", lines, kHeader));
    const auto sheets = pages(dir / "vacios.pdf");
    ASSERT_EQ(sheets.size(), 2u);
    const auto second = nonEmpty(testpdf::lines(sheets[1]));
    ASSERT_EQ(second.size(), 2u) << "only the header and the footer show on page 2";
    EXPECT_NE(second[1].find("Página:   2"), std::string::npos);
}

TEST(LineReportPdf, LongLinesRunOnPastTheColumn) {
    testpdf::TempDir dir;
    const std::string rule(132, '-');
    const std::vector<std::string> lines = {"Antes", rule, "Despues"};

    // On a sheet wide enough the 132 characters come out whole.
    ASSERT_TRUE(kit::writeLineReportPdf(dir / "ancho.pdf", lines, kHeader, {}, QPageSize::A2));
    // A2 is wide enough for the 132 characters to fit on the sheet.
    auto text = testpdf::lines(pages(dir / "ancho.pdf").at(0));
    // Compares the whole line, four-blank margin included, so the rule must be neither cut nor
    // split.
    EXPECT_EQ(std::count(text.begin(), text.end(), "    " + rule), 1)
        << "the 132-character rule whole";

    // On Letter it runs past the 100-character column up to the edge of the sheet.
    ASSERT_TRUE(kit::writeLineReportPdf(dir / "carta.pdf", lines, kHeader, {}, QPageSize::Letter));
    text = testpdf::lines(pages(dir / "carta.pdf").at(0));
    // rfind at position 0 tests whether the line starts with the margin followed by dashes.
    const auto it = std::find_if(text.begin(), text.end(),
                                 [](const std::string& l) { return l.rfind("    ----", 0) == 0; });
    ASSERT_NE(it, text.end());
    // More than 100 characters after the margin shows the text was not cut at the column width.
    EXPECT_GT(body(*it).size(), 100u);
}

TEST(LineReportPdf, OrientationFollowsWhetherTheColumnFitsInPortrait) {
    struct Case {
        QPageSize::PageSizeId size;
        const char* name;
        bool landscape;
    };
    // 100 characters of 12-point Courier are 10 inches: too wide for Letter, A4 and
    // Legal in portrait; A3 takes them upright.
    const Case cases[] = {{QPageSize::Letter, "Letter", true},
                          {QPageSize::A4, "A4", true},
                          {QPageSize::Legal, "Legal", true},
                          {QPageSize::A3, "A3", false}};
    testpdf::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / (std::string(c.name) + ".pdf");
        // One short row is enough, since orientation follows the column width and not the
        // contents.
        ASSERT_TRUE(kit::writeLineReportPdf(file, {"x"}, kHeader, {}, c.size));
        const QSizeF paper = QPageSize(c.size).size(QPageSize::Point);
        const auto [w, h] = testpdf::pageSize(file);
        // The longer side must match the paper's longer side within a point, whichever way the
        // page is turned.
        EXPECT_NEAR(std::max(w, h), std::max(paper.width(), paper.height()), 1.0);
        // Width greater than height means landscape.
        EXPECT_EQ(w > h, c.landscape) << w << " x " << h;
    }
}

TEST(LineReportPdf, WindowsAnsiTextsComeOutIntact) {
    testpdf::TempDir dir;
    const std::vector<std::string> lines = {
        "Página Público ñÑ",
        "áéíóú ÁÉÍÓÚ üÜ ¿Desea Salir del Calculo? ¡Sí!",
        "Año 2024: 1° de enero, € 1,500.00 «50 %»",
    };
    ASSERT_TRUE(
        kit::writeLineReportPdf(dir / "acentos.pdf", lines, kHeader, "Cálculo de Enajenación"));
    const auto text = nonEmpty(testpdf::lines(pages(dir / "acentos.pdf").at(0)));
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(squeeze(text[0]), squeeze(kHeader));
    EXPECT_EQ(squeeze(text[1]), "Cálculo de Enajenación");
    // Rows start at index 2, after the header and the title.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(body(text[i + 2]), lines[i]);
}

TEST(LineReportPdf, UsesTheCourierFaceOrItsMetricTwin) {
    testpdf::TempDir dir;
    ASSERT_TRUE(kit::writeLineReportPdf(dir / "fuente.pdf", {"Texto"}, kHeader));
    const std::string fonts = testpdf::fonts(dir / "fuente.pdf");
    EXPECT_TRUE(fonts.find("LiberationMono") != std::string::npos ||
                fonts.find("CourierNew") != std::string::npos)
        << fonts;
    // Any Sans face in the list would mean some text was set outside the monospaced face.
    EXPECT_EQ(fonts.find("Sans"), std::string::npos) << fonts;
}

TEST(LineReportPdf, ReplacesAnExistingFileAndLeavesNoTemporaryBehind) {
    testpdf::TempDir dir;
    const auto file = dir / "reporte.pdf";
    ASSERT_TRUE(kit::writeLineReportPdf(file, {"primera version"}, kHeader));
    ASSERT_TRUE(kit::writeLineReportPdf(file, {"segunda version"}, kHeader));
    EXPECT_NE(pages(file).at(0).find("segunda version"), std::string::npos);
    std::vector<std::string> names;
    // Lists the folder after both writes; only the final file may remain.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"reporte.pdf"});
}

TEST(LineReportPdf, FailsWhenTheFolderDoesNotExist) {
    testpdf::TempDir dir;
    EXPECT_FALSE(kit::writeLineReportPdf(dir / "no" / "existe.pdf", {"x"}, kHeader));
    // The writer must fail without creating the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}
