#pragma once
// The dialogs of the dwelling exemption and of the excess land, shown when the UDI
// value field of a screen is left, and the dialog of improvements 2 to 20.
#include "alienation/ui/screenenv.h"

class QDialog;

namespace alienation::ui {

// The exemption notice "Udis_Aviso"; when the price does not exceed 1,500,000 UDIs in
// a combined case, the square metres "Superficie" next, whose Aceptar works out the
// excess land and shows "Art. 129 RISR". Always answers true: the field accepts.
bool CHECAUDISEXC(QWidget* parent, ScreenEnv& env, CalcState& s, CaseKind kind);

// Improvements 2 to 20 of a part, written straight into its arrays: whatever way the
// dialog is closed, the edits stay.
void CAPTURAOTRASMEJORASTERRENO(QWidget* parent, ScreenEnv& env, CalcState& s);
void CAPTURAOTRASMEJORASCONSTRUCCION(QWidget* parent, ScreenEnv& env, CalcState& s);

} // namespace alienation::ui
