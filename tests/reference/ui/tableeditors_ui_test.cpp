/*
 * Drives the table browse and its form over EditorTables' temporary tables, for both tariff and
 * adjustment tables. The tests cover searching as the user types, adding, editing, cancelling and
 * deleting tables, a table locked by another user, the listing and the spreadsheet export, and the
 * ribbon commands that open the browses. Nuevo, Editar and a row activation all reach the form
 * through the browse's runForm hook. A test replaces that hook so its checks run while the modal
 * form is open. Messages go to a recording prompter: texts() gives the sequence shown, and
 * t.ui.answers scripts the replies to questions.
 */
#include "../editorfixture.h"
#include "uihelpers.h"

#include "platform/format/codepage.h"
#include "platform/kit/report/tablelisting.h"
#include "reference/ui/editors.h"
#include "reference/ui/tablebrowsedialog.h"
#include "reference/ui/tableformdialog.h"

#include "platform/kit/base/qtprompter.h"
#include "platform/kit/fields/datefield.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using editortest::EditorTables;
using reference::EditMode;
using reference::TableKind;
using reference::ui::TableBrowseDialog;
using reference::ui::TableFormDialog;
using uitest::cell;
using uitest::editCell;
using uitest::fill;

namespace {

// The stop messages the editors raise, each with the "stop:" prefix that texts() adds.
const std::string kExists = "stop:El Registro ya Existe";
const std::string kIncomplete = "stop:Los datos estan incompletos";
const std::string kInUse =
    "stop:El registro esta siendo ocupado por otro usuario. Por favor intente mas tarde";

// Gives the recorded calls as "kind:text" strings, in order.
std::vector<std::string> texts(const kit::RecordingPrompter& ui) {
    std::vector<std::string> out;
    for (const auto& c : ui.calls) out.push_back(c.kind + ":" + c.text);
    return out;
}

// Finds a control by object name "c" plus id, or null.
template <class T> T* child(QWidget& w, int id) {
    return w.findChild<T*>(QStringLiteral("c%1").arg(id));
}

class TableEditorsUi : public ::testing::Test {
public:
    EditorTables t;
    shell::ProgramState st;
    TableEditorsUi() { st.programFolder = t.folder; }
};

} // namespace

// The tables are added as 30, 7, 12 and listed by number: 7, 12, 30, with the number padded to
// three places. Typing moves the cursor to the matching number and echoes the text in label 102.
// "12" lands on row 1, "30" on row 2, and "abc", which matches nothing, stays on row 0. Each case
// opens a fresh browse.
TEST_F(TableEditorsUi, BrowseShowsTheTablesAndSearchesAsTyped) {
    t.addTable(TableKind::Tarifa, 30, "Treinta", {});
    t.addTable(TableKind::Tarifa, 7, "Siete", {});
    t.addTable(TableKind::Tarifa, 12, "Doce", {});
    struct Case {
        const char* typed;
        int row;
    };
    for (const Case c : {Case{"12", 1}, Case{"abc", 0}, Case{"7", 0}, Case{"30", 2}}) {
        SCOPED_TRACE(c.typed);
        TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Tablas Art. 154"));
        EXPECT_EQ(child<QLabel>(d, 4001)->text(), QStringLiteral("Cadena de Busqueda:"));
        kit::GridView* g = d.grid();
        ASSERT_EQ(g->model()->rowCount(), 3);
        EXPECT_EQ(cell(g, 0, 0), QStringLiteral("  7"));
        EXPECT_EQ(cell(g, 2, 1), QStringLiteral("Treinta"));
        EXPECT_EQ(g->currentIndex().row(), 0);
        uitest::type(g, QString::fromUtf8(c.typed));
        EXPECT_EQ(child<QLabel>(d, 102)->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(g->currentIndex().row(), c.row);
        d.done(QDialog::Accepted);
        // Closing the browse leaves the header table on its first record.
        EXPECT_EQ(t.area("Tablas").getN("Numero").value(), 7);
    }
}

// A new tariff table numbered 5 with three rows. Rows are numbered from 1, the money cells start
// at $0.00, and the upper-limit column is read-only. A lower limit typed into row r + 1 sets row
// r's upper limit to that value less 0.01, so 5,952.85 gives 5952.84.
TEST_F(TableEditorsUi, AddingATariffTableWithItsRowsAndLowerLimits) {
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    d.show();
    bool ran = false;
    d.runForm = [&](TableFormDialog& f) {
        ran = true;
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Art. 154 Generales"));
        EXPECT_EQ(child<QTabWidget>(f, 110)->tabText(0), QStringLiteral("Generales"));
        // Child 53 is off while adding; it only works on a stored table.
        EXPECT_FALSE(child<QPushButton>(f, 53)->isEnabled());
        fill(child<QLineEdit>(f, 100), QStringLiteral("5"));
        child<QLineEdit>(f, 101)->setText(QStringLiteral("Tarifa 2013"));
        QTest::keyClicks(child<kit::DateField>(f, 102), QStringLiteral("01012013"));
        fill(child<QLineEdit>(f, 103), QStringLiteral("3"));
        kit::GridView* g = f.grid();
        ASSERT_EQ(g->model()->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(cell(g, r, 0).trimmed(), QString::number(r + 1));
            EXPECT_EQ(g->model()->index(r, 1).data(Qt::EditRole).toString(),
                      QStringLiteral("$0.00"));
        }
        EXPECT_FALSE(g->model()->flags(g->model()->index(0, 2)) & Qt::ItemIsEditable);
        // Leaving Renglones again attaches no more rows.
        fill(child<QLineEdit>(f, 103), QStringLiteral("3"));
        EXPECT_EQ(g->model()->rowCount(), 3);

        ASSERT_TRUE(editCell(g, 0, 1, QStringLiteral("0.01")));
        EXPECT_EQ(cell(g, 0, 2).toStdString(), format::TRANSFORM(0, "$999,999,999.99"));
        // After Enter the cursor moves down one row in the same column.
        EXPECT_EQ(g->currentIndex(), g->model()->index(1, 1));
        ASSERT_TRUE(editCell(g, 1, 1, QStringLiteral("5,952.85")));
        EXPECT_EQ(cell(g, 0, 2).toStdString(), format::TRANSFORM(5952.84, "$999,999,999.99"));
        EXPECT_EQ(g->currentIndex(), g->model()->index(2, 1));
        ASSERT_TRUE(editCell(g, 1, 3, QStringLiteral("114.29")));
        ASSERT_TRUE(editCell(g, 1, 4, QStringLiteral("6.40")));
        // Escape drops the edit.
        ASSERT_TRUE(editCell(g, 2, 3, QStringLiteral("99"), Qt::Key_Escape));
        // Escape leaves the cell at zero.
        EXPECT_EQ(cell(g, 2, 3).toStdString(), format::TRANSFORM(0, "$999,999,999.99"));
        child<QPushButton>(f, 51)->click();
        EXPECT_FALSE(f.isVisible());
    };
    d.button(QStringLiteral("nuevo"))->click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{"info:Alta Efectuada"});
    // After the save the browse shows the new table by name.
    ASSERT_EQ(d.grid()->model()->rowCount(), 1);
    EXPECT_EQ(cell(d.grid(), 0, 1), QStringLiteral("Tarifa 2013"));
    const auto rows = t.rowsOf(TableKind::Tarifa, 5);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].first, 0.01);
    EXPECT_DOUBLE_EQ(rows[0].second, 5952.84);
    EXPECT_DOUBLE_EQ(rows[1].first, 5952.85);
    tables::WorkArea& h = t.area("Tablas");
    h.goTop();
    EXPECT_EQ(h.getN("Rengs").value(), 3);
    EXPECT_EQ(h.getD("Vigencia"), editortest::D(2013, 1, 1));
    // The row table is no longer limited once the form is closed.
    tables::WorkArea& r = t.area("Con_Tab");
    EXPECT_EQ(r.keyCount(), 3u);
}

// An adjustment table's rows are numbered from 0, and row r spans r to r + 0.99. Typing 2.5 as row
// 2's lower limit sets row 1's upper limit to 2.49. Filling Renglones twice with 3 still gives
// three rows.
TEST_F(TableEditorsUi, AddingAnAdjustmentTableShowsRowsFromYearZero) {
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Ajuste);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tabla de ajuste"));
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabla de ajuste"));
        fill(child<QLineEdit>(f, 100), QStringLiteral("2"));
        QTest::keyClicks(child<kit::DateField>(f, 102), QStringLiteral("01012013"));
        fill(child<QLineEdit>(f, 103), QStringLiteral("3"));
        fill(child<QLineEdit>(f, 103), QStringLiteral("3"));
        kit::GridView* g = f.grid();
        ASSERT_EQ(g->model()->rowCount(), 3);
        EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(),
                  QString::fromUtf8("Desde años"));
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(cell(g, r, 0).trimmed(), QString::number(r));
            EXPECT_EQ(cell(g, r, 1).toStdString(), format::TRANSFORM(r, "999,999,999.99"));
            EXPECT_EQ(cell(g, r, 2).toStdString(),
                      format::TRANSFORM(r + 0.99, "999,999,999,999.99"));
        }
        ASSERT_TRUE(editCell(g, 0, 3, QStringLiteral("1.0523")));
        EXPECT_EQ(g->currentIndex(), g->model()->index(1, 3));
        ASSERT_TRUE(editCell(g, 2, 1, QStringLiteral("2.5")));
        EXPECT_EQ(cell(g, 1, 2).toStdString(), format::TRANSFORM(2.49, "999,999,999,999.99"));
        child<QPushButton>(f, 51)->click();
    };
    d.button(QStringLiteral("nuevo"))->click();
    const auto rows = t.rowsOf(TableKind::Ajuste, 2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[1].second, 2.49);
    EXPECT_EQ(t.headerCount(TableKind::Ajuste), 1);
}

// Without a Numero the grid still gets its rows, but Aceptar refuses with kIncomplete. No header
// is stored, and no rows are stored under number 0.
TEST_F(TableEditorsUi, AceptarWithoutANumberSavesNothingAndLeavesNoRows) {
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        fill(child<QLineEdit>(f, 103), QStringLiteral("3"));
        EXPECT_EQ(f.grid()->model()->rowCount(), 3);
        child<QPushButton>(f, 51)->click();
        EXPECT_FALSE(f.isVisible());
    };
    d.button(QStringLiteral("nuevo"))->click();
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kIncomplete});
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 0);
    EXPECT_TRUE(t.rowsOf(TableKind::Tarifa, 0).empty());
}

// Number 4 already exists, so leaving Renglones raises kExists and table 4's two stored rows stay
// as they were. In the first form Aceptar (child 51) raises kExists a second time. In the second
// form Cancelar (child 52) adds nothing to the first message.
TEST_F(TableEditorsUi, AnExistingNumberShowsMessage7AndCancelarKeepsItsRows) {
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}, {100.01, 200, 5}});
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    int form = 0;
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        fill(child<QLineEdit>(f, 100), QStringLiteral("4"));
        fill(child<QLineEdit>(f, 103), QStringLiteral("3"));
        EXPECT_EQ(texts(t.ui), std::vector<std::string>{kExists});
        EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 4).size(), 2u);
        child<QPushButton>(f, form == 0 ? 51 : 52)->click();
    };
    d.button(QStringLiteral("nuevo"))->click();
    EXPECT_EQ(texts(t.ui), (std::vector<std::string>{kExists, kExists}));
    t.ui.calls.clear();
    form = 1;
    d.button(QStringLiteral("nuevo"))->click();
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kExists});
    EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 4).size(), 2u);
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 1);
}

// Rows are stored as soon as Renglones is left: table 8 has two rows at once. Changing Numero to 9
// removes them. reject() then leaves no rows for 9 and no message.
TEST_F(TableEditorsUi, ChangingTheNumberOrEscapingLeavesNoStrayRows) {
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        fill(child<QLineEdit>(f, 100), QStringLiteral("8"));
        fill(child<QLineEdit>(f, 103), QStringLiteral("2"));
        EXPECT_EQ(t.rowsOf(TableKind::Tarifa, 8).size(), 2u);
        fill(child<QLineEdit>(f, 100), QStringLiteral("9"));
        EXPECT_TRUE(t.rowsOf(TableKind::Tarifa, 8).empty());
        fill(child<QLineEdit>(f, 103), QStringLiteral("2"));
        EXPECT_EQ(f.grid()->model()->rowCount(), 2);
        f.reject(); // Escape or the close box
    };
    d.button(QStringLiteral("nuevo"))->click();
    EXPECT_TRUE(t.rowsOf(TableKind::Tarifa, 9).empty());
    EXPECT_TRUE(t.ui.calls.empty());
}

// While editing, Numero and Renglones are disabled and the header record stays locked. Cancelar
// drops the new name and date and releases the lock. A cell edit, though, is stored as soon as it
// is made, so 777 in the last row's Cuota remains.
TEST_F(TableEditorsUi, CancelarOnAnEditKeepsStoredCellsAndDropsTheHeaderChanges) {
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}, {100.01, 200, 5}});
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        EXPECT_FALSE(child<QLineEdit>(f, 100)->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(f, 103)->isEnabled());
        EXPECT_TRUE(child<QPushButton>(f, 53)->isEnabled());
        EXPECT_EQ(child<QLineEdit>(f, 101)->text(), QStringLiteral("Cuatro"));
        // The header stays locked while the form is open.
        tables::WorkArea& h = t.area("Tablas");
        EXPECT_TRUE(h.locked(h.recno()));
        child<QLineEdit>(f, 101)->setText(QStringLiteral("Cambiada"));
        QTest::keyClicks(child<kit::DateField>(f, 102), QStringLiteral("05052020"));
        ASSERT_EQ(f.grid()->model()->rowCount(), 2);
        ASSERT_TRUE(editCell(f.grid(), 1, 3, QStringLiteral("777")));
        child<QPushButton>(f, 52)->click();
    };
    d.grid()->setCurrentIndex(d.grid()->model()->index(0, 0));
    emit d.grid()->rowActivated(0); // a double click on the browse
    tables::WorkArea& h = t.area("Tablas");
    h.goTop();
    EXPECT_EQ(reference::loadHeader(h).Nombre, "Cuatro");
    EXPECT_EQ(h.getD("Vigencia"), editortest::D(2012, 1, 1));
    EXPECT_FALSE(h.locked(h.recno()));
    tables::WorkArea& r = t.area("Con_Tab");
    r.goBottom();
    EXPECT_EQ(r.getN("Cuota").value(), 777);
    EXPECT_TRUE(t.ui.calls.empty());
}

// The first question is answered No: the form closes and the table stays. The second is answered
// Yes: the header, its rows and the browse row are all gone. A third Editar on the empty browse
// asks nothing, so only two calls are recorded.
TEST_F(TableEditorsUi, BorrarAnsweredNoClosesAndKeepsTheTable) {
    t.addTable(TableKind::Ajuste, 4, "Cuatro", {{0, 0.99, 1}});
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Ajuste);
    t.ui.answers = {false, true};
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        child<QPushButton>(f, 53)->click();
        EXPECT_FALSE(f.isVisible());
    };
    d.button(QStringLiteral("editar"))->click();
    EXPECT_EQ(t.headerCount(TableKind::Ajuste), 1);
    EXPECT_EQ(t.rowsOf(TableKind::Ajuste, 4).size(), 1u);
    d.button(QStringLiteral("editar"))->click();
    EXPECT_EQ(t.headerCount(TableKind::Ajuste), 0);
    EXPECT_TRUE(t.rowsOf(TableKind::Ajuste, 4).empty());
    EXPECT_EQ(d.grid()->model()->rowCount(), 0);
    // Editar with no table does nothing.
    d.button(QStringLiteral("editar"))->click();
    EXPECT_EQ(t.ui.calls.size(), 2u);
}

// Other opens Tablas separately and locks its first record. Editar then shows kInUse and never
// runs the form.
TEST_F(TableEditorsUi, ATableHeldElsewhereIsNotOpenedForEditing) {
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}});
    EditorTables::Other other(t.folder, "Tablas");
    other.area("Tablas").goTop();
    ASSERT_TRUE(other.area("Tablas").lock());
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    bool ran = false;
    d.runForm = [&](TableFormDialog&) { ran = true; };
    d.button(QStringLiteral("editar"))->click();
    EXPECT_FALSE(ran);
    EXPECT_EQ(texts(t.ui), std::vector<std::string>{kInUse});
}

// Fin moves the cursor to row 4 with Tablas on number 5, and Inicio moves back to row 0. Clicking
// header 0 while its mark is 2 sets it to 1, clears column 1's mark, and orders Tablas by numero.
TEST_F(TableEditorsUi, InicioFinAndTheHeaderMark) {
    for (int n = 1; n <= 5; ++n) t.addTable(TableKind::Tarifa, n, "T" + std::to_string(n), {});
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    d.show();
    d.button(QStringLiteral("fin"))->click();
    EXPECT_EQ(d.grid()->currentIndex().row(), 4);
    EXPECT_EQ(t.area("Tablas").getN("Numero").value(), 5);
    d.button(QStringLiteral("inicio"))->click();
    EXPECT_EQ(d.grid()->currentIndex().row(), 0);
    d.model()->setHeaderBitmap(0, 2);
    emit d.grid()->headerClicked(0);
    EXPECT_EQ(d.model()->headerBitmap(0), 1);
    EXPECT_EQ(d.model()->headerBitmap(1), 0);
    EXPECT_EQ(format::LOWER(t.area("Tablas").orderName()), "numero");
    d.button(QStringLiteral("salir"))->click();
    EXPECT_FALSE(d.isVisible());
}

// Ninety tables fill more than one page. The listing hook writes a real PDF, which pdftotext turns
// into text split at form feeds. The title and the header line must be on page 1, the header line
// repeated on page 2, and the last table on the last page.
TEST_F(TableEditorsUi, AListingOfTwoPagesAndTheSpreadsheet) {
    for (int n = 1; n <= 90; ++n)
        t.addTable(TableKind::Tarifa, n, "Tabla numero " + std::to_string(n), {});
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    const std::filesystem::path pdf = t.folder / "listado.pdf";
    d.showListing = [&](QWidget*, tables::WorkArea& table, const std::string& header,
                        const std::string& title, const std::vector<kit::ListingColumn>& cols) {
        EXPECT_EQ(title, "Listado de tablas de ISR");
        EXPECT_EQ(header, "JUAN PÉREZ NOTARIO");
        EXPECT_TRUE(kit::writeTableListingPdf(pdf, table, header, title, cols));
    };
    d.button(QStringLiteral("imprimir"))->click();
    // After the listing the grid stands on the last table.
    EXPECT_EQ(d.grid()->currentIndex().row(), 89);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = uitest::run("pdftotext -layout " + pdf.string() + " -");
    std::vector<std::string> pages;
    std::size_t start = 0;
    // The text after the final form feed is not kept as a page.
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(pages[0].find("Listado de tablas de ISR"), std::string::npos);
    EXPECT_NE(pages[0].find("Numero"), std::string::npos);
    EXPECT_NE(pages[0].find("Tabla numero 1\n"), std::string::npos);
    // Text extraction does not keep the blanks of a proportional font: squeezed.
    auto squeezed = [](const std::string& page) {
        std::string out;
        for (char c : page)
            if (c != ' ' || (out.empty() || out.back() != ' ')) out.push_back(c);
        return out;
    };
    EXPECT_NE(squeezed(pages[0]).find("Página: 1\n"), std::string::npos);
    EXPECT_NE(pages[1].find("JUAN PÉREZ NOTARIO"), std::string::npos);
    EXPECT_NE(squeezed(pages[1]).find("Página: 2\n"), std::string::npos);
    EXPECT_NE(pages.back().find("Tabla numero 90"), std::string::npos);

    QString written;
    d.openSpreadsheet = [&](const QUrl& url) {
        written = url.toLocalFile();
        // Returning false means no spreadsheet is opened. One message is expected, and its text
        // names the written file.
        return false;
    };
    t.ui.calls.clear();
    d.button(QStringLiteral("aexcel"))->click();
    ASSERT_FALSE(written.isEmpty());
    ASSERT_EQ(t.ui.calls.size(), 1u);
    EXPECT_NE(t.ui.calls[0].text.find(written.toStdString()), std::string::npos);
    const std::string cells = uitest::run(
        "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
        "print(ws.max_row, ws['A1'].value, ws['B1'].value, ws['A2'].value, ws['B91'].value)\" " +
        written.toStdString());
    // 91 rows: the heading row ("#", "Nombre") plus 90 tables, with table 1 first and table 90 in
    // B91.
    EXPECT_EQ(cells, "91 # Nombre 1 Tabla numero 90\n");
    QFile::remove(written);
}

// A real QtPrompter makes the delete question a QMessageBox. The zero-delay timer fires inside
// that box's loop: it reads the text and the default button, then clicks No, so the table must
// remain.
TEST_F(TableEditorsUi, TheDeleteQuestionHasNoPreselected) {
    t.addTable(TableKind::Tarifa, 4, "Cuatro", {{0.01, 100, 0}});
    kit::QtPrompter qt;
    reference::EditorEnv env{t.db, qt, t.env.retry};
    TableBrowseDialog d(nullptr, env, st, TableKind::Tarifa);
    QString asked;
    bool noIsDefault = false;
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            asked = box->text();
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            box->button(QMessageBox::No)->click();
        });
        child<QPushButton>(f, 53)->click();
    };
    d.button(QStringLiteral("editar"))->click();
    EXPECT_EQ(asked, QString::fromUtf8("¿Desea borrar el registro?"));
    EXPECT_TRUE(noIsDefault);
    EXPECT_EQ(t.headerCount(TableKind::Tarifa), 1);
}

// Each ribbon command runs its browse modally. The timer reads the title and the row count of grid
// c101, then closes with salir. Only an adjustment table exists, so the tariff browse shows 0 rows
// and the adjustment browse 1.
TEST_F(TableEditorsUi, TheRibbonCommandsOpenTheBrowses) {
    t.addTable(TableKind::Ajuste, 3, "Tres", {});
    for (const bool tariff : {true, false}) {
        SCOPED_TRACE(tariff);
        QString title;
        int rows = -1;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            title = d->windowTitle();
            rows = d->findChild<kit::GridView*>(QStringLiteral("c101"))->model()->rowCount();
            d->findChild<QToolButton*>(QStringLiteral("salir"))->click();
        });
        if (tariff)
            reference::ui::BUSCAART154(nullptr, t.db, st, t.ui);
        else
            reference::ui::BUSCATCONGRES(nullptr, t.db, st, t.ui);
        EXPECT_EQ(title,
                  tariff ? QStringLiteral("Tablas Art. 154") : QStringLiteral("Tabla de ajuste"));
        EXPECT_EQ(rows, tariff ? 0 : 1);
    }
}

// Enter on Numero moves focus away. Enter on Renglones runs its check and attaches two rows.
// Cancelar then leaves no rows for table 6 and shows no message.
TEST_F(TableEditorsUi, EnterInAFieldMovesOnAndRunsItsValidation) {
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Ajuste);
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        auto* numero = child<QLineEdit>(f, 100);
        auto* renglones = child<QLineEdit>(f, 103);
        numero->setFocus();
        numero->setText(QStringLiteral("6"));
        uitest::key(numero, Qt::Key_Return);
        EXPECT_FALSE(numero->hasFocus());
        renglones->setFocus();
        ASSERT_TRUE(renglones->hasFocus());
        renglones->setText(QStringLiteral("2"));
        uitest::key(renglones, Qt::Key_Return);
        EXPECT_EQ(f.grid()->model()->rowCount(), 2);
        child<QPushButton>(f, 52)->click();
    };
    d.button(QStringLiteral("nuevo"))->click();
    EXPECT_TRUE(t.rowsOf(TableKind::Ajuste, 6).empty());
    EXPECT_TRUE(t.ui.calls.empty());
}
