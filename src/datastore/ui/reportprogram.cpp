/*
 * Supplies the screen side of ReportEnv: starting the report program as a child process and
 * waiting for it, and the dialog that lists the formats. reportEnv bundles both with the engine
 * and prompter for one command.
 */
#include "datastore/ui/reportprogram.h"

#include "platform/kit/base/dialogs.h"
#include "ui_REPORTES_LISTA.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>

namespace datastore::ui {

QString reportProgramPath() {
    // A non-empty RV_REPORT_PROGRAM environment variable overrides the default "rvformatos" beside
    // the running executable.
    const QByteArray forced = qgetenv("RV_REPORT_PROGRAM");
    if (!forced.isEmpty()) return QString::fromLocal8Bit(forced);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rvformatos"));
}

bool runReportProgram(const std::filesystem::path& programFolder) {
    QProcess process;
    process.setProgram(reportProgramPath());
    process.setWorkingDirectory(QString::fromStdString(programFolder.string()));
    // A local event loop keeps the screens repainting while the report program runs, and quits
    // when it finishes or reports an error.
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        // Only a start failure counts as failure; other errors just end the wait.
        if (e == QProcess::FailedToStart) failed = true;
        loop.quit();
    });
    process.start();
    // The loop is entered only when the start did not fail and the process is still running.
    if (!failed && process.state() != QProcess::NotRunning) loop.exec();
    if (failed || process.error() == QProcess::FailedToStart) return false;
    // With no timeout this waits for a process still running after the loop ended on an error
    // other than a start failure.
    process.waitForFinished(-1);
    return true;
}

std::string pickFormat(QWidget* parent, const std::filesystem::path& programFolder,
                       const std::string& gradient, const std::vector<std::string>& names) {
    kit::FormDialog<Ui::REPORTES_LISTA> d(parent);
    kit::prepareDialog(&d, gradient, true);
    auto* list = kit::control<QComboBox>(&d, 106);
    for (const std::string& n : names) list->addItem(QString::fromStdString(n));
    // No name is preselected, so closing without a choice leaves index -1 and returns an empty
    // string.
    list->setCurrentIndex(-1);
    auto* exit = kit::control<QPushButton>(&d, 51);
    kit::setBitmapButton(exit, programFolder, "ok.BMP", QStringLiteral("Salir"),
                         QStringLiteral("Salir"));
    QObject::connect(exit, &QPushButton::clicked, &d, &QDialog::accept);
    d.exec();
    return list->currentIndex() < 0 ? std::string() : list->currentText().toStdString();
}

ReportEnv reportEnv(QWidget* parent, tables::Engine& db, kit::Prompter& ui,
                    const std::filesystem::path& programFolder, const std::string& gradient) {
    // runReportProgram is passed as it is. The picker lambda copies parent, folder and gradient,
    // so it stays usable after this call returns.
    return {db, ui, runReportProgram,
            [parent, programFolder, gradient](const std::vector<std::string>& names) {
                return pickFormat(parent, programFolder, gradient, names);
            }};
}

} // namespace datastore::ui
