#pragma once
// Lays a report out on pages: from the top the header line, the title line, the column
// titles when the report has them and then as many rows as the page holds; the page
// footer at the bottom of every page. Positions are in the pixels of the device the
// pages are drawn on, measured with that device's font metrics, so a layout made for
// a printer paints on that printer (or its preview) exactly as measured.
#include "platform/kit/report/reportdocument.h"

#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <vector>

class QPainter;
class QPaintDevice;

namespace kit {

// "Página: " and the page number in 3 characters, right-aligned.
QString reportFooter(int page);

class ReportLayout {
public:
    struct Text {
        QPointF baseline; // start of the text on its baseline
        QString text;
    };
    struct Page {
        std::vector<Text> texts;
        std::vector<QLineF> rules;
    };

    // area: the printable part of the page, in device pixels; the painter's origin is
    // taken to be its top left corner.
    ReportLayout(const ReportDocument& doc, const QPaintDevice& device, const QSizeF& area);

    const std::vector<Page>& pages() const { return mPages; }
    const QFont& font() const { return mFont; }
    double rowHeight() const { return mRowHeight; }

    void paintPage(QPainter& painter, std::size_t index) const;

    // Width of the body (the columns and the gaps between them) on a device, in pixels.
    static double contentWidth(const ReportDocument& doc, const QPaintDevice& device);

private:
    QFont mFont;
    double mRowHeight = 0;
    std::vector<Page> mPages;
};

} // namespace kit
