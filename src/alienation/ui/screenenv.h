#pragma once
// What the alienation screens work with: the open tables, the user, the program-wide
// state, and the routines of other parts of the program that their buttons call. A
// routine that is not there (an empty function) makes its button say that it is not
// available yet, or, for the fee calculators, leaves its button disabled.
#include "alienation/calcstate.h"
#include "alienation/handover.h"
#include "platform/format/date.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace shell {
struct ProgramState;
}

namespace alienation::ui {

struct ScreenHooks {
    // A reopened calculation: reads the saved variables of the stored calculation
    // `baseName` into the declared state; false after its own message.
    std::function<bool(CalcState& s, Screen screen, const std::string& baseName)> leer;
    // "Grabar": saves the calculation of the screen (the improvement arrays of a
    // screen with deductions are still unpacked); true when it was saved.
    std::function<bool(QWidget* parent, CalcState& s, Screen screen)> grabar;
    // Button 53 of the acquirers' page: the Declaranot files of the calculation.
    // baseName is the stored calculation's path without extension, empty for a new one.
    std::function<void(QWidget* parent, CalcState& s, Screen screen, const std::string& baseName)>
        declaranot;
    // "  Siguiente" of the address page: the Forma 15C of every seller.
    std::function<void(QWidget* parent, CalcState& s)> forma15c;
    // "Modifica formato 15c": edit a report format of the program folder.
    std::function<void(QWidget* parent)> editaReporte;
    // "Aranceles", "Derechos": the fee calculators (given the program folder only).
    std::function<void(QWidget* parent)> aranceles;
    std::function<void(QWidget* parent)> derechos;
};

struct ScreenEnv {
    tables::Engine& db;
    kit::Prompter& ui;
    shell::ProgramState& program;
    Handover& handover; // the excess land, kept for the run
    ScreenHooks hooks;
    // Today's date when a screen opens (the tests fix it).
    std::function<format::Date()> today = [] { return format::today(); };
};

} // namespace alienation::ui
