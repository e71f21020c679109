#pragma once
// The table listings: titled columns read from every visible record of an open table,
// in the report engine's default font, with the listing's own header and title lines
// and the same page footer, placement and preview as the calculation reports.
#include "platform/kit/report/reportdocument.h"
#include "platform/kit/report/reportpreview.h"
#include "platform/tables/engine.h"

#include <QPageSize>
#include <Qt>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace kit {

struct ListingColumn {
    std::string title;                                   // UTF-8
    std::function<std::string(tables::WorkArea&)> value; // the current record's text, UTF-8
    int width = 0; // in average characters; 0: as wide as its widest text
    Qt::Alignment align = Qt::AlignLeft;
};

// Reads the table from its first record to its last in the controlling order (the
// table is left at its end; the caller repositions it). Trailing blanks of the values
// are not printed.
ReportDocument tableListingDocument(tables::WorkArea& table, const std::string& header,
                                    const std::string& title,
                                    const std::vector<ListingColumn>& columns);

// Shows the listing in the report preview; returns once the preview is closed.
void showTableListing(QWidget* parent, tables::WorkArea& table, const std::string& header,
                      const std::string& title, const std::vector<ListingColumn>& columns);

bool writeTableListingPdf(const std::filesystem::path& path, tables::WorkArea& table,
                          const std::string& header, const std::string& title,
                          const std::vector<ListingColumn>& columns,
                          QPageSize::PageSizeId size = QPageSize::Letter);

} // namespace kit
