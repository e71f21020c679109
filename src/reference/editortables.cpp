/*
 * Implements the editing rules for header/row table pairs. The traits choose the aliases,
 * limitRows scopes the row table to one Numero, and each write runs under a retried lock, with
 * message 2 shown on failure. While adding, VRENGS stores rows under a number before any header
 * holds it; VALIDAGRABA then writes the header. If the form closes unsaved, CANCELAEDICION deletes
 * those orphan rows. headerExists and SEEKTABLAS put the header table back on its record, so the
 * browse is not moved by a check.
 */
#include "reference/editortables.h"

#include "datastore/messages.h"
#include "datastore/scope.h"
#include "platform/format/codepage.h"

namespace reference {

namespace {

constexpr int kInUse = 2;      // "El registro esta siendo ocupado por otro usuario..."
constexpr int kExists = 7;     // "El Registro ya Existe"
constexpr int kIncomplete = 8; // "Los datos estan incompletos"

// The record numbers are collected first, so callers can append or delete afterwards without the
// skip order shifting under them. This leaves the area at eof.
std::vector<std::uint32_t> visibleRecnos(tables::WorkArea& area) {
    std::vector<std::uint32_t> recnos;
    area.goTop();
    while (!area.eof()) {
        recnos.push_back(area.recno());
        area.skip(1);
    }
    return recnos;
}

// The tag name is compared in lower case, so a name reported in any case still counts.
bool isNumeroOrder(const tables::WorkArea& area) {
    return format::LOWER(area.orderName()) == "numero";
}

} // namespace

// These are function-local statics built on the first call, so the references returned stay valid
// for the life of the program.
const TableEditorTraits& editorTraits(TableKind kind) {
    static const TableEditorTraits tarifa{
        "Tablas", "Con_Tab", "Tablas Art. 154", "Art. 154 Generales", "Listado de tablas de ISR",
        false,    1};
    static const TableEditorTraits ajuste{
        "TCongres", "Con_TCon", "Tabla de ajuste", "Tabla de ajuste", "Listado de tablas de ajuste",
        true,       0};
    return kind == TableKind::Tarifa ? tarifa : ajuste;
}

HeaderBuffer loadHeader(const tables::WorkArea& header) {
    HeaderBuffer b;
    b.Numero = header.getN("Numero");
    b.Nombre = format::RTRIM(header.getC("Nombre"));
    b.Vigencia = header.getD("Vigencia");
    b.Rengs = header.getN("Rengs");
    return b;
}

std::string numberKey(double number) {
    return format::STRZERO(number, 3);
}

std::string SEEKKEY(std::string_view typed, bool numeroOrder) {
    const std::string upper = format::UPPER(typed);
    if (numeroOrder) return numberKey(format::VAL(upper).value());
    return upper;
}

bool SEEKTABLAS(tables::WorkArea& header, std::string_view typed) {
    // The record is saved because a failed seek leaves the area off the record it stood on.
    const std::uint32_t saved = header.recno();
    if (header.seek(SEEKKEY(typed, isNumeroOrder(header)))) return true;
    header.go(saved);
    return false;
}

bool headerExists(tables::WorkArea& header, double number) {
    const std::uint32_t saved = header.recno();
    const std::string order = header.orderName();
    header.setOrder("numero");
    const bool found = header.seek(numberKey(number));
    // The order is restored before the record, so the browse keeps its own tag and position.
    header.setOrder(order);
    header.go(saved);
    return found;
}

void limitRows(tables::Engine& db, const std::string& rowAlias, double number) {
    db.area(rowAlias).setOrder("numero");
    const std::string key = numberKey(number);
    datastore::FILTRAARCHIVO(db, rowAlias, key, key);
}

void unlimitRows(tables::Engine& db, const std::string& rowAlias) {
    datastore::QUITAFILTROARCHIVO(db, rowAlias);
}

bool lockHeaderForEdit(EditorEnv& env, TableKind kind) {
    tables::WorkArea& header = env.db.area(editorTraits(kind).headerAlias);
    if (lockWithRetry(header, env.retry)) return true;
    datastore::ERRORADMI(env.ui, kInUse);
    return false;
}

bool VRENGS(EditorEnv& env, TableKind kind, int n, double number) {
    const TableEditorTraits& traits = editorTraits(kind);
    tables::WorkArea& header = env.db.area(traits.headerAlias);
    tables::WorkArea& rows = env.db.area(traits.rowAlias);
    if (headerExists(header, number)) {
        datastore::ERRORADMI(env.ui, kExists);
        // The rows are limited even on a duplicate number, so the grid shows the rows already
        // stored under it.
        limitRows(env.db, traits.rowAlias, number);
        return false;
    }
    limitRows(env.db, traits.rowAlias, number);
    // The count is accepted again every time the field is left: only the rows that
    // are missing are appended, so the table never holds more rows than its count.
    const std::vector<std::uint32_t> existing = visibleRecnos(rows);
    bool ok = true;
    // Appending starts after the rows already stored. For example, with 3 stored and n=5, rows 4
    // and 5 are added; with prefilledRows, row 4 gets LInf 3 and LSup 4-0.01=3.99.
    for (int i = static_cast<int>(existing.size()) + 1; i <= n; ++i) {
        if (!appendWithRetry(rows, env.retry)) {
            datastore::ERRORADMI(env.ui, kInUse);
            ok = false;
            break;
        }
        rows.put("Numero", number);
        if (traits.prefilledRows) {
            rows.put("LInf", static_cast<double>(i - 1));
            rows.put("LSup", (format::Number(i) - format::Number::lit("0.01")).value());
            rows.put("Factor", 0.0);
        }
        // Each row is committed before the next append, so a refusal later on keeps the rows
        // already added.
        rows.commit();
        rows.unlock();
    }
    // Rows past position n are deleted from the saved list. With 5 stored and n=3, existing[3] and
    // existing[4] go. A negative n counts as 0, so every stored row is deleted.
    for (std::size_t i = static_cast<std::size_t>(n > 0 ? n : 0); ok && i < existing.size(); ++i) {
        rows.go(existing[i]);
        if (!lockWithRetry(rows, env.retry)) {
            datastore::ERRORADMI(env.ui, kInUse);
            ok = false;
            break;
        }
        rows.deleteRecord();
        rows.commit();
        rows.unlock();
    }
    rows.goTop();
    return ok;
}

bool storeLowerLimit(EditorEnv& env, tables::WorkArea& rows, format::Number value) {
    const std::uint32_t current = rows.recno();
    // keyNo above 1 means a previous row exists in the limited order; the first row has no upper
    // limit before it to adjust.
    if (rows.keyNo() > 1) {
        rows.skip(-1);
        if (!lockWithRetry(rows, env.retry)) {
            rows.go(current);
            datastore::ERRORADMI(env.ui, kInUse);
            return false;
        }
        // For example, a lower limit of 100 makes the previous row's upper limit 99.99.
        rows.put("LSup", value - format::Number::lit("0.01"));
        rows.commit();
        rows.unlock();
        rows.go(current);
    }
    // The previous row's upper limit is already committed, even if storing this value then fails.
    return storeCell(env, rows, "LInf", value);
}

bool storeCell(EditorEnv& env, tables::WorkArea& area, const std::string& field,
               format::Number value) {
    // The engine locks the record for the write and refuses it while another program
    // holds it.
    if (!retryFor([&] { return area.put(field, value).ok; }, env.retry)) {
        datastore::ERRORADMI(env.ui, kInUse);
        return false;
    }
    // The answer is the commit's result; by this point the write itself has already succeeded.
    return area.commit().ok;
}

bool VALIDAGRABA(EditorEnv& env, TableKind kind, EditMode mode, const HeaderBuffer& buffer,
                 std::uint32_t headerRecno, bool* busy) {
    if (busy) *busy = false;
    const TableEditorTraits& traits = editorTraits(kind);
    tables::WorkArea& header = env.db.area(traits.headerAlias);
    tables::WorkArea& rows = env.db.area(traits.rowAlias);
    // A zero number or a zero row count counts as incomplete input.
    if (buffer.Numero.value() == 0 || buffer.Rengs.value() == 0) {
        datastore::ERRORADMI(env.ui, kIncomplete);
        return false;
    }
    // Duplicates are checked only when adding; an edit keeps its own number.
    if (mode == EditMode::Alta && headerExists(header, buffer.Numero.value())) {
        datastore::ERRORADMI(env.ui, kExists);
        return false;
    }
    // A table without its first day in force would be taken for the newest one by
    // the table-in-force rule, whatever its real date: it is incomplete too.
    if (buffer.Vigencia.empty()) {
        datastore::ERRORADMI(env.ui, kIncomplete);
        return false;
    }
    // When adding, a new blank header record is appended; when editing, the given header record is
    // locked. Either failure sets busy, so the caller may try again.
    if (mode == EditMode::Alta) {
        if (!appendWithRetry(header, env.retry)) {
            datastore::ERRORADMI(env.ui, kInUse);
            if (busy) *busy = true;
            return false;
        }
        header.lock();
    } else {
        header.go(headerRecno);
        if (!lockWithRetry(header, env.retry)) {
            datastore::ERRORADMI(env.ui, kInUse);
            if (busy) *busy = true;
            return false;
        }
    }
    header.put("Numero", buffer.Numero);
    header.put("Nombre", buffer.Nombre);
    header.put("Vigencia", buffer.Vigencia);
    header.put("Rengs", buffer.Rengs);
    header.commit();
    header.skip(0);
    header.unlock();
    // The row table is committed and unlocked as well, releasing row locks taken while the rows
    // were stored.
    rows.commit();
    rows.skip(0);
    rows.unlock();
    if (mode == EditMode::Alta) env.ui.info("Alta Efectuada");
    return true;
}

void discardUnsavedRows(EditorEnv& env, TableKind kind, double number) {
    const TableEditorTraits& traits = editorTraits(kind);
    tables::WorkArea& header = env.db.area(traits.headerAlias);
    tables::WorkArea& rows = env.db.area(traits.rowAlias);
    // A number that a header holds is saved, so its rows are kept.
    if (headerExists(header, number)) return;
    limitRows(env.db, traits.rowAlias, number);
    for (const std::uint32_t recno : visibleRecnos(rows)) {
        rows.go(recno);
        if (!lockWithRetry(rows, env.retry)) {
            datastore::ERRORADMI(env.ui, kInUse);
            // Deletion stops at the first row held elsewhere; rows already deleted stay deleted.
            break;
        }
        rows.deleteRecord();
        rows.commit();
        rows.unlock();
    }
    rows.goTop();
}

void CANCELAEDICION(EditorEnv& env, TableKind kind, EditMode mode, const HeaderBuffer& buffer) {
    // An edit discards nothing, because each cell was committed as soon as it was confirmed.
    if (mode == EditMode::Alta) discardUnsavedRows(env, kind, buffer.Numero.value());
}

bool BORRA(EditorEnv& env, TableKind kind, const HeaderBuffer& buffer, std::uint32_t headerRecno) {
    const TableEditorTraits& traits = editorTraits(kind);
    tables::WorkArea& header = env.db.area(traits.headerAlias);
    tables::WorkArea& rows = env.db.area(traits.rowAlias);
    if (!env.ui.yesNo("¿Desea borrar el registro?", "Select an option", false)) return false;
    limitRows(env.db, traits.rowAlias, buffer.Numero.value());
    const std::vector<std::uint32_t> recnos = visibleRecnos(rows);
    // Every row is locked before any is deleted, so a row held elsewhere leaves the
    // table whole.
    for (const std::uint32_t recno : recnos) {
        rows.go(recno);
        if (!lockWithRetry(rows, env.retry)) {
            rows.unlock();
            rows.goTop();
            datastore::ERRORADMI(env.ui, kInUse);
            return false;
        }
    }
    // The header is locked only after every row, so a busy header also backs out before anything
    // is deleted.
    header.go(headerRecno);
    if (!lockWithRetry(header, env.retry)) {
        rows.unlock();
        rows.goTop();
        datastore::ERRORADMI(env.ui, kInUse);
        return false;
    }
    // Every lock is held at this point, so the deletes need no retries.
    for (const std::uint32_t recno : recnos) {
        rows.go(recno);
        rows.deleteRecord();
    }
    header.deleteRecord();
    header.commit();
    header.skip(0);
    header.unlock();
    rows.commit();
    rows.unlock();
    rows.goTop();
    return true;
}

std::vector<std::pair<std::string, std::string>> listingRows(tables::WorkArea& header) {
    std::vector<std::pair<std::string, std::string>> out;
    // The header table is left in tag numero; the caller's order is not restored.
    header.setOrder("numero");
    header.scan([&] {
        out.emplace_back(format::TRANSFORM(header.getN("Numero").value(), "999"),
                         format::RTRIM(header.getC("Nombre")));
    });
    return out;
}

std::string notaryName(tables::Engine& db) {
    tables::WorkArea* params = db.find("Params");
    // Without a Params table, the name is empty.
    if (!params) return {};
    params->goTop();
    return format::ALLTRIM(params->getC("Nombre"));
}

} // namespace reference
