#pragma once
// The whole run of the program inside an existing QApplication: start-up, the main
// window and its event loop.
#include "datastore/meter.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/startup.h"
#include "shell/state/programstate.h"

#include <QWidget>

#include <functional>

namespace shell::ui {

class MainWindow;

struct RunHooks {
    // Called once the main window is shown (before the event loop runs).
    std::function<void(MainWindow&, tables::Engine&, ProgramState&)> shown;
    // The online update check of the start-up (none when not given: the tests run
    // without the update server).
    UpdateCheck updateCheck;
};

// Runs the program in the current folder; answers the process's exit code.
// `ui` shows every message; `meter` the progress boxes; the main window becomes the
// parent of the messages shown after it exists when `setParent` is given.
int RUNPROGRAM(kit::Prompter& ui, datastore::MeterRunner& meter,
               const std::function<void(QWidget*)>& setParent = {}, const RunHooks& hooks = {});

} // namespace shell::ui
