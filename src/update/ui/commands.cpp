/*
 * Connects the update subsystem to the shell. It registers the ACTUALIZATABLAS command and runs
 * the start-up check. Both build an UpdateEnv through runWithBoxes around Qt progress and meter
 * boxes that live only for the duration of the action, then turn its Next result into the shell's
 * next step.
 */
#include "update/ui/commands.h"

#include "datastore/ui/qtmeterrunner.h"
#include "update/check.h"
#include "update/ui/qtprogressbox.h"

namespace update::ui {

namespace {

// The check and the updates with the boxes on screen, over `parent`.
Next runWithBoxes(QWidget* parent, tables::Engine& db, const shell::ProgramState& st,
                  kit::Prompter& ui, const std::function<Next(UpdateEnv&)>& action) {
    QtProgressBox box(parent);
    datastore::ui::QtMeterRunner meter(parent);
    // Default Settings are used each time, with the build-time key and the standard time-outs.
    UpdateEnv env{db, ui, box, meter, st.WCVERSION, Settings{}};
    return action(env);
}

} // namespace

void registerCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    // The context is captured by pointer, relying on ctx outliving the handler.
    shell::CommandContext* c = &ctx;
    // The table update gets the working folder first, then the program folder.
    h["ACTUALIZATABLAS"] = [c](const std::vector<std::string>& args) {
        // args.at throws when the command gets fewer than two arguments.
        const std::filesystem::path work = args.at(0);
        const std::filesystem::path prog = args.at(1);
        const Next next = runWithBoxes(c->parent(), c->db, c->st, c->ui, [&](UpdateEnv& env) {
            return ACTUALIZATABLAS(work, prog, env);
        });
        // When no endProgram callback is set, a failed reopen ends nothing.
        if (next == Next::Fail && c->endProgram) c->endProgram(1);
    };
}

int STARTUPCHECK(tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui) {
    // The start-up check uses no parent window, because no main window exists yet.
    const Next next = runWithBoxes(nullptr, db, st, ui, [&](UpdateEnv& env) {
        return update::STARTUPCHECK(st.W_CDIRTRABAJO, st.programFolder, env);
    });
    switch (next) {
    case Next::Quit:
        return 0;
    case Next::Fail:
        return 1;
    case Next::Continue:
        break;
    }
    // -1 tells the caller that the start-up goes on.
    return -1;
}

} // namespace update::ui
