#include "alienation/ui/commands.h"
#include "alienation/ui/savedcommands.h"

namespace alienation::ui {

void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    registerSavedCommands(h, ctx);
}

} // namespace alienation::ui
