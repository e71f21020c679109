#pragma once
// The handlers of the command table that this build holds.
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/programstate.h"
#include "shell/ui/ribbonbar.h"

#include <QWidget>

#include <functional>

namespace shell::ui {

struct CommandEnv {
    std::function<QWidget*()> parent; // the main window, once it exists
    tables::Engine& db;
    ProgramState& st;
    kit::Prompter& ui;
    // Ends the program at once (a table that cannot be reopened).
    std::function<void(int exitCode)> endProgram;
};

// Handler of every command whose screens are built; the env must outlive the map.
HandlerMap BUILTINHANDLERS(CommandEnv& env);

} // namespace shell::ui
