#pragma once
// The ways into the alienation calculations: the four case menus of the ribbon, the
// ten screens, the land-only screen that follows a combined one when excess land was
// found, and the reopening of a stored calculation.
#include "alienation/calcstate.h"
#include "alienation/screens.h"
#include "alienation/ui/screenenv.h"

#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace alienation::ui {

class CalcScreen;

// A screen prepared to be shown: the state of a new, follow-on or reopened
// calculation in it and its pages showing it; nullptr after a message when the work
// tables are not open or the stored calculation cannot be read. A reopened screen
// takes `restored` when given, else reads baseName through the hooks' leer. runScreen
// runs it modal.
std::unique_ptr<CalcScreen> openScreen(QWidget* parent, ScreenEnv& env, Screen screen,
                                       OpenKind kind, const CalcState* restored = nullptr,
                                       const std::string& baseName = {});

// Runs one screen to its closing. New and follow-on calculations start from the
// initial values (the follow-on with the hand-over of the excess land); a reopened one
// from `restored`, the state its saved variables were read into. baseName is the
// stored calculation's path without extension (empty for a new one).
void runScreen(QWidget* parent, ScreenEnv& env, Screen screen, OpenKind kind,
               const CalcState* restored = nullptr, const std::string& baseName = {});

// A stored calculation: the screen of its case text (WM_CTIPOCALCULO). False, with
// nothing shown, when the text names no screen.
bool reopenCalculation(QWidget* parent, ScreenEnv& env, const CalcState& restored,
                       const std::string& baseName);

// The case menus: "SOLOTERRENO", "SOLOCONST", "TERRCONSTMISMA", "TERRCONST". A button
// runs its screen and then, after a combined screen that left excess land, the
// land-only screen of the same deduction mode; then the menu closes.
void runCaseMenu(QWidget* parent, ScreenEnv& env, std::string_view routine);

void SOLOTERRENO(QWidget* parent, ScreenEnv& env);
void SOLOCONST(QWidget* parent, ScreenEnv& env);
void TERRCONSTMISMA(QWidget* parent, ScreenEnv& env);
void TERRCONST(QWidget* parent, ScreenEnv& env);

} // namespace alienation::ui
