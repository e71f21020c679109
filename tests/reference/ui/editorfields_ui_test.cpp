// The editors' fields as a new user meets them: the date typed into a blank
// "Inicio de Vigencia", Tab and Enter leaving it, a table not saved without its date,
// the calendar's first page, money cells that take only their picture, the minimum
// wages moved through with Enter, and fields and columns wide enough for their values.
// With RV_SCREENSHOTS set to a folder, the dialogs are also saved there as pictures.
#include "../editorfixture.h"
#include "uihelpers.h"

#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/picturefield.h"
#include "reference/ui/indiceseditordialog.h"
#include "reference/ui/salmindialog.h"
#include "reference/ui/tablebrowsedialog.h"
#include "reference/ui/tableformdialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using editortest::EditorTables;
using reference::EditMode;
using reference::TableKind;
using reference::ui::IndicesEditorDialog;
using reference::ui::SalMinDialog;
using reference::ui::TableBrowseDialog;
using reference::ui::TableFormDialog;

namespace {

// The stop message a refused save records, with the "stop:" kind prefix that texts() puts in
// front.
const std::string kIncomplete = "stop:Los datos estan incompletos";

// Finds a control by its object name, "c" followed by the id (100 gives "c100"). It answers null
// when no child of that type has the name, so the tests assert on the pointer before using it.
template <class T> T* child(QWidget& w, int id) {
    return w.findChild<T*>(QStringLiteral("c%1").arg(id));
}

// Turns the recorded prompter calls into "kind:text" strings in call order, so a test can compare
// the whole run of messages with one EXPECT_EQ.
std::vector<std::string> texts(const kit::RecordingPrompter& ui) {
    std::vector<std::string> out;
    for (const auto& c : ui.calls) out.push_back(c.kind + ":" + c.text);
    return out;
}

// Key clicks and the hasFocus checks depend on the window being shown and active, so every dialog
// that gets typed into goes through here first.
void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
}

// Does nothing unless RV_SCREENSHOTS names a folder. When it does, the folder is created if needed
// and the widget's current rendering is written there as name.png, so an ordinary run leaves no
// files behind.
void screenshot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("RV_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Types into a cell key by key and ends the edit with Enter.
void typeIntoCell(kit::GridView* grid, int row, int column, const QString& text) {
    const QModelIndex index = grid->model()->index(row, column);
    // The cell is made current before edit() opens the grid's line editor, which is then found by
    // its object name "cellEditor". ASSERT_NE only leaves this void helper, and the test goes on.
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
    ASSERT_NE(editor, nullptr);
    uitest::type(editor, text);
    uitest::key(editor, Qt::Key_Return);
    // Deferred deletes are flushed so the closed editor is gone before the next findChild can find
    // it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test gets fresh tables from EditorTables, and a program state whose program folder is the
// tables' folder, so the dialogs work only on these tables.
class EditorFieldsUi : public ::testing::Test {
public:
    EditorTables t;
    shell::ProgramState st;
    EditorFieldsUi() { st.programFolder = t.folder; }
};

} // namespace

// The form opens modally from the browse's runForm hook, so the key checks run inside it while it
// is open. After Nuevo returns, the test reads what was stored in Tablas.
TEST_F(EditorFieldsUi, AVigenciaTypedIntoABlankFieldIsKeptThroughTabAndEnter) {
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    d.runForm = [&](TableFormDialog& f) {
        showActive(f);
        auto* numero = child<kit::PictureField>(f, 100);
        auto* vigencia = child<kit::DateField>(f, 102);
        auto* renglones = child<kit::PictureField>(f, 103);
        ASSERT_TRUE(numero && vigencia && renglones);
        // A blank date shows only its separators: two blanks, slash, two blanks, slash, four
        // blanks.
        EXPECT_EQ(vigencia->text(), QStringLiteral("  /  /    "));
        numero->setFocus();
        QTest::keyClicks(numero, QStringLiteral("5"));
        QTest::keyClick(numero, Qt::Key_Tab);
        // Tab from child 101 must land on the date field. If it did not, the digits typed next
        // would go elsewhere.
        QTest::keyClick(child<QLineEdit>(f, 101), Qt::Key_Tab);
        ASSERT_TRUE(vigencia->hasFocus());
        // Eight digits fill day, month and year, and the separators are skipped: "01012012" shows
        // as 01/01/2012.
        QTest::keyClicks(vigencia, QStringLiteral("01012012"));
        EXPECT_EQ(vigencia->text(), QStringLiteral("01/01/2012"));
        QTest::keyClick(vigencia, Qt::Key_Return);
        EXPECT_TRUE(renglones->hasFocus());
        EXPECT_EQ(vigencia->text(), QStringLiteral("01/01/2012"));
        // Back in, typed over from the start, and out with Tab.
        vigencia->setFocus();
        // The field is typed over from its start, so the saved date is 15/03/2013 and not the
        // first one. The check on Tablas at the end shows this.
        QTest::keyClicks(vigencia, QStringLiteral("15032013"));
        QTest::keyClick(vigencia, Qt::Key_Tab);
        EXPECT_TRUE(renglones->hasFocus());
        QTest::keyClicks(renglones, QStringLiteral("2"));
        QTest::keyClick(renglones, Qt::Key_Tab);
        // Leaving Renglones with 2 gives the grid two rows.
        EXPECT_EQ(f.grid()->model()->rowCount(), 2);
        screenshot(f, "tabla_art154_alta");
        // Child 51 saves the table. The only message expected afterwards is "Alta Efectuada".
        child<QPushButton>(f, 51)->click();
    };
    d.button(QStringLiteral("nuevo"))->click();
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{"info:Alta Efectuada"});
    tables::WorkArea& h = t.area("Tablas");
    h.goTop();
    EXPECT_EQ(h.getD("Vigencia"), editortest::D(2013, 3, 15));
}

// Numero 3 and two rows, but no date: the save is refused with kIncomplete. No header and no rows
// for table 3 are left behind.
TEST_F(EditorFieldsUi, ATableWithoutVigenciaIsNotSaved) {
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Ajuste);
    d.runForm = [&](TableFormDialog& f) {
        showActive(f);
        uitest::fill(child<QLineEdit>(f, 100), QStringLiteral("3"));
        uitest::fill(child<QLineEdit>(f, 103), QStringLiteral("2"));
        child<QPushButton>(f, 51)->click();
    };
    d.button(QStringLiteral("nuevo"))->click();
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kIncomplete});
    EXPECT_EQ(t.headerCount(TableKind::Ajuste), 0);
    EXPECT_TRUE(t.rowsOf(TableKind::Ajuste, 3).empty());
}

// An existing table opens the calendar on its stored date, which the test expects to be 1 January
// 2012. A form for a new table opens it on today. The inner scope closes the first form before the
// second opens.
TEST_F(EditorFieldsUi, TheCalendarOpensOnTheTablesDateOrToday) {
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}});
    {
        TableFormDialog f(nullptr, t.env, st, TableKind::Tarifa, EditMode::Edita);
        ASSERT_TRUE(f.ready());
        showActive(f);
        auto* vigencia = child<kit::DateField>(f, 102);
        vigencia->openCalendar();
        ASSERT_TRUE(vigencia->calendarOpen());
        EXPECT_EQ(vigencia->calendar()->selectedDate(), QDate(2012, 1, 1));
        screenshot(f, "tabla_art154_edita");
        screenshot(*vigencia->calendar()->window(), "calendario");
    }
    TableFormDialog f(nullptr, t.env, st, TableKind::Tarifa, EditMode::Alta);
    showActive(f);
    auto* vigencia = child<kit::DateField>(f, 102);
    vigencia->openCalendar();
    const format::Date today = format::today();
    EXPECT_EQ(vigencia->calendar()->selectedDate(),
              QDate(today.year(), today.month(), today.day()));
}

TEST_F(EditorFieldsUi, AMoneyCellTakesNoSignNorComma) {
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}, {100.01, 200, 0}});
    TableFormDialog f(nullptr, t.env, st, TableKind::Tarifa, EditMode::Edita);
    ASSERT_TRUE(f.ready());
    showActive(f);
    // The letters, the sign and the comma of "abc-1,2x" are refused, leaving 12 as row 1's lower
    // limit. Row 0's upper limit follows as 12 - 0.01 = 11.99.
    typeIntoCell(f.grid(), 1, 1, QStringLiteral("abc-1,2x"));
    const auto rows = t.rowsOf(TableKind::Tarifa, 4);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1].first, 12.0);
    EXPECT_DOUBLE_EQ(rows[0].second, 11.99);
}

// The INPC picture allows five whole digits. 99999.999999999999 must not be stored as anything of
// 100000 or more, and the cell must show no asterisks.
TEST_F(EditorFieldsUi, AnInpcThePictureCannotShowIsNotTaken) {
    t.addYear(2011);
    IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Inpc);
    showActive(d);
    typeIntoCell(d.grid(), 0, 1, QStringLiteral("99999.999999999999"));
    tables::WorkArea& a = t.area("TIndices");
    a.goTop();
    EXPECT_LT(a.getN("Enero").value(), 100000.0);
    EXPECT_EQ(uitest::cell(d.grid(), 0, 1).indexOf(QLatin1Char('*')), -1);
    screenshot(d, "tabla_inpc");
}

// The three minimum-wage fields each follow a picture. Enter moves a to b to c, then off c. Enter
// pressed on whatever holds focus must then reach Aceptar and accept.
TEST_F(EditorFieldsUi, MinimumWagesMoveOnWithEnterAndAceptarTakesIt) {
    SalMinDialog d(nullptr, t.env, st);
    showActive(d);
    // The title fits the dialog.
    EXPECT_GE(d.width(), d.fontMetrics().horizontalAdvance(d.windowTitle()) + 120);
    auto* a = child<kit::PictureField>(d, 100);
    auto* b = child<kit::PictureField>(d, 101);
    auto* c = child<kit::PictureField>(d, 102);
    ASSERT_TRUE(a && b && c);
    a->setFocus();
    QTest::keyClicks(a, QStringLiteral("1234.567"));
    // The fourth whole digit and the third decimal are refused, not dropped unseen.
    EXPECT_EQ(a->text(), QStringLiteral("123.56"));
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    QTest::keyClicks(b, QStringLiteral("60.57"));
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_TRUE(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_FALSE(c->hasFocus());
    screenshot(d, "salarios_minimos");
    // Enter from field to field reaches Aceptar, and Enter there accepts.
    for (int i = 0; i < 6 && d.isVisible(); ++i) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_Return);
    }
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    tables::WorkArea& s = t.area("SalMin");
    s.goTop();
    // A stores what the picture kept: 123.56, not the 1234.567 that was typed.
    EXPECT_DOUBLE_EQ(s.getN("A").value(), 123.56);
    EXPECT_DOUBLE_EQ(s.getN("B").value(), 60.57);
}

// The browse's name column must be wider than a 30-character name. In the form, Numero must be
// narrower than eight "9" widths and Renglones narrower than half the Nombre field.
TEST_F(EditorFieldsUi, NarrowFieldsStayNarrowAndNamesAreNotCut) {
    t.addTable(TableKind::Tarifa, 4, "TARIFA ANUAL ART. 154 DEL 2013", {{0.01, 100, 0}});
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    showActive(d);
    const QString name = QStringLiteral("TARIFA ANUAL ART. 154 DEL 2013");
    ASSERT_EQ(name.size(), 30);
    EXPECT_GT(d.grid()->columnWidth(1), d.grid()->fontMetrics().horizontalAdvance(name));
    screenshot(d, "tablas_art154");
    d.runForm = [&](TableFormDialog& f) {
        showActive(f);
        auto* numero = child<QWidget>(f, 100);
        auto* nombre = child<QWidget>(f, 101);
        auto* renglones = child<QWidget>(f, 103);
        // Three digits need no more than a few of them; the name takes the room.
        EXPECT_LT(numero->width(),
                  numero->fontMetrics().horizontalAdvance(QStringLiteral("9")) * 8);
        EXPECT_LT(renglones->width(), nombre->width() / 2);
        screenshot(f, "tabla_art154_nueva");
        // Child 52 closes the form without saving, so Nuevo stores nothing.
        child<QPushButton>(f, 52)->click();
    };
    d.button(QStringLiteral("nuevo"))->click();
}
