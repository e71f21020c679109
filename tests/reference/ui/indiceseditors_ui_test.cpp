/*
 * Drives the INPC and surcharge-rate editors and the minimum-wage dialog over EditorTables'
 * temporary tables. The tests check titles, grid layout, where the cursor opens and moves, and
 * what each edit or button leaves in TIndices, SalMin and the program state. The fixture's field()
 * reads a stored value back by year, so assertions look at the table and not at the grid. Controls
 * are found by the object name "c" plus their id.
 */
#include "../editorfixture.h"
#include "uihelpers.h"

#include "reference/ui/editors.h"
#include "reference/ui/indiceseditordialog.h"
#include "reference/ui/salmindialog.h"
#include "shell/startup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using editortest::EditorTables;
using reference::ui::IndicesEditorDialog;
using reference::ui::SalMinDialog;
using uitest::cell;
using uitest::editCell;

namespace {

template <class T> T* child(QWidget& w, int id) {
    return w.findChild<T*>(QStringLiteral("c%1").arg(id));
}

class IndicesUi : public ::testing::Test {
public:
    EditorTables t;
    shell::ProgramState st;
    IndicesUi() { st.programFolder = t.folder; }
    // Seeks the year as a four-digit zero-padded key (2011 gives "2011", 5 gives "0005"). It
    // answers -1 when no record matches, so a missing year is told apart from a stored zero.
    double field(int anio, const std::string& name) {
        tables::WorkArea& a = t.area("TIndices");
        a.setOrder("Anio");
        return a.seek(format::STRZERO(anio, 4)) ? a.getN(name).value() : -1;
    }
};

} // namespace

// The years are added out of order, but the grid lists them ascending with 2010 first and stands
// on row 0.
TEST_F(IndicesUi, InpcOpensOnTheFirstYearAndAgregarAppendsTheNext) {
    // The machine's year has no record: the editor opens on the first one.
    t.addYear(2011);
    t.addYear(2010);
    IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Inpc);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tablas de INPC"));
    EXPECT_EQ(child<QTabWidget>(d, 110)->tabText(0), QStringLiteral("Generales"));
    kit::GridView* g = d.grid();
    ASSERT_EQ(g->model()->rowCount(), 2);
    // Thirteen columns: the year, then one per month from January.
    EXPECT_EQ(g->model()->columnCount(), 13);
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Año"));
    EXPECT_EQ(g->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Septiembre"));
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(cell(g, 0, 0), QStringLiteral("2010"));
    // The frozen view keeps the year column in sight. It shows column 0 and hides the month
    // columns, starting with column 1.
    ASSERT_NE(g->frozenView(), nullptr);
    EXPECT_FALSE(g->frozenView()->isColumnHidden(0));
    EXPECT_TRUE(g->frozenView()->isColumnHidden(1));

    // Child 52 appends the year after the last one (2011 gives 2012), moves the cursor to the new
    // row, and stores that year's months as zero.
    child<QPushButton>(d, 52)->click();
    ASSERT_EQ(g->model()->rowCount(), 3);
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(cell(g, 2, 0), QStringLiteral("2012"));
    EXPECT_EQ(field(2012, "Diciembre"), 0);
}

// Enter stores 103.551 in Marzo and moves the cursor one month right. Escape drops the 99.5 typed
// into April, leaving both Abril and AbrInt at zero.
TEST_F(IndicesUi, AValueIsStoredWithEnterAndTheCursorMovesToTheNextMonth) {
    t.addYear(2011);
    IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Inpc);
    d.show();
    kit::GridView* g = d.grid();
    ASSERT_TRUE(editCell(g, 0, 3, QStringLiteral("103.551")));
    EXPECT_DOUBLE_EQ(field(2011, "Marzo"), 103.551);
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 4));
    // The cell shows the value formatted with the INPC picture, through the same TRANSFORM the
    // program uses.
    EXPECT_EQ(cell(g, 0, 3).toStdString(), format::TRANSFORM(103.551, "99999.999999999999"));
    ASSERT_TRUE(editCell(g, 0, 4, QStringLiteral("99.5"), Qt::Key_Escape));
    EXPECT_EQ(field(2011, "Abril"), 0);
    EXPECT_EQ(field(2011, "AbrInt"), 0);
    child<QPushButton>(d, 51)->click();
    EXPECT_FALSE(d.isVisible());
}

// The rates view edits the "...Int" fields. Typing 1.13 in January sets EneInt and leaves Enero at
// 0. The cell shows "  1.130", with three decimals in an 82-pixel column.
TEST_F(IndicesUi, SurchargeRatesShowThreeDecimalsAndEditTheRateFields) {
    t.addYear(2012);
    IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Rates);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tabla de Recargos"));
    kit::GridView* g = d.grid();
    EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Enero"));
    EXPECT_EQ(g->columnWidth(1), 82);
    ASSERT_TRUE(editCell(g, 0, 1, QStringLiteral("1.13")));
    EXPECT_DOUBLE_EQ(field(2012, "EneInt"), 1.13);
    EXPECT_EQ(field(2012, "Enero"), 0);
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("  1.130"));
    child<QPushButton>(d, 52)->click();
    EXPECT_EQ(cell(g, 1, 0), QStringLiteral("2013"));
}

// On an empty table Agregar starts at year 1, shown padded to four places.
TEST_F(IndicesUi, AgregarOnAnEmptyTableAppendsYearOne) {
    IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Inpc);
    d.agregar();
    ASSERT_EQ(d.grid()->model()->rowCount(), 1);
    EXPECT_EQ(cell(d.grid(), 0, 0), QStringLiteral("   1"));
}

// The dialog opens with child 105 checked and child 102 showing 56.70. Choosing 104 and accepting
// makes the wage typed into child 101, 60.57, the program's zone wage.
TEST_F(IndicesUi, TheZoneChosenIsSavedAndItsWageReloaded) {
    {
        SalMinDialog d(nullptr, t.env, st);
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Salarios minimos"));
        EXPECT_EQ(child<QLineEdit>(d, 102)->text().trimmed(), QStringLiteral("56.70"));
        EXPECT_TRUE(child<QRadioButton>(d, 105)->isChecked());
        child<QLineEdit>(d, 100)->setText(QStringLiteral("62.33"));
        child<QLineEdit>(d, 101)->setText(QStringLiteral("60.57"));
        child<QRadioButton>(d, 104)->setChecked(true);
        child<QPushButton>(d, 51)->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_DOUBLE_EQ(st.W_NSALMINZONA.value(), 60.57);
    {
        // Cancelar after changing the zone keeps the stored one and reloads its wage.
        st.W_NSALMINZONA = format::Number(0.0, 3, 2);
        SalMinDialog d(nullptr, t.env, st);
        EXPECT_TRUE(child<QRadioButton>(d, 104)->isChecked());
        child<QRadioButton>(d, 103)->setChecked(true);
        child<QLineEdit>(d, 101)->setText(QStringLiteral("1.00"));
        child<QPushButton>(d, 52)->click();
    }
    EXPECT_DOUBLE_EQ(st.W_NSALMINZONA.value(), 60.57);
    EXPECT_DOUBLE_EQ(reference::loadSalMin(t.area("SalMin")).B.value(), 60.57);
}

TEST_F(IndicesUi, TheRibbonCommandReloadsTheWageAfterAceptar) {
    st.W_NSALMINZONA = format::Number(0.0, 3, 2);
    bool clicked = false;
    // EDSALMIN runs the dialog modally, so this zero-delay timer fires inside its event loop. It
    // picks zone 103, types 65.58 into child 100 and accepts. clicked shows the dialog was
    // actually reached.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        d->findChild<QRadioButton*>(QStringLiteral("c103"))->setChecked(true);
        d->findChild<QLineEdit*>(QStringLiteral("c100"))->setText(QStringLiteral("65.58"));
        d->findChild<QPushButton*>(QStringLiteral("c51"))->click();
        clicked = true;
    });
    reference::ui::EDSALMIN(nullptr, t.db, st, t.ui);
    ASSERT_TRUE(clicked);
    EXPECT_DOUBLE_EQ(st.W_NSALMINZONA.value(), 65.58);
    // CARGASALARIODEF reads the default wage back from the tables, which shows the choice was
    // stored and not only kept in memory.
    EXPECT_DOUBLE_EQ(shell::CARGASALARIODEF(t.db).value(), 65.58);
}
