/*
 * Registers the acquisition commands with the shell. Each calculation type's routine name opens a
 * new wizard of that type, and "ABRECALCULOA" reopens a stored calculation. Every call builds its
 * wizard environment afresh from the shared context, so the parent window and today's date are
 * read when the command runs.
 */
#include "acquisition/ui/commands.h"

#include "acquisition/ui/wizard.h"
#include "alienation/handover.h"
#include "platform/format/date.h"

namespace acquisition::ui {

namespace {

WizardEnv wizardEnv(shell::CommandContext& ctx) {
    QWidget* parent = ctx.parent ? ctx.parent() : nullptr;
    return WizardEnv{
        parent,  ctx.db,         ctx.st, alienation::runHandover(), programFileDialog(parent),
        nullptr, format::today()};
}

} // namespace

void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    // The handlers keep only this pointer, so the context must outlive every handler put into the
    // map.
    shell::CommandContext* e = &ctx;
    for (Kind kind : kKinds) {
        h[kindInfo(kind).routine] = [e, kind](const std::vector<std::string>& args) {
            // The ribbon passes the program folder and an empty base name.
            const std::filesystem::path base = args.size() > 1 ? args[1] : std::string();
            runWizard(wizardEnv(*e), kind, base);
        };
    }
    h["ABRECALCULOA"] = [e](const std::vector<std::string>&) { ABRECALCULOA(wizardEnv(*e)); };
}

} // namespace acquisition::ui
