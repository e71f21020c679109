#pragma once
// A report on a printer: the page set-up of a report and the drawing of its pages on a
// QPrinter (a printer, the preview's printer or a PDF file).
#include "platform/kit/report/reportdocument.h"

#include <QPageLayout>
#include <QPageSize>

#include <filesystem>
#include <functional>

class QPrinter;

namespace kit {

// Margins of every report page, in millimetres.
QMarginsF reportMargins();

// Report margins and document name, and the orientation the body needs: landscape
// when it does not fit across the page in portrait, else portrait.
void setUpReportPrinter(QPrinter& printer, const ReportDocument& doc);

// Lays the report out for the printer's current page and draws every page. False when
// the printer cannot be drawn on (a PDF file that cannot be created, for one).
bool printReport(QPrinter& printer, const ReportDocument& doc);

// Whatever draws a whole print job on a printer; false when it cannot draw.
using PrintJob = std::function<bool(QPrinter&)>;

// Runs a print job on a printer the caller has set up (page layout, document name) as a
// PDF file, through a temporary file in the same folder that is renamed into place.
bool writePdfInPlace(QPrinter& printer, const std::filesystem::path& path, const PrintJob& job);

// Writes the report as a PDF file on pages of the given layout, through a temporary
// file in the same folder that is renamed into place; an existing file is replaced
// only when the new one is complete.
bool writeReportPdf(const std::filesystem::path& path, const ReportDocument& doc,
                    const QPageLayout& layout);
// The same on paper of the given size, set up as setUpReportPrinter does.
bool writeReportPdf(const std::filesystem::path& path, const ReportDocument& doc,
                    QPageSize::PageSizeId size);

} // namespace kit
