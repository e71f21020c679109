#pragma once
// The report preview: Qt's print preview (paging, zoom, page set-up, printing) with a
// "Guardar PDF" command, captioned "FiveWin Report".
#include "platform/kit/report/reportdocument.h"
#include "platform/kit/report/reportoutput.h"

#include <QPrintPreviewDialog>

class QAction;
class QPrinter;

namespace kit {

class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // The printer must outlive the dialog; it is set up for the report here.
    ReportPreview(const ReportDocument& doc, QPrinter* printer, QWidget* parent = nullptr);
    // A preview of any print job; the caller has set the printer up for it.
    ReportPreview(PrintJob job, QPrinter* printer, QWidget* parent = nullptr);

    QAction* savePdfAction() const { return mSavePdf; }
    // Writes the job as laid out in the preview (its page size and orientation).
    bool savePdf(const QString& fileName);

private:
    void askSavePdf();

    PrintJob mJob;
    QPrinter* mPrinter;
    QAction* mSavePdf = nullptr;
};

// Shows a report in the preview, modal and maximised; returns once it is closed.
void runReportPreview(QWidget* parent, const ReportDocument& doc);

// Brings an open report preview (a top-level window captioned "FiveWin Report") to the
// front. False, and nothing changed, when none is open.
bool raiseReportPreview();

} // namespace kit
