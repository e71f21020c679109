/*
 * Turns an open table into a ReportDocument and shows it or writes it as a PDF. Header, title and
 * column definitions are copied first. The table is then scanned, appending one cell per column
 * for each record, so the cells hold row after row in column order. The other two functions hand
 * the finished document to the preview or to the PDF writer.
 */
#include "platform/kit/report/tablelisting.h"

#include "platform/kit/report/reportfonts.h"
#include "platform/kit/report/reportoutput.h"

#include <algorithm>

namespace kit {

ReportDocument tableListingDocument(tables::WorkArea& table, const std::string& header,
                                    const std::string& title,
                                    const std::vector<ListingColumn>& columns) {
    ReportDocument doc;
    doc.header = reportText(header, true);
    doc.title = reportText(title, true);
    doc.font = engineDefaultFont();
    doc.columnTitles = true;
    for (const ListingColumn& col : columns) {
        doc.columns.push_back(
            {reportText(col.title, true), static_cast<double>(std::max(col.width, 0)), col.align});
    }
    table.scan([&] {
        for (const ListingColumn& col : columns)
            doc.cells.push_back(col.value ? reportText(col.value(table)) : QString());
    });
    return doc;
}

void showTableListing(QWidget* parent, tables::WorkArea& table, const std::string& header,
                      const std::string& title, const std::vector<ListingColumn>& columns) {
    runReportPreview(parent, tableListingDocument(table, header, title, columns));
}

bool writeTableListingPdf(const std::filesystem::path& path, tables::WorkArea& table,
                          const std::string& header, const std::string& title,
                          const std::vector<ListingColumn>& columns, QPageSize::PageSizeId size) {
    return writeReportPdf(path, tableListingDocument(table, header, title, columns), size);
}

} // namespace kit
