#include "fees/ui/commands.h"

namespace fees::ui {

void registerCommands(shell::HandlerMap&, shell::CommandContext&) {}

} // namespace fees::ui
