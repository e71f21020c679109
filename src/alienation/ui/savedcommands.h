#pragma once
// The screens' side of the saved calculations, the Declaranot files and the Forma 15C:
// the file dialog, the one hand-over of the run, and the ribbon's "Abrir calculo
// almacenado".
#include "alienation/saved.h"
#include "shell/state/commands.h"

class QWidget;

namespace alienation::ui {

using alienation::runHandover;

// The GUI kit's file dialog: the save form does not ask about replacing (the save asks
// itself, for every file of the calculation).
FileChooser fileChooser(QWidget* parent);

// Adds "ABRECALCULO" to h.
void registerSavedCommands(shell::HandlerMap& h, shell::CommandContext& ctx);

} // namespace alienation::ui
