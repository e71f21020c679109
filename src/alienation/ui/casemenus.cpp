/*
 * Opens and runs the alienation calculation screens. openScreen builds a CalcScreen and fills its
 * state in one of three ways: copied from a restored state, declared and then read through the
 * hooks' leer, or set up by openNewCalculation. Only after that does it call start(). runScreen
 * shows the prepared screen modal and then closes the calculation on the shared hand-over.
 * runCaseMenu builds a routine's menu dialog from its MenuDef and wires each button to run its
 * screen, plus a follow-on screen when there is one.
 */
#include "alienation/ui/casemenus.h"

#include "alienation/ui/calcscreen.h"
#include "platform/kit/base/dialogs.h"
#include "shell/state/programstate.h"
#include "ui_SOLOTERRENO_MENU.h"
#include "ui_TERRYCONSTMISMA_MENU.h"
#include "ui_TERRYCONST_MENU.h"

#include <QPushButton>

#include <memory>

namespace alienation::ui {

std::unique_ptr<CalcScreen> openScreen(QWidget* parent, ScreenEnv& env, Screen screen,
                                       OpenKind kind, const CalcState* restored,
                                       const std::string& baseName) {
    auto w = std::make_unique<CalcScreen>(parent, env, screen, baseName);
    // A reopened calculation never goes through openNewCalculation; its state comes either from
    // the caller's copy or from the stored files.
    if (kind == OpenKind::Reopened) {
        if (restored != nullptr) {
            w->state() = *restored;
        } else {
            // The state is declared for the screen, with today's date, before leer reads into it.
            // An empty leer hook or a false answer gives no screen at all.
            declare(w->state(), screen, env.today());
            if (!env.hooks.leer || !env.hooks.leer(w->state(), screen, baseName)) return nullptr;
        }
        // Runs for both sources of a reopened state, the copied one and the one read from the
        // files.
        prepareReopened(w->state(), screen);
    } else if (tables::Status st = openNewCalculation(w->state(), env.handover, env.db, screen,
                                                      kind, env.today());
               !st) {
        // The status message is shown here, so the caller only sees nullptr and returns silently.
        env.ui.stop(st.message);
        return nullptr;
    }
    // start() shows the state in every page, so it must come after the state is filled.
    w->start();
    return w;
}

void runScreen(QWidget* parent, ScreenEnv& env, Screen screen, OpenKind kind,
               const CalcState* restored, const std::string& baseName) {
    std::unique_ptr<CalcScreen> w = openScreen(parent, env, screen, kind, restored, baseName);
    if (!w) return;
    w->exec();
    // Reached only for a screen that actually opened, because the early return skips the close.
    closeCalculation(env.handover, screen);
}

bool reopenCalculation(QWidget* parent, ScreenEnv& env, const CalcState& restored,
                       const std::string& baseName) {
    const std::optional<Screen> screen = screenOfCaseText(restored.WM_CTIPOCALCULO);
    // A case text that maps to no screen returns false before any widget is created.
    if (!screen) return false;
    runScreen(parent, env, *screen, OpenKind::Reopened, &restored, baseName);
    return true;
}

namespace {

std::unique_ptr<QDialog> menuDialog(QWidget* parent, const MenuDef& def) {
    std::unique_ptr<QDialog> d;
    // Any resource other than the two named here falls through to the TERRYCONST_MENU form.
    if (def.resource == "SOLOTERRENO_MENU") {
        auto* f = new kit::FormDialog<Ui::SOLOTERRENO_MENU>(parent);
        d.reset(f);
    } else if (def.resource == "TERRYCONSTMISMA_MENU") {
        d.reset(new kit::FormDialog<Ui::TERRYCONSTMISMA_MENU>(parent));
    } else {
        d.reset(new kit::FormDialog<Ui::TERRYCONST_MENU>(parent));
    }
    d->setWindowTitle(QString::fromStdString(def.title));
    d->setObjectName(QString::fromStdString(def.resource));
    return d;
}

} // namespace

void runCaseMenu(QWidget* parent, ScreenEnv& env, std::string_view routine) {
    const MenuDef* def = menuDef(routine);
    if (def == nullptr) return;
    std::unique_ptr<QDialog> d = menuDialog(parent, *def);
    // The dialog takes the program's WBGRADDLG setting before its buttons are configured.
    kit::prepareDialog(d.get(), env.program.WBGRADDLG, true);
    QDialog* menu = d.get();
    for (const MenuButton& mb : def->buttons) {
        auto* b = kit::control<QPushButton>(menu, mb.id);
        // A button id that the form does not contain is skipped, not treated as an error.
        if (b == nullptr) continue;
        b->setText(QString::fromStdString(mb.caption));
        b->setToolTip(QString::fromStdString(mb.tooltip));
        // Copied by value for the lambda. env is captured by reference, so it must outlive the
        // menu.
        const Screen opens = mb.opens;
        QObject::connect(b, &QPushButton::clicked, menu, [menu, &env, opens] {
            runScreen(menu, env, opens, OpenKind::New);
            // Asked only after the first screen has closed, so it sees the excess land that screen
            // left in the hand-over.
            if (std::optional<Screen> next = followOnScreen(opens, env.handover))
                runScreen(menu, env, *next, OpenKind::FollowOn);
            // One button press ends the menu, whatever the screens did.
            menu->accept();
        });
    }
    d->exec();
}

void SOLOTERRENO(QWidget* parent, ScreenEnv& env) {
    runCaseMenu(parent, env, "SOLOTERRENO");
}
void SOLOCONST(QWidget* parent, ScreenEnv& env) {
    runCaseMenu(parent, env, "SOLOCONST");
}
void TERRCONSTMISMA(QWidget* parent, ScreenEnv& env) {
    runCaseMenu(parent, env, "TERRCONSTMISMA");
}
void TERRCONST(QWidget* parent, ScreenEnv& env) {
    runCaseMenu(parent, env, "TERRCONST");
}

} // namespace alienation::ui
