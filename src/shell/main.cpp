// rerevoru: the calculator's main program. It takes no arguments; its program
// folder is the folder it is started in.
#include "datastore/ui/qtmeterrunner.h"
#include "platform/kit/base/errordialog.h"
#include "platform/kit/base/qtprompter.h"
#include "platform/kit/base/spanish.h"
#include "shell/startup.h"
#include "shell/ui/program.h"
#include "update/ui/commands.h"

#include <QApplication>

int main(int argc, char** argv) {
    kit::GuardedApplication app(argc, argv, shell::PROGRAMFOLDER());
    QApplication::setApplicationName(QStringLiteral("rerevoru"));
    kit::installSpanish(app);
    kit::QtPrompter ui;
    datastore::ui::QtMeterRunner meter;
    shell::ui::RunHooks hooks;
    hooks.updateCheck = [&ui](tables::Engine& db, shell::ProgramState& st) {
        return update::ui::STARTUPCHECK(db, st, ui);
    };
    return shell::ui::RUNPROGRAM(ui, meter, [&ui](QWidget* w) { ui.setParent(w); }, hooks);
}
