/*
 * Binds the five table commands by name to handlers that ignore their arguments and call the
 * matching editor with the context's parent widget, tables, program state and prompter.
 */
#include "reference/ui/commands.h"

#include "reference/ui/editors.h"

namespace reference::ui {

void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    // Each lambda captures a pointer to the context, so the context must outlive the handler map.
    shell::CommandContext* e = &ctx;
    h["BUSCAART154"] = [e](const std::vector<std::string>&) {
        BUSCAART154(e->parent(), e->db, e->st, e->ui);
    };
    h["BUSCATCONGRES"] = [e](const std::vector<std::string>&) {
        BUSCATCONGRES(e->parent(), e->db, e->st, e->ui);
    };
    h["EDTINDICES"] = [e](const std::vector<std::string>&) {
        EDTINDICES(e->parent(), e->db, e->st, e->ui);
    };
    h["EDRECARGOS"] = [e](const std::vector<std::string>&) {
        EDRECARGOS(e->parent(), e->db, e->st, e->ui);
    };
    h["EDSALMIN"] = [e](const std::vector<std::string>&) {
        EDSALMIN(e->parent(), e->db, e->st, e->ui);
    };
}

} // namespace reference::ui
