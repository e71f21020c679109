/*
 * Registers the two shell commands that open the notary-fee and registry-fee calculators, handing
 * each the parent, table engine, program state and prompter from the command context.
 */
#include "fees/ui/commands.h"

#include "fees/ui/fees.h"

namespace fees::ui {

void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    shell::CommandContext* c = &ctx;
    // The buttons pass the program folder and the working folder.
    h["CALCULAARANCELES"] = [c](const std::vector<std::string>& args) {
        // args.at(0) throws when no argument is given; the working folder is blank when absent.
        CALCULAARANCELES({c->parent(), c->db, c->st, c->ui}, args.at(0),
                         args.size() > 1 ? args[1] : std::string());
    };
    h["CALCULADERECHOS"] = [c](const std::vector<std::string>& args) {
        CALCULADERECHOS({c->parent(), c->db, c->st, c->ui}, args.at(0),
                        args.size() > 1 ? args[1] : std::string());
    };
}

} // namespace fees::ui
