/*
 * Shows the reindexing dialog and runs the table rebuild from it. The dialog is the ReindexView
 * through which HASREINDEXACION reports status, the table name and two progress bars. Showing the
 * dialog queues rebuild() once; mStarted keeps later shows or calls from running it again, and
 * mRan and mOk record that it ended and whether it succeeded.
 */
#include "datastore/ui/reindexdialog.h"

#include "platform/kit/base/dialogs.h"
#include "ui_GENERAL_REINDEXA.h"

#include <QCoreApplication>
#include <QTimer>

namespace datastore::ui {

ReindexDialog::ReindexDialog(QWidget* parent, tables::Engine& db, std::filesystem::path prog,
                             std::filesystem::path work, const std::string& gradient,
                             kit::Prompter& ui)
    : QDialog(parent), mUi(std::make_unique<Ui::GENERAL_REINDEXA>()), mDb(db),
      mProg(std::move(prog)), mWork(std::move(work)), mPrompter(ui) {
    mUi->setupUi(this);
    // The box has no caption. An empty title would make the window system show the
    // program's name there instead; a blank one shows nothing.
    setWindowTitle(QStringLiteral(" "));
    kit::prepareDialog(this, gradient, false);
    kit::setBitmapButton(mUi->c51, mProg, "ok.BMP", QStringLiteral("Aceptar"),
                         QStringLiteral("Acepta Seleccion"));
    connect(mUi->c51, &QAbstractButton::clicked, this, &QDialog::accept);
}

ReindexDialog::~ReindexDialog() = default;

void ReindexDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A zero-delay timer defers the rebuild until the event loop runs again, so the dialog is on
    // screen before the work begins.
    if (!mStarted) QTimer::singleShot(0, this, &ReindexDialog::rebuild);
}

void ReindexDialog::rebuild() {
    if (mStarted) return;
    // The flag is set before the long call, so a show handled during pump() cannot queue a second
    // rebuild.
    mStarted = true;
    mOk = HASREINDEXACION(mDb, mWork, *this, mProg, mPrompter);
    mRan = true;
}

void ReindexDialog::setStatus(const std::string& text) {
    mUi->c29->setText(QString::fromStdString(text));
}
void ReindexDialog::setTableName(const std::string& text) {
    mUi->c30->setText(QString::fromStdString(text));
}
void ReindexDialog::setOverallRange(int max) {
    // Both bars count from 0 to the maximum the rebuild reports.
    mUi->c120->setRange(0, max);
}
void ReindexDialog::setOverall(int pos) {
    mUi->c120->setValue(pos);
}
void ReindexDialog::setTableRange(int max) {
    mUi->c121->setRange(0, max);
}
void ReindexDialog::setTable(int pos) {
    mUi->c121->setValue(pos);
}

void ReindexDialog::pump() {
    // Only repaints: a click on Aceptar waits until the rebuild is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void REINDEXA(QWidget* parent, tables::Engine& db, const std::filesystem::path& prog,
              const std::filesystem::path& work, const std::string& gradient, kit::Prompter& ui) {
    ReindexDialog d(parent, db, prog, work, gradient, ui);
    // exec blocks until Aceptar accepts the dialog. The rebuild runs inside this call, started by
    // the first show.
    d.exec();
}

} // namespace datastore::ui
