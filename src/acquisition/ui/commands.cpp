#include "acquisition/ui/commands.h"

namespace acquisition::ui {

void registerCommands(shell::HandlerMap&, shell::CommandContext&) {}

} // namespace acquisition::ui
