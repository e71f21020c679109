#pragma once
// What a ribbon command gets to work with, and the map of handlers by the names the
// command table gives them. Each subsystem's screens library fills the map with its
// own handlers (registerCommands in its ui/commands.h); the shell only wires them.
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/state/programstate.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace shell {

struct CommandContext {
    std::function<QWidget*()> parent; // the main window, once it exists
    tables::Engine& db;
    ProgramState& st;
    kit::Prompter& ui;
    // Ends the program at once (a table that cannot be reopened).
    std::function<void(int exitCode)> endProgram;
};

// A command's handler, given the arguments of its button.
using Handler = std::function<void(const std::vector<std::string>& args)>;
// Handler name of the command table → handler. A button whose handler is missing is
// shown disabled.
using HandlerMap = std::map<std::string, Handler>;

} // namespace shell
