// Pages drawn at printer positions: where the texts land on the paper (read back from
// the PDF with their boxes), the same at any device resolution, and in the preview.
#include "platform/kit/report/drawnpage.h"
#include "platform/kit/report/reportpreview.h"

#include "pdftools.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Top-left corner of one word from pdftotext -bbox, with its text.
struct Word {
    double x, y; // top left, in points
    std::string text;
};

// Every word of the first page with its box, by `pdftotext -bbox`.
std::vector<Word> words(const std::filesystem::path& pdf) {
    // Only the part before the first "</page>" is searched, so words from later pages are left
    // out. If that tag is missing, left(-1) keeps the whole output.
    const std::string html = testpdf::run("pdftotext", {"-bbox", pdf.string(), "-"});
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                       "yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<Word> out;
    const QString all = QString::fromStdString(html);
    const qsizetype pageEnd = all.indexOf(QStringLiteral("</page>"));
    for (auto it = re.globalMatch(all.left(pageEnd)); it.hasNext();) {
        const auto m = it.next();
        out.push_back(
            {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toStdString()});
    }
    return out;
}

// First word whose text matches exactly, or null when there is none.
const Word* find(const std::vector<Word>& ws, const std::string& text) {
    for (const Word& w : ws)
        if (w.text == text) return &w;
    return nullptr;
}

// The margin is logPixels × 0.2 + 150, so the lines start at 285 across and down, one font height
// apart. The first line has five leading blanks, the second is empty and the third has trailing
// blanks.
kit::DrawnPage sample() {
    kit::DrawnPage page;
    page.title = "Prueba";
    const int m = static_cast<int>(page.logPixels() * 0.2) + 150; // 270 at 600 dpi
    page.addLines({"     Primera", "", "Tercera   ", "Año Página"}, m + 15, m + 15,
                  page.fontHeight());
    return page;
}

} // namespace

// 10 × 600 / 72 = 83.3 and 10 × 300 / 72 = 41.7, both kept as the whole part. addLines returns the
// position after the last step: 20 + 3 × 41 = 143. The empty line adds no text, so "c" is the
// second text, at 20 + 2 × 41 = 102.
TEST(DrawnPage, FontHeightAndLinesOneUnderTheOther) {
    kit::DrawnPage page;
    EXPECT_EQ(page.fontHeight(), 83); // 10 points at 600 pixels an inch
    page.dpi = 300;
    EXPECT_EQ(page.fontHeight(), 41);
    const double next = page.addLines({"a", "", "c"}, 10, 20, 41);
    EXPECT_EQ(next, 20 + 3 * 41);
    ASSERT_EQ(page.texts.size(), 2u) << "the empty line only takes its step";
    EXPECT_EQ(page.texts[1].y, 20 + 2 * 41);
    EXPECT_EQ(page.pageCount(), 1);
}

TEST(DrawnPage, TextsLandWhereTheyArePlacedOnLetterPaper) {
    testpdf::TempDir dir;
    const auto pdf = dir / "pagina.pdf";
    ASSERT_TRUE(kit::writeDrawnPagePdf(pdf, sample()));
    const auto size = testpdf::pageSize(pdf);
    // US Letter is 612 by 792 points.
    EXPECT_NEAR(size.first, 612, 1);
    EXPECT_NEAR(size.second, 792, 1);

    const auto ws = words(pdf);
    const Word* first = find(ws, "Primera");
    const Word* third = find(ws, "Tercera");
    const Word* year = find(ws, "Año");
    ASSERT_TRUE(first && third && year);
    // Five blanks of Courier at 10 points (6 points each) right of column 285 (34.2 pt).
    EXPECT_NEAR(first->x, 285 * 72.0 / 600 + 5 * 6, 1.0);
    EXPECT_NEAR(third->x, 285 * 72.0 / 600, 1.0);
    // Two steps of 83 pixels (9.96 points) lower.
    EXPECT_NEAR(third->y - first->y, 2 * 83 * 72.0 / 600, 0.3);
    EXPECT_NEAR(year->y - first->y, 3 * 83 * 72.0 / 600, 0.3);
    EXPECT_NE(testpdf::fonts(pdf).find("Mono"), std::string::npos)
        << "Courier New or its Liberation Mono stand-in";

    // pdftotext splits words at blanks, so the positions above ignore the leading blanks, while
    // the page text still holds "Año Página" as one phrase.
    const auto text = testpdf::pagesText(pdf);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("Año Página"), std::string::npos);
}

TEST(DrawnPage, SamePageOnADeviceOfAnotherResolution) {
    testpdf::TempDir dir;
    const kit::DrawnPage page = sample();
    ASSERT_TRUE(kit::writeDrawnPagePdf(dir / "alta.pdf", page));
    // A coarse device with margins of its own: the texts still count from the paper.
    QPrinter coarse(QPrinter::ScreenResolution);
    coarse.setOutputFormat(QPrinter::PdfFormat);
    coarse.setOutputFileName(QString::fromStdString((dir / "baja.pdf").string()));
    coarse.setPageSize(QPageSize(QPageSize::Letter));
    coarse.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    ASSERT_TRUE(kit::printDrawnPage(coarse, page));

    const auto high = words(dir / "alta.pdf");
    const auto low = words(dir / "baja.pdf");
    // The two files must hold the same number of words for them to be compared in pairs, by index.
    ASSERT_EQ(high.size(), low.size());
    for (std::size_t i = 0; i < high.size(); ++i) {
        SCOPED_TRACE(high[i].text);
        EXPECT_EQ(high[i].text, low[i].text);
        EXPECT_NEAR(high[i].x, low[i].x, 1.0);
        EXPECT_NEAR(high[i].y, low[i].y, 1.0);
    }
}

TEST(DrawnPage, LaterPagesAfterTheFirst) {
    testpdf::TempDir dir;
    kit::DrawnPage page;
    // The last value of each text puts it on page 0 or page 1, which gives two pages, with "Dos"
    // on the second.
    page.texts.push_back({"Uno", 300, 300, 0, 0});
    page.texts.push_back({"Dos", 300, 300, 0, 1});
    EXPECT_EQ(page.pageCount(), 2);
    ASSERT_TRUE(kit::writeDrawnPagePdf(dir / "dos.pdf", page));
    const auto text = testpdf::pagesText(dir / "dos.pdf");
    ASSERT_EQ(text.size(), 2u);
    EXPECT_NE(text[1].find("Dos"), std::string::npos);
}

// showDrawnPage opens a modal preview and does not return until the preview is closed. A 20 ms
// poll finds the preview, checks it, saves a PDF through it and closes it. A single-shot timer
// closes any modal widget after ten seconds so the test cannot hang, and seen then stays false and
// fails the check.
TEST(DrawnPage, PreviewShowsOnePageWithPrintAndPdf) {
    testpdf::TempDir dir;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible()) return;
        poll.stop();
        seen = true;
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("FiveWin Report"));
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(preview->printer()->docName(), QStringLiteral("Prueba"));
        EXPECT_EQ(preview->printer()->pageLayout().pageSize().id(), QPageSize::Letter);
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        // updatePreview lays out the pages before they are counted.
        pages->updatePreview();
        EXPECT_EQ(pages->pageCount(), 1);
        QAction* save = preview->findChild<QAction*>(QStringLiteral("savePdf"));
        ASSERT_NE(save, nullptr);
        auto* kitPreview = qobject_cast<kit::ReportPreview*>(preview);
        ASSERT_NE(kitPreview, nullptr);
        EXPECT_TRUE(kitPreview->savePdf(QString::fromStdString((dir / "vista.pdf").string())));
        preview->close();
    });
    poll.start(20);
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    safety.start(10000);
    kit::showDrawnPage(nullptr, sample());
    EXPECT_TRUE(seen);
    // The PDF saved from the preview is read back and must hold one page with the sample's lines.
    const auto text = testpdf::pagesText(dir / "vista.pdf");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("Primera"), std::string::npos);
    EXPECT_NE(text[0].find("Tercera"), std::string::npos);
}
