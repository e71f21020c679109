#pragma once
// The rules of the tariff and adjustment table editors, apart from their screens:
// header/row table pairs (Tablas/Con_Tab and TCongres/Con_TCon) keyed by Numero.
#include "platform/format/date.h"
#include "platform/format/number.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "reference/editorlock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reference {

enum class TableKind { Tarifa, Ajuste };
enum class EditMode { Alta, Edita };

// What differs between the two editors.
struct TableEditorTraits {
    std::string headerAlias; // "Tablas" / "TCongres"
    std::string rowAlias;    // "Con_Tab" / "Con_TCon"
    std::string browseCaption;
    std::string formCaption;
    std::string listingTitle;
    bool prefilledRows = false; // adjustment rows start at LInf i-1, LSup i-0.01
    int firstPosition = 1;      // what the "#" column shows for the first row
};
const TableEditorTraits& editorTraits(TableKind kind);

// What the editors work on: the open tables, the user and the lock retries.
struct EditorEnv {
    tables::Engine& db;
    kit::Prompter& ui;
    RetryPolicy retry{};
};

// The header being added or edited (the form's record buffer).
struct HeaderBuffer {
    format::Number Numero{0.0, 3, 0};
    std::string Nombre;
    format::Date Vigencia;
    format::Number Rengs{0.0, 3, 0};
};
HeaderBuffer loadHeader(const tables::WorkArea& header);

// The key of a table number in tag numero: "012".
std::string numberKey(double number);

// The browse's search key: in tag numero the typed text as a three-digit number
// ("7" gives "007", a text that is no number "000"); in another order the text in
// upper case.
std::string SEEKKEY(std::string_view typed, bool numeroOrder);
// Seeks the typed text in the header table; on a miss the table stays where it was.
bool SEEKTABLAS(tables::WorkArea& header, std::string_view typed);

// Whether a header holds the number (the header table keeps its record and order).
bool headerExists(tables::WorkArea& header, double number);

// Limits the row table to the rows of a number (tag numero) and goes to the first.
void limitRows(tables::Engine& db, const std::string& rowAlias, double number);
// Lifts the limit and goes to the first row.
void unlimitRows(tables::Engine& db, const std::string& rowAlias);

// Locks the header record the table stands on, for an edit. Tells the user (message 2)
// when another program keeps it locked.
bool lockHeaderForEdit(EditorEnv& env, TableKind kind);

// Renglones accepted while adding: message 7 when a header holds the number; else the
// rows under the number are brought to n (only the missing ones are appended, extra
// ones of an unsaved number deleted). Leaves the rows limited to the number, on the
// first. Answers whether the rows are there.
bool VRENGS(EditorEnv& env, TableKind kind, int n, double number);

// A cell confirmed in a grid: the value is written into the field of the record the
// area stands on and committed. A record held by another program is asked for within
// the retry budget; then message 2 is shown and nothing is written.
bool storeCell(EditorEnv& env, tables::WorkArea& area, const std::string& field,
               format::Number value);

// A lower limit entered in a row: the previous row's upper limit becomes value - 0.01,
// then the value is stored. Answers false (nothing stored, message 2) when the previous
// row stays locked by another program. The row table stands on the edited row.
bool storeLowerLimit(EditorEnv& env, tables::WorkArea& rows, format::Number value);

// Aceptar: validates and saves the buffer; answers whether it saved. headerRecno is the
// edited header's record (ignored when adding). busy, when given, tells whether the save
// failed only because the table stayed busy (message 2 shown), so it may be tried again.
bool VALIDAGRABA(EditorEnv& env, TableKind kind, EditMode mode, const HeaderBuffer& buffer,
                 std::uint32_t headerRecno, bool* busy = nullptr);

// Cancelar (and any other close of an unsaved form): while adding, the rows stored under
// a number that no header holds are deleted. Editing keeps everything already stored.
void CANCELAEDICION(EditorEnv& env, TableKind kind, EditMode mode, const HeaderBuffer& buffer);
// The rows of an unsaved number are deleted (the number has no header).
void discardUnsavedRows(EditorEnv& env, TableKind kind, double number);

// Borrar: asks, then deletes every row of the table and its header. Answers whether it
// deleted. The header record is the edited one (locked by the form).
bool BORRA(EditorEnv& env, TableKind kind, const HeaderBuffer& buffer, std::uint32_t headerRecno);

// The listing's rows: the number with picture "999" and the name, in tag numero.
std::vector<std::pair<std::string, std::string>> listingRows(tables::WorkArea& header);

// The name of the notary for the listing's header (Params.Nombre, trimmed).
std::string notaryName(tables::Engine& db);

} // namespace reference
