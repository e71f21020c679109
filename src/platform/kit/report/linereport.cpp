/*
 * Builds a ReportDocument from a line list and passes it either to the preview or to the PDF
 * writer, so both outputs lay out the same document.
 */
#include "platform/kit/report/linereport.h"

#include "platform/kit/report/reportfonts.h"
#include "platform/kit/report/reportoutput.h"

namespace kit {

namespace {

constexpr double kColumnChars = 100;

} // namespace

ReportDocument lineReportDocument(const std::vector<std::string>& lines, const std::string& header,
                                  const std::string& title) {
    ReportDocument doc;
    // Header and title lose both leading and trailing blanks. Body lines lose only trailing ones,
    // so their indentation is kept.
    doc.header = reportText(header, true);
    doc.title = reportText(title, true);
    doc.font = courierReportFont();
    // There is a single column, so each line is one cell and one row.
    doc.columns.push_back({QString(), kColumnChars, Qt::AlignLeft});
    doc.cells.reserve(lines.size());
    for (const std::string& line : lines) doc.cells.push_back(reportText(line));
    return doc;
}

void showLineReport(QWidget* parent, const std::vector<std::string>& lines,
                    const std::string& header, const std::string& title) {
    runReportPreview(parent, lineReportDocument(lines, header, title));
}

bool writeLineReportPdf(const std::filesystem::path& path, const std::vector<std::string>& lines,
                        const std::string& header, const std::string& title,
                        QPageSize::PageSizeId size) {
    return writeReportPdf(path, lineReportDocument(lines, header, title), size);
}

} // namespace kit
