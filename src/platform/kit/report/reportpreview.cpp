/*
 * Wraps Qt's print preview dialog around a print job. Its paintRequested signal runs the job on
 * the dialog's printer. A "Guardar PDF" action, added to the dialog's tool bar, writes the same
 * job to a PDF through writePdfInPlace, using the page layout currently chosen in the preview. The
 * report constructor sets the printer up before the dialog reads it. runReportPreview shows a
 * report modally, and raiseReportPreview finds an open preview by its window caption.
 */
#include "platform/kit/report/reportpreview.h"

#include "platform/kit/report/reportoutput.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QToolBar>

namespace kit {

namespace {

// The preview reads the page set-up when it is made, so the printer is set up first.
QPrinter* setUp(QPrinter* printer, const ReportDocument& doc) {
    setUpReportPrinter(*printer, doc);
    return printer;
}

} // namespace

// The lambda holds its own copy of doc, so the job stays valid after the caller's document is
// gone. setUp runs as an argument, before the base dialog is built.
ReportPreview::ReportPreview(const ReportDocument& doc, QPrinter* printer, QWidget* parent)
    : ReportPreview([doc](QPrinter& p) { return printReport(p, doc); }, setUp(printer, doc),
                    parent) {}

ReportPreview::ReportPreview(PrintJob job, QPrinter* printer, QWidget* parent)
    : QPrintPreviewDialog(printer, parent), mJob(std::move(job)), mPrinter(printer) {
    setWindowTitle(reportCaption());
    // The job's result is not used; a job that fails simply leaves the preview unpainted.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { mJob(*p); });

    mSavePdf = new QAction(QStringLiteral("Guardar PDF"), this);
    mSavePdf->setObjectName(QStringLiteral("savePdf"));
    mSavePdf->setToolTip(QStringLiteral("Guardar PDF"));
    connect(mSavePdf, &QAction::triggered, this, &ReportPreview::askSavePdf);
    // The action goes after a separator on the first tool bar found among the dialog's children.
    // Without a tool bar, it is added to the dialog itself and is still reachable through
    // savePdfAction().
    if (QToolBar* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(mSavePdf);
    } else {
        addAction(mSavePdf);
    }
}

bool ReportPreview::savePdf(const QString& fileName) {
    // A separate printer is used, so the preview's own printer is never redirected to a file. It
    // copies the document name and page layout, so the PDF gets the size and orientation chosen in
    // the preview.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setDocName(mPrinter->docName());
    pdf.setPageLayout(mPrinter->pageLayout());
    return writePdfInPlace(pdf, std::filesystem::path(fileName.toStdU16String()), mJob);
}

void ReportPreview::askSavePdf() {
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar PDF"),
                                                QDir::homePath(), QStringLiteral("PDF (*.pdf)"));
    if (name.isEmpty()) return;
    // For example, "informe" becomes "informe.pdf", while "informe.txt" is kept as it is.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
    if (!savePdf(name)) {
        QMessageBox::warning(this, QStringLiteral("Alert"),
                             QStringLiteral("No se pudo grabar el archivo ") +
                                 QDir::toNativeSeparators(name));
    }
}

void runReportPreview(QWidget* parent, const ReportDocument& doc) {
    // The printer is declared before the dialog, so it is destroyed after it and outlives it, as
    // the constructor requires.
    QPrinter printer(QPrinter::HighResolution);
    ReportPreview preview(doc, &printer, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

bool raiseReportPreview() {
    // Without a QApplication there are no widgets to search, so the answer is false.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString caption = reportCaption();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Only a visible window whose title equals the report caption matches, and the first such
        // window is the one raised.
        if (!w->isVisible() || w->windowTitle() != caption) continue;
        // Only the minimized bit is cleared, so a maximized preview comes back maximized.
        if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        w->activateWindow();
        return true;
    }
    return false;
}

} // namespace kit
