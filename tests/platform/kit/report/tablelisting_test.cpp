// Table listings over a table: titled columns, the listing's header and title, the footer.
#include "platform/kit/report/tablelisting.h"

#include "platform/format/number.h"
#include "platform/kit/report/reportlayout.h"
#include "platform/kit/report/reportoutput.h"

#include "fakeworkarea.h"
#include "pdftools.h"

#include <QFontMetricsF>
#include <QPrinter>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks what tableListingDocument builds from a work area and what writeTableListingPdf prints,
// using an in-memory FakeWorkArea for most cases and a real tables::Engine table for one. The
// document is a plain value holding a header, a title, column titles and a flat cells vector
// filled from each column's getter for every record. squeeze collapses runs of whitespace into
// single spaces and trims both ends, so "  1   Tabla 1 " compares as "1 Tabla 1" whatever spacing
// the PDF text extraction produces. One test skips the PDF and checks right alignment from
// ReportLayout positions and font metrics.
std::string squeeze(const std::string& s) {
    std::istringstream in(s);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// Keeps only lines holding some character other than a space, so blank lines in the extracted text
// do not shift the expected indexes.
std::vector<std::string> nonEmpty(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find_first_not_of(' ') != std::string::npos) out.push_back(l);
    return out;
}

// Right-justifies n in three characters, e.g. 7 gives "  7" and 150 gives "150"; the counts used
// here stay below 1000.
std::string pad3(int n) {
    std::string s = std::to_string(n);
    return std::string(3 - s.size(), ' ') + s;
}

// A header table as the tariff editor keeps it: number and name (30 characters).
FakeWorkArea tariffTables(int count) {
    std::vector<FakeWorkArea::Record> records;
    for (int i = 1; i <= count; ++i) {
        // Record 2 carries accented letters and ñ, so the cells and the PDF text show that
        // non-ASCII text comes through unchanged.
        std::string name = i == 2 ? "Tarifa Público año 2024 ñ" : "Tabla " + std::to_string(i);
        // Each name gets ten trailing spaces; the expected cells lack them, so the document is
        // expected to drop trailing spaces from cell text.
        records.push_back({{"Numero", std::to_string(i)}, {"Nombre", name + std::string(10, ' ')}});
    }
    return FakeWorkArea(std::move(records));
}

// The number column is 6 wide and right-aligned, the name column 30 wide and left-aligned; each
// getter reads the current record of the work area passed to it.
std::vector<kit::ListingColumn> tariffColumns() {
    return {
        {"Numero",
         [](tables::WorkArea& t) { return pad3(static_cast<int>(t.getN("Numero").value())); }, 6,
         Qt::AlignRight},
        {"Nombre", [](tables::WorkArea& t) { return t.getC("Nombre"); }, 30, Qt::AlignLeft},
    };
}

} // namespace

TEST(TableListing, DocumentReadsEveryRecordInOrder) {
    FakeWorkArea table = tariffTables(3);
    // The header is passed with surrounding spaces to check that the document trims it.
    const auto doc = kit::tableListingDocument(table, "  Ana Maria Lopez  ",
                                               "Listado de tablas de ISR", tariffColumns());
    EXPECT_EQ(doc.header, QStringLiteral("Ana Maria Lopez"));
    EXPECT_EQ(doc.title, QStringLiteral("Listado de tablas de ISR"));
    EXPECT_TRUE(doc.columnTitles);
    ASSERT_EQ(doc.columns.size(), 2u);
    EXPECT_EQ(doc.columns[0].title, QStringLiteral("Numero"));
    ASSERT_EQ(doc.rowCount(), 3u);
    // Cells are row-major: the number and then the name of each record, in record order.
    const std::vector<QString> expected = {
        QStringLiteral("  1"), QStringLiteral("Tabla 1"),
        QStringLiteral("  2"), QStringLiteral("Tarifa Público año 2024 ñ"),
        QStringLiteral("  3"), QStringLiteral("Tabla 3")};
    EXPECT_EQ(doc.cells, expected);
    // Building the document leaves the table positioned at its end.
    EXPECT_TRUE(table.eof());
}

TEST(TableListing, PdfShowsTitledColumnsInTheDefaultFont) {
    testpdf::TempDir dir;
    FakeWorkArea table = tariffTables(3);
    ASSERT_TRUE(kit::writeTableListingPdf(dir / "listado.pdf", table, "Ana Maria Lopez",
                                          "Listado de tablas de ISR", tariffColumns()));
    const auto pages = testpdf::pagesText(dir / "listado.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const auto text = nonEmpty(testpdf::lines(pages[0]));
    // A single page holds seven text lines: header, title, column titles, three rows and the page
    // footer.
    ASSERT_EQ(text.size(), 7u);
    EXPECT_EQ(squeeze(text[0]), "Ana Maria Lopez");
    EXPECT_EQ(squeeze(text[1]), "Listado de tablas de ISR");
    EXPECT_EQ(squeeze(text[2]), "Numero Nombre");
    EXPECT_EQ(squeeze(text[3]), "1 Tabla 1");
    EXPECT_EQ(squeeze(text[4]), "2 Tarifa Público año 2024 ñ");
    EXPECT_EQ(squeeze(text[5]), "3 Tabla 3");
    EXPECT_EQ(squeeze(text[6]), "Página: 1");

    const std::string fonts = testpdf::fonts(dir / "listado.pdf");
    // Either face passes as the default font; on failure the message prints every font found.
    EXPECT_TRUE(fonts.find("LiberationSans") != std::string::npos ||
                fonts.find("Arial") != std::string::npos)
        << fonts;
    // Two narrow columns fit upright.
    const auto [w, h] = testpdf::pageSize(dir / "listado.pdf");
    EXPECT_LT(w, h);
}

TEST(TableListing, ColumnTitlesAndFooterOnEveryPage) {
    testpdf::TempDir dir;
    FakeWorkArea table = tariffTables(150);
    ASSERT_TRUE(kit::writeTableListingPdf(dir / "largo.pdf", table, "Ana Maria Lopez",
                                          "Listado de tablas de ajuste", tariffColumns()));
    const auto pages = testpdf::pagesText(dir / "largo.pdf");
    // 150 rows must overflow a single page.
    ASSERT_GE(pages.size(), 2u);
    int next = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const auto text = nonEmpty(testpdf::lines(pages[p]));
        // Each page needs at least the header, title, column titles, one row and the footer.
        ASSERT_GE(text.size(), 5u);
        EXPECT_EQ(squeeze(text[0]), "Ana Maria Lopez");
        EXPECT_EQ(squeeze(text[1]), "Listado de tablas de ajuste");
        EXPECT_EQ(squeeze(text[2]), "Numero Nombre");
        EXPECT_EQ(squeeze(text.back()), "Página: " + std::to_string(p + 1));
        // Rows sit between the column-title line and the footer; next keeps counting across pages,
        // so each page must continue where the previous one stopped.
        for (std::size_t i = 3; i + 1 < text.size(); ++i, ++next) {
            const std::string first = squeeze(text[i]).substr(0, squeeze(text[i]).find(' '));
            EXPECT_EQ(first, std::to_string(next));
        }
    }
    // Reaching 151 shows that records 1 to 150 each appeared exactly once and in order.
    EXPECT_EQ(next, 151);
}

TEST(TableListing, RightAlignedCellsEndAtTheColumnEdge) {
    FakeWorkArea table = tariffTables(120);
    const auto doc = kit::tableListingDocument(table, "Ana", "Listado", tariffColumns());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // Set up from the document before the next line reads the page rectangle, so the layout sees
    // the printer's final page geometry.
    kit::setUpReportPrinter(printer, doc);
    const kit::ReportLayout layout(doc, printer, printer.pageRect(QPrinter::DevicePixel).size());
    ASSERT_GE(layout.pages().size(), 2u);
    // Metrics are taken for the printer device, so advances are in the same device pixels as the
    // layout baselines.
    const QFontMetricsF fm(doc.font, &printer);

    // The number column's texts (titles and values) all end where its title ends; the
    // name column starts to the right of it.
    double edge = -1, names = -1;
    int numbers = 0;
    for (const auto& page : layout.pages()) {
        for (const auto& t : page.texts) {
            if (t.text == QStringLiteral("Nombre")) names = t.baseline.x();
            // Values are padded numbers that trim to a positive integer; names such as "Tabla 5"
            // and the other texts convert to 0 and are skipped.
            const bool number = t.text.trimmed().toInt() > 0 || t.text == QStringLiteral("Numero");
            if (!number) continue;
            // A right-aligned text ends at its baseline start plus its advance; the first one
            // found sets the edge that all others must match.
            const double end = t.baseline.x() + fm.horizontalAdvance(t.text);
            if (edge < 0) edge = end;
            EXPECT_NEAR(end, edge, 1e-6) << t.text.toStdString();
            ++numbers;
        }
    }
    // 120 values plus one "Numero" title per page, since column titles repeat on every page.
    EXPECT_EQ(numbers, 120 + static_cast<int>(layout.pages().size()));
    // names holds the last "Nombre" title position seen, which must lie right of the number
    // column's edge.
    EXPECT_GT(names, edge);
}

TEST(TableListing, OverAnEngineTableInItsTagOrder) {
    testpdf::TempDir dir;
    tables::Engine engine;
    engine.setDefaultFolder(dir.path());
    ASSERT_TRUE(engine.create("Tablas", {{"Numero", 'N', 3, 0},
                                         {"Nombre", 'C', 30, 0},
                                         {"Vigencia", 'D', 8, 0},
                                         {"Rengs", 'N', 3, 0}}));
    ASSERT_TRUE(engine.open("Tablas"));
    tables::WorkArea& t = engine.area("Tablas");
    // Records go in out of numeric order, so the listed order can only come from the tag; record 7
    // is deleted right after being written.
    for (int n : {12, 3, 7, 1}) {
        ASSERT_TRUE(t.appendBlank());
        ASSERT_TRUE(t.put("Numero", static_cast<double>(n)));
        ASSERT_TRUE(t.put("Nombre", n == 7 ? "Borrada" : "Tarifa " + std::to_string(n) + " año"));
        if (n == 7) {
            ASSERT_TRUE(t.deleteRecord());
        }
    }
    // strZero pads to three digits, so the tag orders the keys as text "001" < "003" < "012".
    ASSERT_TRUE(t.createTag("numero", "strZero(Numero,3)"));
    ASSERT_TRUE(t.commit());

    const std::vector<kit::ListingColumn> columns = {
        {"Numero",
         [](tables::WorkArea& w) { return format::TRANSFORM(w.getN("Numero").value(), "999"); }, 0,
         Qt::AlignRight},
        {"Nombre", [](tables::WorkArea& w) { return w.getC("Nombre"); }, 30, Qt::AlignLeft},
    };
    const auto doc = kit::tableListingDocument(t, "Ana", "Listado de tablas de ISR", columns);
    const std::vector<QString> expected = {QStringLiteral("  1"), QStringLiteral("Tarifa 1 año"),
                                           QStringLiteral("  3"), QStringLiteral("Tarifa 3 año"),
                                           QStringLiteral(" 12"), QStringLiteral("Tarifa 12 año")};
    // The listing follows the tag order and leaves out deleted record 7; TRANSFORM with "999"
    // right-justifies the same way pad3 does.
    EXPECT_EQ(doc.cells, expected);

    ASSERT_TRUE(kit::writeTableListingPdf(dir / "tablas.pdf", t, "Ana", "Listado de tablas de ISR",
                                          columns));
    const auto text = nonEmpty(testpdf::lines(testpdf::pagesText(dir / "tablas.pdf").at(0)));
    // Again header, title, column titles, three rows and footer; text[3] and text[5] are the first
    // and last rows.
    ASSERT_EQ(text.size(), 7u);
    EXPECT_EQ(squeeze(text[3]), "1 Tarifa 1 año");
    EXPECT_EQ(squeeze(text[5]), "12 Tarifa 12 año");
}
