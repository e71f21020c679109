#pragma once
// The five commands of the ribbon's "TABLAS" tab: the art. 154 tariff tables, the
// congress adjustment tables, the INPC grid, the surcharge-rate grid and the minimum
// wages.
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/state/programstate.h"

class QWidget;

namespace reference::ui {

void BUSCAART154(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui);
void BUSCATCONGRES(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui);
void EDTINDICES(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui);
void EDRECARGOS(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui);
void EDSALMIN(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui);

} // namespace reference::ui
