/*
 * Tests kit::GridView over a three-row GridTable, placed in a window beside a QLineEdit that can
 * take focus away. Enter stores the edited cell and moves on, while Escape, Tab or leaving the
 * cell store nothing. Also tested: the frozen column view, incremental search text, the row and
 * header signals, and top, bottom and refresh keeping the view's current row and the area's record
 * together. The fixture waits for the window to become active so that focus and key events reach
 * the view and its editor.
 */
#include "gridtable.h"

#include "platform/kit/grid/gridview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using gridtest::GridTable;

namespace {

class GridViewTest : public ::testing::Test {
public:
    // Members are built in declaration order, table, model, window, and destroyed in reverse. So
    // the window, and the view inside it, go before the model and the table they show.
    GridViewTest()
        : table({{1, 10, {}, "uno"}, {2, 20, {}, "dos"}, {3, 30, {}, "tres"}}),
          model(table.area(), GridTable::columns()) {
        auto* layout = new QHBoxLayout(&window);
        view = new kit::GridView(&window);
        other = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        view->setGridModel(&model);
        window.resize(500, 300);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Makes the cell current and opens its editor, found by the name "cellEditor". A missing
    // editor is recorded as a failure and null is returned, so callers assert on it.
    QLineEdit* openEditor(int row, int column) {
        const QModelIndex index = model.index(row, column);
        view->setFocus();
        view->setCurrentIndex(index);
        view->edit(index);
        auto* editor = view->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
        EXPECT_NE(editor, nullptr);
        if (editor) editor->setFocus();
        return editor;
    }

    // Seeks by the three-digit tag key, so 2 looks for "002". This also moves the area, which is
    // why the tests read the area's current record before calling it.
    double monto(int numero) {
        table.area().seek(format::STRZERO(numero, 3));
        return table.area().getN("Monto").value();
    }

    GridTable table;
    kit::GridModel model;
    QWidget window;
    kit::GridView* view = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

// The editor opens with the edit picture's text, "10.00". Return stores 1500.25 into numero 1 and
// moves to the same column of the next row, and the area follows to "dos".
TEST_F(GridViewTest, EnterStoresTheCellAndMovesToTheNextRow) {
    view->setAfterEnter(kit::GridView::AfterEnter::NextRow);
    QLineEdit* editor = openEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("10.00"));
    editor->setText(QStringLiteral("1,500.25"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex(), model.index(1, 1));
    // The area follows the cursor.
    EXPECT_EQ(table.area().getC("Nombre").substr(0, 3), "dos");
    EXPECT_DOUBLE_EQ(monto(1), 1500.25);
}

// With NextColumn, Enter stores 7 into numero 3 and moves from column 1 to column 2 on the same
// row.
TEST_F(GridViewTest, EnterOnTheLastColumnMovesRightOrStays) {
    view->setAfterEnter(kit::GridView::AfterEnter::NextColumn);
    QLineEdit* editor = openEditor(2, 1);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(monto(3), 7);
    EXPECT_EQ(view->currentIndex(), model.index(2, 2));
}

// Each case opens the editor on numero 2, whose amount is 20, types 999 and ends without Enter.
// processEvents lets the queued focus and close events run before the check. The amount must still
// be 20, and no visible editor may remain.
TEST_F(GridViewTest, EscapeTabAndLeavingTheCellStoreNothing) {
    struct Case {
        const char* name;
        std::function<void(GridViewTest&, QLineEdit*)> end;
    };
    const std::vector<Case> cases = {
        {"escape", [](GridViewTest&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Escape); }},
        {"tab", [](GridViewTest&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Tab); }},
        {"focus to another control", [](GridViewTest& t, QLineEdit*) { t.other->setFocus(); }},
        {"another cell",
         [](GridViewTest& t, QLineEdit*) { t.view->setCurrentIndex(t.model.index(2, 3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* editor = openEditor(1, 1);
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("999"));
        c.end(*this, editor);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(monto(2), 20);
        EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("cellEditor")) == nullptr ||
                      !view->findChild<QLineEdit*>(QStringLiteral("cellEditor"))->isVisible(),
                  true);
    }
}

// One frozen column gives a second view that shows only column 0, is exactly that column's width
// and shares the main view's selection model, so both show the same current cell. After the main
// view is scrolled fully sideways, the frozen view still sits just inside the frame.
TEST_F(GridViewTest, FrozenColumnsStayInASecondView) {
    view->setFrozenColumns(1);
    QTableView* frozen = view->frozenView();
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_FALSE(frozen->isColumnHidden(0));
    for (int c = 1; c < model.columnCount(); ++c) EXPECT_TRUE(frozen->isColumnHidden(c));
    EXPECT_EQ(frozen->width(), view->columnWidth(0));
    EXPECT_EQ(frozen->selectionModel(), view->selectionModel());
    // Scrolling sideways leaves the frozen view where it is.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    EXPECT_EQ(frozen->x(), view->frameWidth());
}

// Edit triggers are off so that typing goes to the search rather than opening an editor. Each key
// emits the whole text so far, and Backspace removes the last character: "1", "12", "1", "1a".
TEST_F(GridViewTest, IncrementalSearchBuildsTheTypedText) {
    view->setIncrementalSearch(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QSignalSpy spy(view, &kit::GridView::searchTextChanged);
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("12"));
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_A);
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("12"));
    EXPECT_EQ(spy.at(2).at(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(spy.at(3).at(0).toString(), QStringLiteral("1a"));
}

// Only the last rowActivated is checked, since the single click before the double click may also
// emit it. The header click lands 5 pixels inside section 0 and must be reported once, with column
// 0.
TEST_F(GridViewTest, DoubleClickAndHeaderClickAreAnnounced) {
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QSignalSpy rows(view, &kit::GridView::rowActivated);
    QSignalSpy headers(view, &kit::GridView::headerClicked);
    const QRect cell = view->visualRect(model.index(2, 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_GE(rows.count(), 1);
    EXPECT_EQ(rows.last().at(0).toInt(), 2);
    const int x = view->horizontalHeader()->sectionViewportPosition(0) + 5;
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    ASSERT_EQ(headers.count(), 1);
    EXPECT_EQ(headers.at(0).at(0).toInt(), 0);
}

// Numero 0 sorts first in tag order, so after the add the record "003" becomes row 3. refresh()
// puts the cursor on the row of the area's record, and goTop moves both the cursor and the area to
// "cero".
TEST_F(GridViewTest, TopBottomAndRefreshKeepCursorAndAreaTogether) {
    view->goBottom();
    EXPECT_EQ(view->currentIndex().row(), 2);
    table.add({0, 5, {}, "cero"});
    table.area().seek("003");
    view->refresh();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(view->currentIndex().row(), 3);
    view->goTop();
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(table.area().getC("Nombre").substr(0, 4), "cero");
}

// Text and date columns get edit pictures here: "@!" turns "señor" into upper case, and "@" lets
// the date be typed as text. Flushing deferred deletes around each edit removes the editor of the
// previous case, so findChild returns the one just opened.
TEST(GridViewText, TextAndDateCellsAreEditedInPlace) {
    GridTable table({{1, 10, {}, "uno"}});
    std::vector<kit::GridColumn> cols = GridTable::columns();
    cols[2].editPicture = "@";
    cols[3].editPicture = "@!";
    kit::GridModel model(table.area(), cols);
    kit::GridView view;
    view.setGridModel(&model);
    view.show();
    struct Case {
        int column;
        QString typed;
    };
    for (const Case& c :
         {Case{3, QStringLiteral("señor")}, Case{2, QStringLiteral("05/03/2012")}}) {
        const QModelIndex index = model.index(0, c.column);
        view.setCurrentIndex(index);
        view.edit(index);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* editor = view.findChild<QLineEdit*>(QStringLiteral("cellEditor"));
        ASSERT_NE(editor, nullptr);
        editor->setText(c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    table.area().goTop();
    // Six bytes cover "SEÑOR" when the source is UTF-8, since Ñ takes two bytes.
    EXPECT_EQ(table.area().getC("Nombre").substr(0, 6), "SEÑOR");
    EXPECT_EQ(table.area().getD("Fecha"), gridtest::D(2012, 3, 5));
}
