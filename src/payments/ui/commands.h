#pragma once
// The ribbon commands whose screens this subsystem holds.
#include "shell/state/commands.h"

namespace payments::ui {

// Adds this subsystem's handlers to h; ctx outlives them.
void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx);

} // namespace payments::ui
