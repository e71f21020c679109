/*
 * Tests for the editor of tariff tables (TableKind::Tarifa) and adjustment tables
 * (TableKind::Ajuste), with their headers and rows. They check search-key padding, row creation
 * with VRENGS and the chaining of row limits. They also check header validation and saving with
 * VALIDAGRABA, cancelling, deletion with BORRA, the listing and the bounded retries on locked
 * records. Each test builds a fresh EditorTables fixture, calls the editor functions through
 * t.env, and checks the prompts recorded by t.ui together with the rows and headers left in the
 * tables.
 */
#include "editorfixture.h"

#include "reference/editortables.h"

#include <gtest/gtest.h>

#include <chrono>

using editortest::EditorTables;
using reference::EditMode;
using reference::HeaderBuffer;
using reference::TableKind;

namespace {

// Builds a header with the number and row count as 3-digit, 0-decimal Numbers and a fixed first
// day in force. Because of that date, a buffer is only refused for its number or row count unless
// a test clears Vigencia.
HeaderBuffer buffer(int numero, int rengs, const std::string& nombre = "Nueva") {
    HeaderBuffer b;
    b.Numero = format::Number(numero, 3, 0);
    b.Rengs = format::Number(rengs, 3, 0);
    b.Nombre = nombre;
    b.Vigencia = editortest::D(2013, 1, 1);
    return b;
}

// Flattens the recorded prompts to "kind:text", so one vector comparison checks both the kind of
// box and its wording.
std::vector<std::string> texts(const kit::RecordingPrompter& ui) {
    std::vector<std::string> out;
    for (const auto& c : ui.calls) out.push_back(c.kind + ":" + c.text);
    return out;
}

// The expected messages carry the kind prefix, so they compare directly against texts().
const std::string kExists = "stop:El Registro ya Existe";
const std::string kIncomplete = "stop:Los datos estan incompletos";
const std::string kInUse =
    "stop:El registro esta siendo ocupado por otro usuario. Por favor intente mas tarde";

} // namespace

TEST(TableEditor, SearchKeysInTagNumero) {
    // With the numeric flag, keys are left-padded to 3 digits ("7" gives "007") and a non-numeric
    // key becomes "000"; without the flag the key is upper-cased.
    EXPECT_EQ(reference::SEEKKEY("12", true), "012");
    EXPECT_EQ(reference::SEEKKEY("7", true), "007");
    EXPECT_EQ(reference::SEEKKEY("abc", true), "000");
    EXPECT_EQ(reference::SEEKKEY("abc", false), "ABC");

    EditorTables t;
    t.addTable(TableKind::Tarifa, 7, "Siete", {});
    t.addTable(TableKind::Tarifa, 12, "Doce", {});
    t.addTable(TableKind::Tarifa, 30, "Treinta", {});
    tables::WorkArea& h = t.area("Tablas");
    // SEEKTABLAS is used on the numero tag, the order whose keys SEEKKEY pads.
    h.setOrder("numero");
    h.goTop();
    EXPECT_TRUE(reference::SEEKTABLAS(h, "12"));
    EXPECT_EQ(h.getN("Numero").value(), 12);
    // "abc" seeks "000": no table has it, and the browse stays where it was.
    EXPECT_FALSE(reference::SEEKTABLAS(h, "abc"));
    EXPECT_EQ(h.getN("Numero").value(), 12);
}

TEST(TableEditor, RenglonesAppendsOnlyTheMissingRows) {
    EditorTables t;
    // VRENGS takes the kind, the row count and the table number; here it creates 3 rows for table
    // 5.
    ASSERT_TRUE(reference::VRENGS(t.env, TableKind::Tarifa, 3, 5));
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 5).size(), 3u);
    // Leaving the field again with the same count adds nothing.
    ASSERT_TRUE(reference::VRENGS(t.env, TableKind::Tarifa, 3, 5));
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 5).size(), 3u);
    ASSERT_TRUE(reference::VRENGS(t.env, TableKind::Tarifa, 4, 5));
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 5).size(), 4u);
    // A smaller count trims the table to that many rows (4 down to 2), so the rows always match
    // the last count entered.
    ASSERT_TRUE(reference::VRENGS(t.env, TableKind::Tarifa, 2, 5));
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 5).size(), 2u);
    // Tariff rows are created with both limits at 0 and without any prompt.
    for (const auto& [inf, sup] : t.rowsOf(TableKind::Tarifa, 5)) {
        EXPECT_EQ(inf, 0);
        EXPECT_EQ(sup, 0);
    }
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(TableEditor, AdjustmentRowsArePrefilledByYears) {
    EditorTables t;
    // Calling twice with the same count must not duplicate the prefilled rows.
    ASSERT_TRUE(reference::VRENGS(t.env, TableKind::Ajuste, 3, 1));
    ASSERT_TRUE(reference::VRENGS(t.env, TableKind::Ajuste, 3, 1));
    const auto rows = t.rowsOf(TableKind::Ajuste, 1);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Adjustment row i is prefilled to cover i to i + 0.99 years, so row 2 spans 2 to 2.99.
        EXPECT_DOUBLE_EQ(rows[static_cast<std::size_t>(i)].first, i);
        EXPECT_DOUBLE_EQ(rows[static_cast<std::size_t>(i)].second, i + 0.99);
    }
}

TEST(TableEditor, RenglonesForAnExistingNumberShowsMessage7AndAttachesNothing) {
    EditorTables t;
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}, {100.01, 200, 5}});
    // Number 4 already exists, so VRENGS refuses with the "already exists" message and leaves its
    // 2 rows as they were.
    EXPECT_FALSE(reference::VRENGS(t.env, TableKind::Tarifa, 3, 4));
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kExists});
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 4).size(), 2u);
    // Cancelar of that form leaves the existing table's rows alone.
    reference::CANCELAEDICION(t.env, TableKind::Tarifa, EditMode::Alta, buffer(4, 3));
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 4).size(), 2u);
}

TEST(TableEditor, ALowerLimitSetsThePreviousRowsUpperLimit) {
    EditorTables t;
    ASSERT_TRUE(reference::VRENGS(t.env, TableKind::Tarifa, 3, 5));
    tables::WorkArea& rows = t.area("Con_Tab");
    rows.goTop();
    // Storing a lower limit on the first row has no previous row to update.
    ASSERT_TRUE(reference::storeLowerLimit(t.env, rows, format::Number::lit("0.01")));
    rows.skip(1);
    // The second row's lower limit 5952.85 sets the first row's upper limit one cent below it,
    // 5952.84. The second row's own upper limit stays 0.
    ASSERT_TRUE(reference::storeLowerLimit(t.env, rows, format::Number::lit("5952.85")));
    const auto r = t.rowsOf(TableKind::Tarifa, 5);
    EXPECT_DOUBLE_EQ(r[0].first, 0.01);
    EXPECT_DOUBLE_EQ(r[0].second, 5952.84);
    EXPECT_DOUBLE_EQ(r[1].first, 5952.85);
    EXPECT_DOUBLE_EQ(r[1].second, 0);
    EXPECT_DOUBLE_EQ(r[2].second, 0);
}

TEST(TableEditor, AceptarValidatesThenSaves) {
    EditorTables t;
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}});
    // Number 0 and a row count of 0 are both refused as incomplete.
    EXPECT_FALSE(reference::VALIDAGRABA(t.env, TableKind::Tarifa, EditMode::Alta, buffer(0, 3), 0));
    EXPECT_FALSE(reference::VALIDAGRABA(t.env, TableKind::Tarifa, EditMode::Alta, buffer(9, 0), 0));
    // Number 4 is refused as existing, and after all three refusals the header count is unchanged.
    EXPECT_FALSE(reference::VALIDAGRABA(t.env, TableKind::Tarifa, EditMode::Alta, buffer(4, 3), 0));
    EXPECT_EQ(texts(t.ui), (std::vector<std::string>{kIncomplete, kIncomplete, kExists}));
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 1);

    // Without its first day in force a table is incomplete as well, and nothing is saved.
    t.ui.calls.clear();
    HeaderBuffer undated = buffer(9, 3);
    undated.Vigencia = {};
    EXPECT_FALSE(reference::VALIDAGRABA(t.env, TableKind::Tarifa, EditMode::Alta, undated, 0));
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kIncomplete});
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 1);

    t.ui.calls.clear();
    ASSERT_TRUE(
        reference::VALIDAGRABA(t.env, TableKind::Tarifa, EditMode::Alta, buffer(9, 3, "Nueve"), 0));
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{"info:Alta Efectuada"});
    tables::WorkArea& h = t.area("Tablas");
    ASSERT_TRUE(h.seek("009"));
    EXPECT_EQ(reference::loadHeader(h).Nombre, "Nueve");
    EXPECT_EQ(h.getN("Rengs").value(), 3);
    EXPECT_EQ(h.getD("Vigencia"), editortest::D(2013, 1, 1));
    // The saved header must not stay locked.
    EXPECT_FALSE(h.locked(h.recno()));

    // Editing writes the buffer into the edited header, without a message.
    t.ui.calls.clear();
    const auto recno = h.recno();
    // In Edita mode the record number passed in is the one overwritten, so the count stays 2 and
    // no record is appended.
    ASSERT_TRUE(reference::VALIDAGRABA(t.env, TableKind::Tarifa, EditMode::Edita,
                                       buffer(9, 3, "Otra"), recno));
    EXPECT_TRUE(t.ui.calls.empty());
    h.go(recno);
    EXPECT_EQ(reference::loadHeader(h).Nombre, "Otra");
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 2);
}

TEST(TableEditor, CancelarWhileAddingDropsTheRowsOfTheUnsavedNumber) {
    EditorTables t;
    ASSERT_TRUE(reference::VRENGS(t.env, TableKind::Ajuste, 4, 8));
    // Cancelling an edit keeps the 4 rows, because they belong to a saved header.
    reference::CANCELAEDICION(t.env, TableKind::Ajuste, EditMode::Edita, buffer(8, 4));
    EXPECT_EQ(t.rowsOf(TableKind::Ajuste, 8).size(), 4u);
    // Cancelling an add removes the rows of number 8, which no saved header owns.
    reference::CANCELAEDICION(t.env, TableKind::Ajuste, EditMode::Alta, buffer(8, 4));
    EXPECT_TRUE(t.rowsOf(TableKind::Ajuste, 8).empty());
}

TEST(TableEditor, BorrarAsksAndDeletesTheTableWithItsRows) {
    EditorTables t;
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}, {100.01, 200, 1}});
    t.addTable(TableKind::Tarifa, 6, "Seis", {{0.01, 10, 0}});
    tables::WorkArea& h = t.area("Tablas");
    ASSERT_TRUE(h.seek("004"));
    const auto recno = h.recno();
    // The queued answer false stands for choosing No in the confirmation.
    t.ui.answers = {false};
    EXPECT_FALSE(reference::BORRA(t.env, TableKind::Tarifa, buffer(4, 2), recno));
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 2);
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 4).size(), 2u);
    ASSERT_EQ(t.ui.calls.size(), 1u);
    EXPECT_EQ(t.ui.calls[0].kind, "yesNo");
    EXPECT_EQ(t.ui.calls[0].text, "¿Desea borrar el registro?");
    // Only one yes/no question is asked, and nothing is deleted when the answer is No.
    EXPECT_FALSE(t.ui.calls[0].defaultYes); // No is preselected

    t.ui.answers = {true};
    // A Yes deletes the header and its rows; table 6's row shows that other tables' rows are kept.
    EXPECT_TRUE(reference::BORRA(t.env, TableKind::Tarifa, buffer(4, 2), recno));
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 1);
    EXPECT_TRUE(t.rowsOf(TableKind::Tarifa, 4).empty());
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 6).size(), 1u);
}

TEST(TableEditor, ARowHeldElsewhereIsAskedForABoundedTimeAndLeftAsItWas) {
    EditorTables t;
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}, {100.01, 200, 1}});
    // Another handle locks the first Con_Tab row, which is row 1 of table 4.
    EditorTables::Other other(t.folder, "Con_Tab");
    tables::WorkArea& held = other.area("Con_Tab");
    held.goTop();
    ASSERT_TRUE(held.lock());

    // The row area is limited to table 4's rows. After skip(1) it sits on row 2, whose new lower
    // limit would also have to rewrite row 1's upper limit.
    reference::limitRows(t.db, "Con_Tab", 4);
    tables::WorkArea& rows = t.area("Con_Tab");
    rows.skip(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reference::storeLowerLimit(t.env, rows, format::Number::lit("500.00")));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The call keeps retrying for at least 100 ms and gives up within 2 s, then shows the busy
    // message.
    EXPECT_GE(elapsed, std::chrono::milliseconds(100));
    EXPECT_LT(elapsed, std::chrono::seconds(2));
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kInUse});
    auto r = t.rowsOf(TableKind::Tarifa, 4);
    // Neither row changed: the upper limit of row 1 and the lower limit of row 2 keep their
    // values.
    EXPECT_DOUBLE_EQ(r[0].second, 100);
    EXPECT_DOUBLE_EQ(r[1].first, 100.01);

    // Borrar with one row held deletes nothing at all.
    t.ui.calls.clear();
    tables::WorkArea& h = t.area("Tablas");
    ASSERT_TRUE(h.seek("004"));
    t.ui.answers = {true};
    // With one row held, the delete is refused as a whole, so the header and both rows remain.
    EXPECT_FALSE(reference::BORRA(t.env, TableKind::Tarifa, buffer(4, 2), h.recno()));
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 1);
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 4).size(), 2u);
    EXPECT_EQ(texts(t.ui).back(), kInUse);

    // A cell of that row is not written either.
    t.ui.calls.clear();
    reference::limitRows(t.db, "Con_Tab", 4);
    // The cell write is refused here, so the area sits on the held first row.
    EXPECT_FALSE(reference::storeCell(t.env, rows, "Cuota", format::Number(12.5)));
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kInUse});
    rows.skip(1);
    // The second row is not held, so its cell is written, while the first row's Cuota stays 0.
    EXPECT_TRUE(reference::storeCell(t.env, rows, "Cuota", format::Number(12.5)));
    rows.goTop();
    EXPECT_EQ(rows.getN("Cuota").value(), 0);

    // Once released the same entry goes through.
    held.unlock();
    t.ui.calls.clear();
    reference::limitRows(t.db, "Con_Tab", 4);
    rows.skip(1);
    // With the lock released, row 1's upper limit becomes 500.00 - 0.01 = 499.99.
    EXPECT_TRUE(reference::storeLowerLimit(t.env, rows, format::Number::lit("500.00")));
    r = t.rowsOf(TableKind::Tarifa, 4);
    EXPECT_DOUBLE_EQ(r[0].second, 499.99);
}

TEST(TableEditor, AHeaderHeldElsewhereCannotBeEdited) {
    EditorTables t;
    t.addTable(TableKind::Ajuste, 2, "Dos", {{0, 0.99, 1}});
    EditorTables::Other other(t.folder, "TCongres");
    other.area("TCongres").goTop();
    ASSERT_TRUE(other.area("TCongres").lock());
    t.area("TCongres").goTop();
    // With the current header locked elsewhere, the edit lock is refused with the busy message.
    EXPECT_FALSE(reference::lockHeaderForEdit(t.env, TableKind::Ajuste));
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kInUse});
    other.area("TCongres").unlock();
    // Once the header is free the lock succeeds and stays held by this area, which is why the test
    // unlocks it.
    EXPECT_TRUE(reference::lockHeaderForEdit(t.env, TableKind::Ajuste));
    t.area("TCongres").unlock();
}

TEST(TableEditor, ListingRowsAndNotary) {
    EditorTables t;
    t.addTable(TableKind::Tarifa, 12, "Doce", {});
    t.addTable(TableKind::Tarifa, 3, "Tres", {});
    // The listing gives each number right-aligned to width 3 with its name, in number order (3
    // before 12, although 12 was added first).
    const auto rows = reference::listingRows(t.area("Tablas"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"  3", "Tres"}));
    EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{" 12", "Doce"}));
    EXPECT_EQ(reference::notaryName(t.db), "JUAN PÉREZ NOTARIO");
}

TEST(TableEditor, RetriesAreBoundedInTime) {
    // A 100 ms budget tried every 10 ms.
    const reference::RetryPolicy policy{std::chrono::milliseconds(100),
                                        std::chrono::milliseconds(10)};
    int calls = 0;
    // retryFor stops at the first success, here the third try.
    EXPECT_TRUE(reference::retryFor([&] { return ++calls == 3; }, policy));
    EXPECT_EQ(calls, 3);
    calls = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reference::retryFor(
        [&] {
            ++calls;
            return false;
        },
        policy));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
    // An attempt that never succeeds runs until the budget is spent. The 2 to 12 bounds leave room
    // for timing around the roughly 100 / 10 + 1 tries.
    EXPECT_GE(calls, 2);
    EXPECT_LE(calls, 12);
    // The program's own budget is about two seconds.
    EXPECT_EQ(reference::RetryPolicy{}.budget, std::chrono::milliseconds(2000));
}

TEST(TableEditor, AceptarOnAHeaderHeldElsewhereWritesNothingAndSaysSo) {
    EditorTables t;
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}});
    EditorTables::Other other(t.folder, "Tablas");
    other.area("Tablas").goTop();
    ASSERT_TRUE(other.area("Tablas").lock());
    tables::WorkArea& h = t.area("Tablas");
    h.goTop();
    bool busy = false;
    EXPECT_FALSE(reference::VALIDAGRABA(t.env, TableKind::Tarifa, EditMode::Edita,
                                        buffer(4, 1, "Otra"), h.recno(), &busy));
    EXPECT_TRUE(busy);
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kInUse});
    h.goTop();
    EXPECT_EQ(reference::loadHeader(h).Nombre, "Cuatro");
    // A refusal by the rules is not a busy table.
    EXPECT_FALSE(
        reference::VALIDAGRABA(t.env, TableKind::Tarifa, EditMode::Alta, buffer(0, 1), 0, &busy));
    EXPECT_FALSE(busy);
}
