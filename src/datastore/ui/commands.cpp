/*
 * Registers the shell handlers for reindexing and for the report-format commands. Each lambda
 * takes its folders and names from positional arguments and builds a ReportEnv or dialog for that
 * single call.
 */
#include "datastore/ui/commands.h"

#include "datastore/catalogue.h"
#include "datastore/ui/qtmeterrunner.h"
#include "datastore/ui/reindexdialog.h"
#include "datastore/ui/reportprogram.h"

namespace datastore::ui {

void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    // The context is captured by address, so it must outlive every call of these handlers.
    shell::CommandContext* e = &ctx;
    h["REINDEXA"] = [e](const std::vector<std::string>& args) {
        // args.at throws std::out_of_range when fewer arguments arrive; here argument 0 is the
        // program folder and argument 1 the work folder.
        const std::filesystem::path prog = args.at(0);
        const std::filesystem::path work = args.at(1);
        REINDEXA(e->parent(), e->db, prog, work, e->st.WBGRADDLG, e->ui);
        // Whatever the rebuild did, the tables are opened again.
        QtMeterRunner meter(e->parent());
        // When the tables cannot be reopened, the program ends with code 1, but only if an end
        // callback is set; without one the handler simply returns.
        if (!ABREARCHIVOS(e->db, work, prog, e->ui, meter) && e->endProgram) e->endProgram(1);
    };
    // The FORMATOS commands hand their job to the report program.
    h["EDITAREPORTE"] = [e](const std::vector<std::string>& args) {
        const std::filesystem::path prog = args.at(0);
        ReportEnv env = reportEnv(e->parent(), e->db, e->ui, prog, e->st.WBGRADDLG);
        EDITAREPORTE(env, prog);
    };
    h["FREP"] = [e](const std::vector<std::string>& args) {
        // FREP takes the mode, the format name and the program folder, in that order.
        const std::filesystem::path prog = args.at(2);
        ReportEnv env = reportEnv(e->parent(), e->db, e->ui, prog, e->st.WBGRADDLG);
        FREP(env, args.at(0), args.at(1), prog);
    };
    h["PREVREP"] = [e](const std::vector<std::string>& args) {
        const std::filesystem::path prog = args.at(1);
        ReportEnv env = reportEnv(e->parent(), e->db, e->ui, prog, e->st.WBGRADDLG);
        PREVREP(env, args.at(0), prog);
    };
}

} // namespace datastore::ui
