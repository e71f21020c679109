/*
 * Reports unexpected run-time errors. showRuntimeError appends a timestamped line to error.log in
 * the program folder and then shows a modal critical message box. runGuarded (around one action)
 * and GuardedApplication::notify (around every event) both catch any exception, take its message
 * and pass it to showRuntimeError. notify first closes the modal dialogs that are open, so the box
 * comes up over whatever window is active after that.
 */
#include "platform/kit/base/errordialog.h"

#include <QDateTime>
#include <QDialog>
#include <QMessageBox>

#include <fstream>

namespace kit {

void showRuntimeError(QWidget* parent, const std::string& where, const std::string& what,
                      const std::filesystem::path& programFolder) {
    {
        // Append mode keeps earlier entries; binary mode writes the "\r\n" ending byte for byte.
        std::ofstream log(programFolder / "error.log", std::ios::app | std::ios::binary);
        // If the log cannot be opened, the entry is skipped and the box is still shown.
        if (log) {
            const QByteArray when = QDateTime::currentDateTime()
                                        .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                        .toUtf8();
            log << when.constData() << "  " << where << ": " << what << "\r\n";
        }
    }
    const QString text = QStringLiteral("Ocurrió un error inesperado en «%1».\n\n%2\n\n"
                                        "La operación se canceló; las tablas siguen abiertas.")
                             .arg(QString::fromStdString(where), QString::fromStdString(what));
    QMessageBox m(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, parent);
    m.setObjectName(QStringLiteral("kitErrorDialog"));
    m.exec();
}

bool runGuarded(QWidget* parent, const std::string& where,
                const std::filesystem::path& programFolder, const std::function<void()>& action) {
    std::string what;
    try {
        action();
        // True only when the action returns without throwing.
        return true;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        // An exception not derived from std::exception has no message, so a fixed text is used.
        what = "Error desconocido";
    }
    showRuntimeError(parent, where, what, programFolder);
    return false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv, std::filesystem::path programFolder)
    : QApplication(argc, argv), mProgramFolder(std::move(programFolder)) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    std::string what;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "Error desconocido";
    }
    // Leave every dialog that was open, innermost first; a bounded walk, in case one
    // refuses to close.
    for (int i = 0; i < 32; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) break;
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal) break;
    }
    showRuntimeError(QApplication::activeWindow(), "evento", what, mProgramFolder);
    // The failed event counts as not handled.
    return false;
}

} // namespace kit
