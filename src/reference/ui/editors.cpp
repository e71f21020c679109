/*
 * Opens the reference-table editors as modal dialogs. The two header-and-row browses go through
 * browse, the INPC and surcharge grids through indices, and the minimum wages directly. Each first
 * checks that the tables it needs are open, stopping with a message that names the first closed
 * one. It then builds an EditorEnv over the tables and prompter and runs the dialog until it
 * closes.
 */
#include "reference/ui/editors.h"

#include "reference/ui/indiceseditordialog.h"
#include "reference/ui/salmindialog.h"
#include "reference/ui/tablebrowsedialog.h"

#include <initializer_list>
#include <string_view>

namespace reference::ui {

namespace {

// The editors stand on tables opened at start; without them there is nothing to edit.
bool tablesOpen(tables::Engine& db, kit::Prompter& ui,
                std::initializer_list<std::string_view> aliases) {
    // Returns at the first closed alias, so only one message is shown even when several tables are
    // missing.
    for (std::string_view alias : aliases) {
        if (!db.isOpen(alias)) {
            ui.stop("La tabla " + std::string(alias) + " no está abierta");
            return false;
        }
    }
    return true;
}

void browse(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui,
            TableKind kind) {
    const TableEditorTraits& traits = editorTraits(kind);
    // A browse needs both the header table and the row table that the traits of its kind name.
    if (!tablesOpen(db, ui, {traits.headerAlias, traits.rowAlias})) return;
    EditorEnv env{db, ui};
    TableBrowseDialog d(parent, env, st, kind);
    d.exec();
}

void indices(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui,
             IndicesEditorDialog::Values values) {
    if (!tablesOpen(db, ui, {"TIndices"})) return;
    EditorEnv env{db, ui};
    IndicesEditorDialog d(parent, env, st, values);
    d.exec();
}

} // namespace

void BUSCAART154(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui) {
    browse(parent, db, st, ui, TableKind::Tarifa);
}

void BUSCATCONGRES(QWidget* parent, tables::Engine& db, shell::ProgramState& st,
                   kit::Prompter& ui) {
    browse(parent, db, st, ui, TableKind::Ajuste);
}

void EDTINDICES(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui) {
    // INPC and surcharge rates share the TIndices table and differ only in which monthly fields
    // the grid shows.
    indices(parent, db, st, ui, IndicesEditorDialog::Values::Inpc);
}

void EDRECARGOS(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui) {
    indices(parent, db, st, ui, IndicesEditorDialog::Values::Rates);
}

void EDSALMIN(QWidget* parent, tables::Engine& db, shell::ProgramState& st, kit::Prompter& ui) {
    if (!tablesOpen(db, ui, {"SalMin"})) return;
    EditorEnv env{db, ui};
    SalMinDialog d(parent, env, st);
    d.exec();
}

} // namespace reference::ui
