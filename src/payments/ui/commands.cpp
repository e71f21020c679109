#include "payments/ui/commands.h"

namespace payments::ui {

void registerCommands(shell::HandlerMap&, shell::CommandContext&) {}

} // namespace payments::ui
