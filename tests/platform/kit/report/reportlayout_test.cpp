// The page layout itself: where rows, header and footer stand, and how rows fill pages.
#include "datastore/reportheader.h"
#include "platform/kit/report/linereport.h"
#include "platform/kit/report/reportfonts.h"
#include "platform/kit/report/reportlayout.h"
#include "platform/kit/report/reportoutput.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A PDF printer set up for the report, as the PDF writer sets it up.
std::unique_ptr<QPrinter> printerFor(const kit::ReportDocument& doc,
                                     QPageSize::PageSizeId size = QPageSize::Letter) {
    // The page size is set before setUpReportPrinter, which chooses the orientation for that size,
    // as the orientation test checks.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(size));
    kit::setUpReportPrinter(*printer, doc);
    return printer;
}

kit::ReportLayout layOut(const kit::ReportDocument& doc, QPrinter& printer) {
    // Lays out on the printable area in device pixels, the same units the tests measure positions
    // in.
    return kit::ReportLayout(doc, printer, printer.pageRect(QPrinter::DevicePixel).size());
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Renglon " + std::to_string(i));
    return lines;
}

// Rows of a line-list page: every text but the header (first) and the footer (last).
std::vector<kit::ReportLayout::Text> rowsOf(const kit::ReportLayout::Page& page) {
    // Assumes a page with a header, a footer and no title; with a title, the first element
    // returned would be the title.
    return {page.texts.begin() + 1, page.texts.end() - 1};
}

} // namespace

TEST(ReportFonts, WindowsFacesOrTheirMetricTwins) {
    const QFontInfo courier(kit::courierReportFont());
    EXPECT_TRUE(courier.family() == QStringLiteral("Courier New") ||
                courier.family() == QStringLiteral("Liberation Mono"))
        << courier.family().toStdString();
    EXPECT_TRUE(courier.fixedPitch());
    // The point size is checked on the font itself, apart from whichever family the system
    // supplied.
    EXPECT_DOUBLE_EQ(kit::courierReportFont().pointSizeF(), 12);

    const QFontInfo arial(kit::engineDefaultFont());
    EXPECT_TRUE(arial.family() == QStringLiteral("Arial") ||
                arial.family() == QStringLiteral("Liberation Sans"))
        << arial.family().toStdString();
    EXPECT_DOUBLE_EQ(kit::engineDefaultFont().pointSizeF(), 10);
}

TEST(ReportFooter, PageNumberInThreeCharacters) {
    // The number is right-aligned in three characters: 1 gets three blanks before it, 42 two and
    // 999 one.
    EXPECT_EQ(kit::reportFooter(1), QStringLiteral("Página:   1"));
    EXPECT_EQ(kit::reportFooter(2), QStringLiteral("Página:   2"));
    EXPECT_EQ(kit::reportFooter(42), QStringLiteral("Página:  42"));
    EXPECT_EQ(kit::reportFooter(999), QStringLiteral("Página: 999"));
}

TEST(LineReportDocument, TextsAsPrinted) {
    const auto doc = kit::lineReportDocument({"  sangria  ", "", "     ", "Año ñ  "},
                                             "  Lic. Ana  Notario Publico No.    7  ", "  Título ");
    // Outer blanks of the header are dropped, and inner runs of blanks are kept.
    EXPECT_EQ(doc.header, QStringLiteral("Lic. Ana  Notario Publico No.    7"));
    EXPECT_EQ(doc.title, QStringLiteral("Título"));
    ASSERT_EQ(doc.rowCount(), 4u);
    // A row keeps its leading blanks and loses its trailing ones; an all-blank row becomes empty.
    EXPECT_EQ(doc.cells[0], QStringLiteral("  sangria"));
    EXPECT_EQ(doc.cells[1], QString());
    EXPECT_EQ(doc.cells[2], QString());
    EXPECT_EQ(doc.cells[3], QStringLiteral("Año ñ"));
    ASSERT_EQ(doc.columns.size(), 1u);
    // One column 100 characters wide, the width the orientation rule measures.
    EXPECT_EQ(doc.columns[0].widthChars, 100);

    // The notary header line as the calculations build it prints as it stands: for
    // number 7 the literal's blank and three more before the digit.
    const auto built = kit::lineReportDocument({}, datastore::NOTARYHEADERLINE("  Juan Pérez ", 7));
    EXPECT_EQ(built.header, QStringLiteral("Lic. Juan Pérez  Notario Publico No.    7"));
    EXPECT_TRUE(built.title.isEmpty());
}

TEST(ReportLayout, HeaderCentredFooterAtTheBottomRight) {
    const auto doc = kit::lineReportDocument(numbered(3), "Lic. Ana  Notario Publico No.    7");
    auto printer = printerFor(doc);
    const auto layout = layOut(doc, *printer);
    ASSERT_EQ(layout.pages().size(), 1u);
    const auto& page = layout.pages()[0];
    ASSERT_EQ(page.texts.size(), 5u);

    const QSizeF area = printer->pageRect(QPrinter::DevicePixel).size();
    const QFontMetricsF fm(doc.font, printer.get());
    const auto& header = page.texts.front();
    EXPECT_EQ(header.text, doc.header);
    // Centred means twice the left offset plus the text width equals the area width: for a width
    // of 1000 and a text of 400, x is 300.
    EXPECT_NEAR(header.baseline.x() * 2 + fm.horizontalAdvance(header.text), area.width(), 1);
    // A baseline at the ascent puts the top of the header on the top edge of the area.
    EXPECT_NEAR(header.baseline.y(), fm.ascent(), 1);

    const auto& footer = page.texts.back();
    EXPECT_EQ(footer.text, QStringLiteral("Página:   1"));
    EXPECT_NEAR(footer.baseline.x() + fm.horizontalAdvance(footer.text), area.width(), 1);
    // Baseline plus the space below it, line spacing less ascent, reaches the bottom edge of the
    // area.
    EXPECT_NEAR(footer.baseline.y() + fm.lineSpacing() - fm.ascent(), area.height(), 1);

    // Rows start at the left edge, one row height apart, below the header.
    const auto rows = rowsOf(page);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, QString::fromStdString("Renglon " + std::to_string(i + 1)));
        // Exactly 0: rows start at the printable area's left edge, with the margin lying outside
        // that area.
        EXPECT_EQ(rows[i].baseline.x(), 0);
        if (i > 0) {
            EXPECT_NEAR(rows[i].baseline.y() - rows[i - 1].baseline.y(), layout.rowHeight(), 1e-6);
        }
    }
    EXPECT_GT(rows.front().baseline.y(), header.baseline.y());
    // The last row ends above the footer's baseline, so the two never overlap.
    EXPECT_LT(rows.back().baseline.y() + layout.rowHeight(), footer.baseline.y());
}

TEST(ReportLayout, EmptyRowsKeepTheirHeight) {
    const auto doc = kit::lineReportDocument({"Primero", "", "   ", "Cuarto"}, "Encabezado");
    auto printer = printerFor(doc);
    const auto layout = layOut(doc, *printer);
    const auto rows = rowsOf(layout.pages().at(0));
    ASSERT_EQ(rows.size(), 2u);
    // With two empty rows between them, the second shown row sits three row heights below the
    // first.
    EXPECT_NEAR(rows[1].baseline.y() - rows[0].baseline.y(), 3 * layout.rowHeight(), 1e-6);
}

TEST(ReportLayout, RowsFillPagesInOrderEachOnce) {
    // Rows a page holds: a long report's first page less its header, title and footer.
    const auto probe = kit::lineReportDocument(numbered(500), "Encabezado", "Titulo");
    auto printer = printerFor(probe);
    // Taking header, title and footer from a full first page leaves the number of rows a page
    // holds.
    const std::size_t perPage = layOut(probe, *printer).pages()[0].texts.size() - 3;
    // Confirms the probe really filled a page before the counts below rely on it.
    ASSERT_GT(perPage, 20u);

    struct Case {
        std::size_t rows;
        std::size_t pages;
    };
    // Boundaries: no rows still gives one page with header, title and footer; exactly full stays
    // one page; one more row opens the next.
    const Case cases[] = {{0, 1},           {1, 1},           {perPage, 1},
                          {perPage + 1, 2}, {2 * perPage, 2}, {3 * perPage + 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rows " + std::to_string(c.rows));
        const auto doc =
            kit::lineReportDocument(numbered(static_cast<int>(c.rows)), "Encabezado", "Titulo");
        // Reuses the probe's printer, which is already set up for the same column width.
        const auto layout = layOut(doc, *printer);
        ASSERT_EQ(layout.pages().size(), c.pages);
        std::size_t next = 1;
        for (std::size_t p = 0; p < layout.pages().size(); ++p) {
            const auto& texts = layout.pages()[p].texts;
            ASSERT_GE(texts.size(), 3u);
            EXPECT_EQ(texts[0].text, QStringLiteral("Encabezado"));
            EXPECT_EQ(texts[1].text, QStringLiteral("Titulo"));
            EXPECT_EQ(texts.back().text, kit::reportFooter(static_cast<int>(p + 1)));
            EXPECT_LE(texts.size() - 3, perPage);
            // next runs on across pages, so rows must be consecutive from 1, with no gap or
            // repeat.
            for (std::size_t i = 2; i + 1 < texts.size(); ++i, ++next)
                EXPECT_EQ(texts[i].text, QString::fromStdString("Renglon " + std::to_string(next)));
        }
        // Ending one past the last row shows every row was placed.
        EXPECT_EQ(next, c.rows + 1);
    }
}

TEST(ReportLayout, OrientationRuleMeasuresTheColumn) {
    struct Case {
        QPageSize::PageSizeId size;
        const char* name;
        QPageLayout::Orientation expected;
    };
    const Case cases[] = {{QPageSize::Letter, "Letter", QPageLayout::Landscape},
                          {QPageSize::A4, "A4", QPageLayout::Landscape},
                          {QPageSize::Legal, "Legal", QPageLayout::Landscape},
                          {QPageSize::A3, "A3", QPageLayout::Portrait}};
    const auto report = kit::lineReportDocument({"x"}, "Encabezado");
    // A body of 60 characters fits upright on Letter.
    auto narrow = report;
    // A copy of the report with only the column width changed.
    narrow.columns[0].widthChars = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh printer for each case, so each orientation comes from the setup call alone.
        EXPECT_EQ(printerFor(report, c.size)->pageLayout().orientation(), c.expected);
        EXPECT_EQ(printerFor(narrow, c.size)->pageLayout().orientation(), QPageLayout::Portrait);
    }
    // The same printer turned back upright when the next report fits.
    auto printer = printerFor(report);
    // The setup call sets the orientation again each time, instead of keeping the landscape from
    // the first report.
    kit::setUpReportPrinter(*printer, narrow);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
}
