#pragma once
// The ribbon commands whose screens this subsystem holds, and the update check of
// the start-up with its boxes on screen.
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/state/commands.h"
#include "shell/state/programstate.h"

namespace update::ui {

// Adds this subsystem's handlers to h; ctx outlives them.
void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx);

// The update check of the start-up, once the tables are open. Answers the exit code
// with which the program ends now (0: the updater has taken over; 1: the tables could
// not be reopened after a table update), or -1 when the start-up goes on.
int STARTUPCHECK(tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui);

} // namespace update::ui
