/*
 * Runs the program. The state and the table engine live on this stack frame for the whole run.
 * Start-up may end the run early with its own exit code. Otherwise the commands get an environment
 * that reaches the window through a QPointer, the window is shown maximized, and the event loop
 * runs. The result is the code set by the environment's exit callback, or 0.
 */
#include "shell/ui/program.h"

#include "shell/startup.h"
#include "shell/ui/commands.h"
#include "shell/ui/mainwindow.h"

#include <QApplication>
#include <QPointer>

namespace shell::ui {

int RUNPROGRAM(kit::Prompter& ui, datastore::MeterRunner& meter,
               const std::function<void(QWidget*)>& setParent, const RunHooks& hooks) {
    ProgramState st;
    st.programFolder = PROGRAMFOLDER();
    const Fonts fonts = Fonts::make();
    tables::Engine db;

    const StartResult start = STARTUP(db, st, ui, meter, hooks.updateCheck);
    if (!start.run) return start.exitCode;

    BALLOONTOOLTIPS();
    QPointer<MainWindow> window;
    int exitCode = 0;
    // The window accessor answers null before the window is assigned and after it is destroyed.
    CommandEnv env{[&window]() -> QWidget* { return window.data(); }, db, st, ui,
                   [&window, &exitCode](int code) {
                       exitCode = code;
                       // The QPointer check keeps the exit callback harmless once the window is
                       // gone.
                       if (window) window->closeWithoutAsking();
                   }};
    // Declared after env, so the window and its handler map are destroyed before env, db and st.
    MainWindow w(st, start.texts, fonts, ui, BUILTINHANDLERS(env));
    window = &w;
    if (setParent) setParent(&w);
    w.showMaximized();
    if (hooks.shown) hooks.shown(w, db, st);
    QApplication::exec();
    // The parent is cleared before the window goes out of scope.
    if (setParent) setParent(nullptr);
    return exitCode;
}

} // namespace shell::ui
