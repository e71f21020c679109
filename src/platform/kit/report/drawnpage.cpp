/*
 * Turns a DrawnPage into printed output. Positions are given in pixels of the page's own
 * resolution, and each printer page scales them into its device pixels. The fonts are built once
 * at the page's pixel heights. Each page index up to the highest used is then drawn in turn, with
 * every text's top converted to a baseline. The preview and the PDF writer both set the printer up
 * through setUpDrawnPrinter and draw through printDrawnPage.
 */
#include "platform/kit/report/drawnpage.h"

#include "platform/kit/report/reportdocument.h"
#include "platform/kit/report/reportpreview.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace kit {

// Converts points to page pixels and truncates. At 600 dpi, 10 points gives 6000 / 72 = 83.3, so
// 83. An index outside the fonts falls back to 10 points.
int DrawnPage::fontHeight(int font) const {
    const double points =
        font >= 0 && font < static_cast<int>(fonts.size()) ? fonts[font].points : 10;
    // A printer font made from a height in points gets the whole pixels it covers.
    return static_cast<int>(points * dpi / 72.0);
}

// Each line moves y down by step, but only lines with a non-blank character become texts. With
// {"A", "", "B"}, y 100 and step 50, A goes at 100 and B at 200, and 250 is returned.
double DrawnPage::addLines(const std::vector<std::string>& lines, double x, double y, double step,
                           int font, int page) {
    for (const std::string& line : lines) {
        if (line.find_first_not_of(' ') != std::string::npos)
            texts.push_back({line, x, y, font, page});
        y += step;
    }
    return y;
}

// Pages are the highest page index plus one. With no texts, or only negative indices, the count is
// still 1.
int DrawnPage::pageCount() const {
    int last = 0;
    for (const DrawnText& t : texts) last = std::max(last, t.page);
    return last + 1;
}

// The Windows face is asked for first and its Liberation counterpart is listed after it. Other
// families get no fallback.
QFont drawnQFont(const DrawnFont& font, int pixelHeight) {
    QFont q;
    QStringList families{font.family};
    if (font.family.compare(QStringLiteral("Courier New"), Qt::CaseInsensitive) == 0)
        families << QStringLiteral("Liberation Mono");
    else if (font.family.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0)
        families << QStringLiteral("Liberation Sans");
    else if (font.family.compare(QStringLiteral("Times New Roman"), Qt::CaseInsensitive) == 0)
        families << QStringLiteral("Liberation Serif");
    q.setFamilies(families);
    if (families.contains(QStringLiteral("Liberation Mono"))) {
        q.setStyleHint(QFont::TypeWriter);
        q.setFixedPitch(true);
    }
    // A pixel size below 1 is raised to 1.
    q.setPixelSize(std::max(pixelHeight, 1));
    q.setBold(font.bold);
    // Texts are placed by character columns: kerning may not move them.
    q.setKerning(false);
    return q;
}

bool printDrawnPage(QPrinter& printer, const DrawnPage& page) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The positions count from the paper's corner, whatever margins the printer has.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    // Maps page pixels to device pixels. A 1200 dpi printer drawing a 600 dpi page scales by 2. A
    // page dpi of zero or less is treated as 600.
    const double scale = printer.resolution() / static_cast<double>(page.dpi > 0 ? page.dpi : 600);

    std::vector<QFont> fonts;
    std::vector<double> ascents;
    for (std::size_t i = 0; i < page.fonts.size(); ++i) {
        fonts.push_back(drawnQFont(page.fonts[i], page.fontHeight(static_cast<int>(i))));
        ascents.push_back(QFontMetricsF(fonts.back()).ascent());
    }
    // A page with no fonts still gets the default one, so index 0 always exists below.
    if (fonts.empty()) {
        fonts.push_back(drawnQFont(DrawnFont{}, page.fontHeight()));
        ascents.push_back(QFontMetricsF(fonts.back()).ascent());
    }

    const int pages = page.pageCount();
    for (int p = 0; p < pages; ++p) {
        // Each page after the first starts with newPage. If that fails, the painter is ended
        // before returning false.
        if (p > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        // The transform is rebuilt on each page: first the shift from the printable area's corner
        // to the paper's corner, then the scale.
        painter.resetTransform();
        painter.translate(paper.topLeft() - area.topLeft());
        painter.scale(scale, scale);
        painter.setPen(Qt::black);
        for (const DrawnText& t : page.texts) {
            if (t.page != p) continue;
            const QString text = reportText(t.text);
            if (text.isEmpty()) continue;
            // A font index outside the built fonts uses font 0.
            const std::size_t f =
                t.font >= 0 && static_cast<std::size_t>(t.font) < fonts.size() ? t.font : 0;
            painter.setFont(fonts[f]);
            // The stored y is the text's top, while drawText takes a baseline, hence the ascent.
            painter.drawText(QPointF(t.x, t.y + ascents[f]), text);
        }
    }
    return painter.end();
}

void setUpDrawnPrinter(QPrinter& printer, const DrawnPage& page) {
    printer.setDocName(page.title.empty() ? reportCaption() : QString::fromStdString(page.title));
    printer.setPageSize(QPageSize(page.paper));
    printer.setPageOrientation(QPageLayout::Portrait);
    // With full page and zero margins, the printer's coordinates start at the paper's corner,
    // matching the positions.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void showDrawnPage(QWidget* parent, const DrawnPage& page) {
    // The wait cursor covers only the preview's construction and is restored before the modal loop
    // starts.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QPrinter printer(QPrinter::HighResolution);
    setUpDrawnPrinter(printer, page);
    // The callback captures the page by value, so the preview prints from its own copy.
    ReportPreview preview([page](QPrinter& p) { return printDrawnPage(p, page); }, &printer,
                          parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    QGuiApplication::restoreOverrideCursor();
    preview.exec();
}

bool writeDrawnPagePdf(const std::filesystem::path& path, const DrawnPage& page) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    setUpDrawnPrinter(printer, page);
    return writePdfInPlace(printer, path, [&page](QPrinter& p) { return printDrawnPage(p, page); });
}

} // namespace kit
