/*
 * Sets up a QPrinter for a report, draws the report on it, and writes reports as PDF files.
 * setUpReportPrinter picks the orientation by comparing the report's content width with the width
 * of the portrait paint area. printReport lays the report out once for the printer's page and
 * paints each page in turn. writePdfInPlace points the printer at a temporary file beside the
 * target, runs any print job on it and renames the result over the target. Both writeReportPdf
 * overloads go through writePdfInPlace, with printReport as the job.
 */
#include "platform/kit/report/reportoutput.h"

#include "platform/kit/report/reportlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <system_error>

namespace kit {

QMarginsF reportMargins() {
    return QMarginsF(10, 10, 10, 10);
}

void setUpReportPrinter(QPrinter& printer, const ReportDocument& doc) {
    printer.setDocName(reportCaption());
    printer.setPageMargins(reportMargins(), QPageLayout::Millimeter);
    // A copy of the layout is forced to portrait, so the measure is taken in portrait even when
    // the printer was set to landscape earlier.
    QPageLayout portrait = printer.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    const double across = portrait.paintRect(QPageLayout::Point).width();
    // When the logical DPI is not positive, the printer's resolution is used instead, so the
    // division below never uses zero.
    const double dpi = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : printer.resolution();
    // Converts the content width from device units to points, so that it compares with `across`.
    // For example, 12000 units at 1200 dpi give 720 points.
    const double needed = ReportLayout::contentWidth(doc, printer) * 72.0 / dpi;
    printer.setPageOrientation(needed > across ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool printReport(QPrinter& printer, const ReportDocument& doc) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The layout is built once for the page rect in device pixels, and its page count drives the
    // loop.
    const ReportLayout layout(doc, printer, printer.pageRect(QPrinter::DevicePixel).size());
    for (std::size_t i = 0; i < layout.pages().size(); ++i) {
        // A new page is started only between pages. If that fails, the painter is ended before
        // returning false.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        layout.paintPage(painter, i);
    }
    // The result of ending the painter is the result of the print, so a failure to finish the
    // output counts as a failure.
    return painter.end();
}

namespace {

QString toQString(const std::filesystem::path& p) {
    return QString::fromStdU16String(p.u16string());
}

} // namespace

bool writePdfInPlace(QPrinter& printer, const std::filesystem::path& path, const PrintJob& job) {
    const QFileInfo target(toQString(path));
    // Using the target's own folder keeps the rename within one file system. For a target named
    // sales.pdf, the template is .sales.XXXXXX.pdf, and QTemporaryFile fills in the Xs.
    QTemporaryFile temp(target.absoluteDir().filePath(
        QStringLiteral(".%1.XXXXXX.pdf").arg(target.completeBaseName())));
    if (!temp.open()) return false;
    // A temporary file is private to its owner; the report is an ordinary file.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    const QString tempName = temp.fileName();
    // The file is closed so the printer can write it by name. `temp` still owns that name and
    // removes the file when it goes out of scope.
    temp.close();
    printer.setOutputFileName(tempName);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A failed job returns here and leaves the target as it was.
    if (!job(printer)) return false;
    std::error_code ec;
    // The rename replaces the target in one step.
    std::filesystem::rename(tempName.toStdU16String(), path, ec);
    return !ec; // on failure the temporary file goes with `temp`
}

namespace {

bool printPdfInPlace(QPrinter& printer, const std::filesystem::path& path,
                     const ReportDocument& doc) {
    return writePdfInPlace(printer, path, [&doc](QPrinter& p) { return printReport(p, doc); });
}

} // namespace

bool writeReportPdf(const std::filesystem::path& path, const ReportDocument& doc,
                    const QPageLayout& layout) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The document name is set here because this overload does not call setUpReportPrinter. The
    // caller's layout is used as given, with no orientation chosen.
    printer.setDocName(reportCaption());
    printer.setPageLayout(layout);
    return printPdfInPlace(printer, path, doc);
}

bool writeReportPdf(const std::filesystem::path& path, const ReportDocument& doc,
                    QPageSize::PageSizeId size) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(size));
    // This applies the report margins and picks portrait or landscape for the chosen paper size.
    setUpReportPrinter(printer, doc);
    return printPdfInPlace(printer, path, doc);
}

} // namespace kit
