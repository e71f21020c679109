#include "payments/ui/commands.h"

#include "payments/ui/avarefdialog.h"
#include "payments/ui/calisrdialog.h"
#include "payments/ui/pagoextdialog.h"

namespace payments::ui {

namespace {

// The three calculators get the program folder (for the button bitmaps) and the
// working folder, which they do not use.
using Calculator = void (*)(QWidget*, reference::Env&, const std::filesystem::path&,
                            std::string_view);

shell::Handler handler(shell::CommandContext* e, Calculator run) {
    return [e, run](const std::vector<std::string>& args) {
        const std::filesystem::path prog =
            args.empty() ? e->st.programFolder : std::filesystem::path(args.at(0));
        reference::Env env{e->db, e->ui};
        run(e->parent(), env, prog, e->st.WBGRADDLG);
    };
}

} // namespace

void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    h["PAGOEXT"] = handler(&ctx, &PAGOEXT);
    h["AVAREF"] = handler(&ctx, &AVAREF);
    h["CALCULOISR154"] = handler(&ctx, &CALCULOISR154);
}

} // namespace payments::ui
