/*
 * Measures a ReportDocument with a device's font metrics and splits it into pages of positioned
 * texts and rules. placeColumns fixes each column's left edge and width once. The constructor then
 * fills pages top down until every row is placed, and paintPage replays a page's rules and texts
 * with the document font.
 */
#include "platform/kit/report/reportlayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace kit {

// Page 7 gives "Página:   7". rightJustified does not cut, so page 1234 keeps all four digits.
QString reportFooter(int page) {
    return QStringLiteral("Página: ") + QString::number(page).rightJustified(3, QLatin1Char(' '));
}

namespace {

struct ColumnPlace {
    double left = 0;
    double width = 0;
    Qt::Alignment align;
};

// Columns side by side from the left edge, one average character apart.
std::vector<ColumnPlace> placeColumns(const ReportDocument& doc, const QFontMetricsF& fm,
                                      double* total) {
    std::vector<ColumnPlace> places;
    places.reserve(doc.columns.size());
    const double gap = fm.averageCharWidth();
    const std::size_t ncols = doc.columns.size();
    double x = 0;
    for (std::size_t c = 0; c < ncols; ++c) {
        const ReportColumn& col = doc.columns[c];
        // A column with widthChars of 0 or less takes the width of its widest cell, read at
        // indices c, c + ncols and so on. Column titles can only widen a column.
        double w = col.widthChars * fm.averageCharWidth();
        if (col.widthChars <= 0) {
            for (std::size_t i = c; i < doc.cells.size(); i += ncols)
                w = std::max(w, fm.horizontalAdvance(doc.cells[i]));
        }
        if (doc.columnTitles) w = std::max(w, fm.horizontalAdvance(col.title));
        places.push_back({x, w, col.align});
        x += w + gap;
    }
    // The total leaves out the gap after the last column. Two columns of 10 and 5 characters at 8
    // px per character sit at 0 and 88, giving a total of 128.
    if (total) *total = places.empty() ? 0 : x - gap;
    return places;
}

double alignedX(const QFontMetricsF& fm, const QString& text, double left, double width,
                Qt::Alignment align) {
    // Right alignment can give a start left of the column when the text is wider than it.
    if (align & Qt::AlignRight) return left + width - fm.horizontalAdvance(text);
    if (align & Qt::AlignHCenter) return left + (width - fm.horizontalAdvance(text)) / 2;
    return left; // left-aligned texts are never measured, nor cut: a long one runs on
}

} // namespace

double ReportLayout::contentWidth(const ReportDocument& doc, const QPaintDevice& device) {
    QFontMetricsF fm(doc.font, &device);
    double total = 0;
    placeColumns(doc, fm, &total);
    return total;
}

ReportLayout::ReportLayout(const ReportDocument& doc, const QPaintDevice& device,
                           const QSizeF& area)
    : mFont(doc.font) {
    QFontMetricsF fm(doc.font, &device);
    mRowHeight = fm.lineSpacing();
    const double ascent = fm.ascent();
    double bodyWidth = 0;
    const std::vector<ColumnPlace> places = placeColumns(doc, fm, &bodyWidth);
    const std::size_t ncols = doc.columns.size();
    const std::size_t rows = doc.rowCount();

    const double headerX = alignedX(fm, doc.header, 0, area.width(), Qt::AlignHCenter);
    const double titleX = alignedX(fm, doc.title, 0, area.width(), Qt::AlignHCenter);
    // The footer takes the last row of the page, with a blank row above it.
    const double footerTop = std::max(0.0, area.height() - mRowHeight);
    const double bodyBottom = footerTop - mRowHeight;
    const double ruleWidth = std::max(bodyWidth, 0.0);

    std::size_t next = 0;
    int pageNo = 0;
    do {
        Page page;
        ++pageNo;
        double y = 0;
        if (!doc.header.isEmpty()) {
            page.texts.push_back({QPointF(headerX, y + ascent), doc.header});
            y += mRowHeight;
        }
        if (!doc.title.isEmpty()) {
            page.texts.push_back({QPointF(titleX, y + ascent), doc.title});
            y += mRowHeight;
        }
        // A blank row always separates the frame lines from the body.
        y += mRowHeight;
        if (doc.columnTitles) {
            page.rules.emplace_back(0, y, ruleWidth, y);
            for (std::size_t c = 0; c < ncols; ++c) {
                const QString& t = doc.columns[c].title;
                if (t.isEmpty()) continue;
                const ColumnPlace& p = places[c];
                page.texts.push_back(
                    {QPointF(alignedX(fm, t, p.left, p.width, p.align), y + ascent), t});
            }
            y += mRowHeight;
            page.rules.emplace_back(0, y, ruleWidth, y);
            // The rule under the column titles is followed by a quarter-row gap before the first
            // body row.
            y += mRowHeight / 4;
        }
        // At least one row per page, however small the page, so the report always ends.
        const std::size_t fits =
            bodyBottom > y ? static_cast<std::size_t>((bodyBottom - y) / mRowHeight) : 0;
        const std::size_t last = std::min(rows, next + std::max<std::size_t>(fits, 1));
        page.texts.reserve(page.texts.size() + (last - next) * ncols + 1);
        for (; next < last; ++next) {
            // Row next starts at cell next * ncols. With no columns, rows is 0, so nothing is
            // indexed.
            const QString* row = doc.cells.data() + next * ncols;
            for (std::size_t c = 0; c < ncols; ++c) {
                if (row[c].isEmpty()) continue; // an empty row still takes its height
                const ColumnPlace& p = places[c];
                page.texts.push_back(
                    {QPointF(alignedX(fm, row[c], p.left, p.width, p.align), y + ascent), row[c]});
            }
            y += mRowHeight;
        }
        const QString footer = reportFooter(pageNo);
        page.texts.push_back(
            {QPointF(alignedX(fm, footer, 0, area.width(), Qt::AlignRight), footerTop + ascent),
             footer});
        // The do-while makes a document with no rows still produce one page, carrying the header
        // and the footer.
        mPages.push_back(std::move(page));
    } while (next < rows);
}

void ReportLayout::paintPage(QPainter& painter, std::size_t index) const {
    // at() throws for an index past the last page.
    const Page& page = mPages.at(index);
    painter.setFont(mFont);
    QPen pen(Qt::black);
    // The rule thickness follows the row height, so it scales with the font and the device.
    pen.setWidthF(mRowHeight / 24);
    painter.setPen(pen);
    for (const QLineF& rule : page.rules) painter.drawLine(rule);
    for (const Text& t : page.texts) painter.drawText(t.baseline, t.text);
}

} // namespace kit
