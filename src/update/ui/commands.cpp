#include "update/ui/commands.h"

namespace update::ui {

void registerCommands(shell::HandlerMap&, shell::CommandContext&) {}

} // namespace update::ui
