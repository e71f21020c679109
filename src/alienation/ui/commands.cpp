#include "alienation/ui/commands.h"

namespace alienation::ui {

void registerCommands(shell::HandlerMap&, shell::CommandContext&) {}

} // namespace alienation::ui
