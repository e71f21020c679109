#pragma once
// The calculation reports: a line list printed as one 100-character column in the
// report font, under the notary header line (built by the caller) and an optional
// title line, with the page footer on every page.
#include "platform/kit/report/reportdocument.h"
#include "platform/kit/report/reportpreview.h"

#include <QPageSize>

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace kit {

// Texts are UTF-8. Each line is one row in list order; its trailing blanks are not
// printed and a line of blanks is an empty row. The header and title lose their
// leading and trailing blanks.
ReportDocument lineReportDocument(const std::vector<std::string>& lines, const std::string& header,
                                  const std::string& title = {});

// Lays the report out and shows it in the preview, modal and maximised; returns once
// the user has closed the preview.
void showLineReport(QWidget* parent, const std::vector<std::string>& lines,
                    const std::string& header, const std::string& title = {});

// Writes the report as a PDF file (for mailing, and for tests); false when it fails.
bool writeLineReportPdf(const std::filesystem::path& path, const std::vector<std::string>& lines,
                        const std::string& header, const std::string& title = {},
                        QPageSize::PageSizeId size = QPageSize::Letter);

} // namespace kit
