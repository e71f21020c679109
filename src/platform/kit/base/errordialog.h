#pragma once
// The dialog for a run-time error nobody expected: what failed, in the program's
// words, and an entry in the program folder's "error.log" for whoever looks into it.
#include <QApplication>
#include <QWidget>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace kit {

// Shows the error box over parent and appends the error to programFolder/error.log
// (a log that cannot be written is not an error of its own).
void showRuntimeError(QWidget* parent, const std::string& where, const std::string& what,
                      const std::filesystem::path& programFolder);

// Runs action; an exception that escapes it is shown through showRuntimeError and
// swallowed, so the user is back where the action started. Answers whether the
// action ended normally.
bool runGuarded(QWidget* parent, const std::string& where,
                const std::filesystem::path& programFolder, const std::function<void()>& action);

// The program's application object. An exception that escapes an event handler
// (a slot of an open dialog, say) is shown as above; the dialogs open at that moment
// are closed, so the user is back at the main window with the tables still open.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv, std::filesystem::path programFolder);
    bool notify(QObject* receiver, QEvent* event) override;
    // Where error.log goes.
    void setProgramFolder(std::filesystem::path folder) { mProgramFolder = std::move(folder); }

private:
    std::filesystem::path mProgramFolder;
};

} // namespace kit
