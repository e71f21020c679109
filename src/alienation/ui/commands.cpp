/*
 * Registers the alienation commands in the shell's handler map: the saved-calculation command, one
 * handler for each case menu, and the routine that opens a stored calculation's screen. All
 * screens share one ScreenEnv made here. It is held through a shared_ptr by every handler lambda,
 * so it lives as long as those handlers do. Its hooks are lambdas built by screenHooks. On each
 * call, a hook builds a fresh SavedEnv or report environment from the command context and then
 * calls the saved-calculation, Declaranot, Forma 15C, report-format or fee routine.
 */
#include "alienation/ui/commands.h"
#include "alienation/ui/savedcommands.h"

#include "alienation/declaranot.h"
#include "alienation/forma15c.h"
#include "alienation/saved.h"
#include "alienation/ui/casemenus.h"
#include "alienation/ui/screenenv.h"
#include "datastore/reportformats.h"
#include "datastore/ui/reportprogram.h"
#include "fees/ui/fees.h"

#include <memory>

namespace alienation::ui {

namespace {

// The routines of the saved calculations, the Declaranot files, the Forma 15C and the
// report formats, as the screens' buttons call them.
ScreenHooks screenHooks(shell::CommandContext* ctx, std::function<Date()> today) {
    // Each call builds a new SavedEnv, with the run's hand-over and a file chooser parented to the
    // calling widget.
    auto saved = [ctx](QWidget* parent) {
        return SavedEnv{ctx->db, ctx->ui, runHandover(), fileChooser(parent)};
    };
    auto reports = [ctx](QWidget* parent) {
        return datastore::ui::reportEnv(parent, ctx->db, ctx->ui, ctx->st.programFolder,
                                        ctx->st.WBGRADDLG);
    };
    ScreenHooks h;
    // leer gets no parent widget, so it uses the context's parent. It also calls today() at each
    // read rather than fixing a date once.
    h.leer = [ctx, saved, today](CalcState& s, Screen screen, const std::string& base) {
        SavedEnv env = saved(ctx->parent());
        return LEECALCULO(env, s, screen, base, today());
    };
    h.grabar = [ctx, saved](QWidget* parent, CalcState& s, Screen screen) {
        SavedEnv env = saved(parent);
        return GRABACALCULO(env, s, screen, ctx->st.programFolder);
    };
    // The screen and the base name passed by the screen are ignored; only the state and the
    // program folder reach GENDECLARANOT.
    h.declaranot = [ctx, saved](QWidget* parent, CalcState& s, Screen, const std::string&) {
        SavedEnv env = saved(parent);
        GENDECLARANOT(env, s, ctx->st.programFolder);
    };
    h.forma15c = [ctx, reports](QWidget* parent, CalcState& s) {
        // A reference environment is built from the tables and the prompter for the Forma 15C run.
        reference::Env ref{ctx->db, ctx->ui};
        datastore::ReportEnv r = reports(parent);
        GENERAIENTIDAD(ref, r, s, ctx->st.W_CNOMBRE, ctx->st.programFolder);
    };
    h.editaReporte = [ctx, reports](QWidget* parent) {
        datastore::ReportEnv r = reports(parent);
        datastore::EDITAREPORTE(r, ctx->st.programFolder);
    };
    // The fee calculators get the program folder alone.
    h.aranceles = [ctx](QWidget* parent) {
        fees::ui::CALCULAARANCELES({parent, ctx->db, ctx->st, ctx->ui}, ctx->st.programFolder);
    };
    h.derechos = [ctx](QWidget* parent) {
        fees::ui::CALCULADERECHOS({parent, ctx->db, ctx->st, ctx->ui}, ctx->st.programFolder);
    };
    return h;
}

} // namespace

void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    registerSavedCommands(h, ctx);
    // The screens' environment lives as long as the handlers, with the one hand-over
    // of the run.
    auto env = std::make_shared<ScreenEnv>(ScreenEnv{ctx.db, ctx.ui, ctx.st, runHandover(), {}});
    // The hooks are filled after env exists so that they can take its today function. That
    // function is copied into them, so a later change to env->today does not reach leer.
    env->hooks = screenHooks(&ctx, env->today);
    // Handlers keep a raw pointer to the context, which must outlive them.
    shell::CommandContext* x = &ctx;
    using Menu = void (*)(QWidget*, ScreenEnv&);
    const std::pair<const char*, Menu> menus[] = {{"SOLOTERRENO", &SOLOTERRENO},
                                                  {"SOLOCONST", &SOLOCONST},
                                                  {"TERRCONSTMISMA", &TERRCONSTMISMA},
                                                  {"TERRCONST", &TERRCONST}};
    for (const auto& entry : menus) {
        const Menu menu = entry.second;
        // The command's arguments are ignored. The parent widget is looked up when the command
        // runs, not when it is registered.
        h[entry.first] = [env, x, menu](const std::vector<std::string>&) {
            menu(x->parent(), *env);
        };
    }

    // A stored calculation opens its case's screen, without the case menu.
    setOpenSavedScreen(
        [env, x](Screen screen, const std::filesystem::path&, const std::filesystem::path& base) {
            // The folder argument is unused; the base path becomes baseName, and the hooks' leer
            // reads the state from it.
            runScreen(x->parent(), *env, screen, OpenKind::Reopened, nullptr, base.string());
        });
}

} // namespace alienation::ui
