#pragma once
// What a report prints, before it is laid out on pages: the texts of the page frame,
// the one font of the page and the body as rows of column texts.
#include <QFont>
#include <QString>
#include <Qt>

#include <cstddef>
#include <string_view>
#include <vector>

namespace kit {

// The caption of the preview window and the document name of its print jobs. The
// calculation screens look the preview up by this caption to raise it.
inline QString reportCaption() {
    return QStringLiteral("FiveWin Report");
}

struct ReportColumn {
    QString title;         // printed above the rows when the document has column titles
    double widthChars = 0; // in average characters of the report font; 0: the widest text
    Qt::Alignment align = Qt::AlignLeft;
};

struct ReportDocument {
    QString header; // centred at the top of every page
    QString title;  // centred below the header; none when empty
    QFont font;     // header, title, rows and footer alike
    bool columnTitles = false;
    std::vector<ReportColumn> columns;
    std::vector<QString> cells; // row after row, one text per column

    std::size_t rowCount() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
};

// A UTF-8 text as printed: without its trailing blanks (and its leading ones when asked).
QString reportText(std::string_view utf8, bool trimLeading = false);

} // namespace kit
