#include "shell/ui/commands.h"

#include "datastore/catalogue.h"
#include "datastore/ui/qtmeterrunner.h"
#include "datastore/ui/reindexdialog.h"

#if __has_include("reference/ui/editors.h")
#include "reference/ui/editors.h"
#define RV_HAVE_REFERENCE_EDITORS 1
#endif

namespace shell::ui {

HandlerMap BUILTINHANDLERS(CommandEnv& env) {
    HandlerMap h;
    CommandEnv* e = &env;
    h["REINDEXA"] = [e](const std::vector<std::string>& args) {
        const std::filesystem::path prog = args.at(0);
        const std::filesystem::path work = args.at(1);
        datastore::ui::REINDEXA(e->parent(), e->db, prog, work, e->st.WBGRADDLG, e->ui);
        // Whatever the rebuild did, the tables are opened again.
        datastore::ui::QtMeterRunner meter(e->parent());
        if (!datastore::ABREARCHIVOS(e->db, work, prog, e->ui, meter) && e->endProgram)
            e->endProgram(1);
    };
#ifdef RV_HAVE_REFERENCE_EDITORS
    h["BUSCAART154"] = [e](const std::vector<std::string>&) {
        reference::ui::BUSCAART154(e->parent(), e->db, e->st, e->ui);
    };
    h["BUSCATCONGRES"] = [e](const std::vector<std::string>&) {
        reference::ui::BUSCATCONGRES(e->parent(), e->db, e->st, e->ui);
    };
    h["EDTINDICES"] = [e](const std::vector<std::string>&) {
        reference::ui::EDTINDICES(e->parent(), e->db, e->st, e->ui);
    };
    h["EDRECARGOS"] = [e](const std::vector<std::string>&) {
        reference::ui::EDRECARGOS(e->parent(), e->db, e->st, e->ui);
    };
    h["EDSALMIN"] = [e](const std::vector<std::string>&) {
        reference::ui::EDSALMIN(e->parent(), e->db, e->st, e->ui);
    };
#endif
    return h;
}

} // namespace shell::ui
