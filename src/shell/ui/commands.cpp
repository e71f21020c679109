/*
 * Builds the one handler map the ribbon uses: each of seven subsystems registers its command
 * handlers into the same map in turn, all bound to the one environment given here, and the filled
 * map is returned.
 */
#include "shell/ui/commands.h"

#include "acquisition/ui/commands.h"
#include "alienation/ui/commands.h"
#include "datastore/ui/commands.h"
#include "fees/ui/commands.h"
#include "payments/ui/commands.h"
#include "reference/ui/commands.h"
#include "update/ui/commands.h"

namespace shell::ui {

HandlerMap BUILTINHANDLERS(CommandEnv& env) {
    HandlerMap h;
    datastore::ui::registerCommands(h, env);
    reference::ui::registerCommands(h, env);
    alienation::ui::registerCommands(h, env);
    acquisition::ui::registerCommands(h, env);
    payments::ui::registerCommands(h, env);
    fees::ui::registerCommands(h, env);
    update::ui::registerCommands(h, env);
    return h;
}

} // namespace shell::ui
