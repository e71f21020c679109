#pragma once
// The handlers of the ribbon's commands, gathered from every subsystem.
#include "shell/state/commands.h"

namespace shell::ui {

using CommandEnv = shell::CommandContext;

// Every subsystem's handlers; the env must outlive the map.
HandlerMap BUILTINHANDLERS(CommandEnv& env);

} // namespace shell::ui
