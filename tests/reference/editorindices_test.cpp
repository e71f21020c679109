/*
 * Tests for the yearly index and minimum-wage editor, each on a fresh EditorTables fixture. They
 * cover three things: where the browse lands for a given year, how a new year record is appended
 * after the latest one, and saving the minimum-wage buffer. The saved buffer is then read back
 * through the start-up's default wage. When another handle holds the SalMin record, the save must
 * write nothing and show a single busy message.
 */
#include "editorfixture.h"

#include "reference/editorindices.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

using editortest::EditorTables;

TEST(IndicesEditor, OpensOnTheYearOrTheFirstRecord) {
    EditorTables t;
    t.addYear(2011);
    t.addYear(2010);
    tables::WorkArea& a = t.area("TIndices");
    // 2011 is stored, so the browse lands on that year's record.
    reference::positionOnYear(a, 2011);
    EXPECT_EQ(a.getN("Anio").value(), 2011);
    // 2012 is absent, so it falls back to a record other than the requested year; the expectation
    // of 2010 shows it is not the 2011 that was added first.
    reference::positionOnYear(a, 2012);
    EXPECT_EQ(a.getN("Anio").value(), 2010);
}

TEST(IndicesEditor, AgregarAppendsTheYearAfterTheLatest) {
    EditorTables t;
    // With no year stored, the appended record gets year 1.
    ASSERT_TRUE(reference::AGREGAREGINPC(t.env));
    tables::WorkArea& a = t.area("TIndices");
    a.goBottom();
    EXPECT_EQ(a.getN("Anio").value(), 1);

    t.addYear(2011);
    t.addYear(2010);
    // The new year is the highest stored year plus one (2011 + 1 = 2012), whatever order the years
    // were added in.
    ASSERT_TRUE(reference::AGREGAREGINPC(t.env));
    a.setOrder("Anio");
    a.goBottom();
    EXPECT_EQ(a.getN("Anio").value(), 2012);
    EXPECT_EQ(a.getN("Enero").value(), 0);
    // Every month field of the new year starts at 0, and the appended record is not left locked.
    EXPECT_EQ(a.getN("DicInt").value(), 0);
    EXPECT_FALSE(a.locked(a.recno()));
}

TEST(IndicesEditor, MinimumWagesAreSavedAndTheZoneReloaded) {
    EditorTables t;
    // The fixture's SalMin holds zone 3 and a C wage of 56.70.
    reference::SalMinBuffer b = reference::loadSalMin(t.area("SalMin"));
    EXPECT_EQ(b.Zona, 3);
    EXPECT_DOUBLE_EQ(b.C.value(), 56.70);
    b.A = format::Number(62.33, 3, 2);
    b.B = format::Number(60.57, 3, 2);
    b.Zona = 2;
    // Zone 2 selects the B wage, so the default wage read at start-up becomes 60.57.
    ASSERT_TRUE(reference::saveSalMin(t.env, b));
    EXPECT_DOUBLE_EQ(shell::CARGASALARIODEF(t.db).value(), 60.57);

    // Held by another program: nothing is written.
    EditorTables::Other other(t.folder, "SalMin");
    // A second handle on the same folder locks the SalMin record, standing in for another program.
    other.area("SalMin").goTop();
    ASSERT_TRUE(other.area("SalMin").lock());
    b.Zona = 1;
    EXPECT_FALSE(reference::saveSalMin(t.env, b));
    ASSERT_EQ(t.ui.calls.size(), 1u);
    EXPECT_EQ(t.ui.calls[0].text,
              "El registro esta siendo ocupado por otro usuario. Por favor intente mas tarde");
    // The default wage is still 60.57, which proves the refused save left the record untouched.
    EXPECT_DOUBLE_EQ(shell::CARGASALARIODEF(t.db).value(), 60.57);
}
