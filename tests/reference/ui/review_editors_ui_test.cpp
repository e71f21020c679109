// Second look at the editors' screens: what a cell's edit picture lets the user type,
// the brushes of the tab pages and where the surcharge-rate editor opens.
#include "../editorfixture.h"
#include "uihelpers.h"

#include "platform/kit/base/gradient.h"
#include "platform/kit/fields/datefield.h"
#include "reference/ui/indiceseditordialog.h"
#include "reference/ui/tablebrowsedialog.h"
#include "reference/ui/tableformdialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using editortest::EditorTables;
using reference::EditMode;
using reference::TableKind;
using reference::ui::IndicesEditorDialog;
using reference::ui::TableBrowseDialog;
using reference::ui::TableFormDialog;

namespace {

// Finds a control by object name "c" plus id, or null.
template <class T> T* child(QWidget& w, int id) {
    return w.findChild<T*>(QStringLiteral("c%1").arg(id));
}

class ReviewEditorsUi : public ::testing::Test {
public:
    EditorTables t;
    shell::ProgramState st;
    ReviewEditorsUi() { st.programFolder = t.folder; }

    // Reads a stored TIndices value by its four-digit year key. It answers -1 when the year is
    // missing.
    double field(int anio, const std::string& name) {
        tables::WorkArea& a = t.area("TIndices");
        a.setOrder("Anio");
        return a.seek(format::STRZERO(anio, 4)) ? a.getN(name).value() : -1;
    }
};

// Types into a cell as a user does, key by key, and ends the edit with Enter; answers
// the text the editor held.
QString typeIntoCell(kit::GridView* grid, int row, int column, const QString& text) {
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
    // Answers a marker text instead of asserting, so a missing editor shows up as a failed
    // comparison.
    if (!editor) return QStringLiteral("<no editor>");
    // Everything is selected first so the typed keys replace the shown value instead of being
    // inserted into it.
    editor->selectAll();
    uitest::type(editor, text);
    // The text is read before Enter, since Enter closes the editor.
    const QString held = editor->text();
    uitest::key(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return held;
}

// The segments of the brush a widget itself is painted with (not its children's).
const std::vector<kit::GradientSegment>* ownBrush(QWidget* w) {
    // Only direct children count, so the gradient of a nested page is not taken for the widget's
    // own brush.
    const auto* g = w->findChild<kit::GradientBackground*>(QString(), Qt::FindDirectChildrenOnly);
    return g ? &g->segments() : nullptr;
}

// The description is parsed with the same parser, and each segment's top and bottom colours are
// compared. The counts must match first.
void expectBrush(QWidget* w, const std::string& description) {
    const auto* segments = ownBrush(w);
    ASSERT_NE(segments, nullptr);
    const auto expected = kit::parseGradient(description);
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(segments->size(), expected->size());
    for (std::size_t i = 0; i < expected->size(); ++i) {
        EXPECT_EQ((*segments)[i].top, (*expected)[i].top);
        EXPECT_EQ((*segments)[i].bottom, (*expected)[i].bottom);
    }
}

} // namespace

// Each case types key by key into the form's grid and compares what the editor kept. For example,
// "0.015" keeps "0.01" because the third decimal is refused, and "12345678901" in Cuota keeps its
// first nine digits.
TEST_F(ReviewEditorsUi, ACellTakesOnlyTheDigitsOfItsEditPicture) {
    TableBrowseDialog d(nullptr, t.env, st, TableKind::Tarifa);
    d.runForm = [&](TableFormDialog& f) {
        f.show();
        uitest::fill(child<QLineEdit>(f, 100), QStringLiteral("5"));
        QTest::keyClicks(child<kit::DateField>(f, 102), QStringLiteral("01012013"));
        uitest::fill(child<QLineEdit>(f, 103), QStringLiteral("2"));
        kit::GridView* g = f.grid();
        ASSERT_EQ(g->model()->rowCount(), 2);
        struct Case {
            int row, column;
            const char* typed;
            const char* held; // what "$999,999,999.99", "999,999,999.99", "999.99%" take
        };
        for (const Case c : {Case{0, 1, "0.015", "0.01"}, Case{1, 1, "5952.857", "5952.85"},
                             Case{0, 3, "12345678901", "123456789"}, Case{0, 4, "1.925", "1.92"},
                             Case{1, 4, "1234", "123"}}) {
            SCOPED_TRACE(c.typed);
            EXPECT_EQ(typeIntoCell(g, c.row, c.column, QString::fromUtf8(c.typed)),
                      QString::fromUtf8(c.held));
        }
        child<QPushButton>(f, 51)->click();
    };
    d.button(QStringLiteral("nuevo"))->click();
    const auto rows = t.rowsOf(TableKind::Tarifa, 5);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].first, 0.01);
    // The upper limit set from the lower limit is the value as the picture took it.
    EXPECT_DOUBLE_EQ(rows[0].second, 5952.84);
    EXPECT_DOUBLE_EQ(rows[1].first, 5952.85);
    tables::WorkArea& r = t.area("Con_Tab");
    r.goTop();
    EXPECT_DOUBLE_EQ(r.getN("POrc").value(), 1.92);
    EXPECT_DOUBLE_EQ(r.getN("Cuota").value(), 123456789);
}

// A rate keeps three decimals: "1.1305" holds 1.130 and stores 1.13. The INPC refuses a sixth
// whole digit, so "123456.5" holds 12345.5. Its decimals stop at twelve, and 103.551 is what gets
// stored.
TEST_F(ReviewEditorsUi, RatesTakeThreeDecimalsAndTheInpcFiveWholeDigits) {
    t.addYear(2011);
    {
        IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Rates);
        d.show();
        EXPECT_EQ(typeIntoCell(d.grid(), 0, 1, QStringLiteral("1.1305")), QStringLiteral("1.130"));
        EXPECT_DOUBLE_EQ(field(2011, "EneInt"), 1.13);
    }
    {
        IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Inpc);
        d.show();
        EXPECT_EQ(typeIntoCell(d.grid(), 0, 3, QStringLiteral("123456.5")),
                  QStringLiteral("12345.5"));
        EXPECT_DOUBLE_EQ(field(2011, "Marzo"), 12345.5);
        EXPECT_EQ(typeIntoCell(d.grid(), 0, 4, QStringLiteral("103.5510000000001")),
                  QStringLiteral("103.551000000000"));
        EXPECT_DOUBLE_EQ(field(2011, "Abril"), 103.551);
    }
}

// Both the table form and the INPC editor paint themselves with WBGRADDLG and their first tab page
// with WBGRADFOL.
TEST_F(ReviewEditorsUi, TabPagesStandOnTheFolderBrush) {
    t.addYear(2011);
    TableFormDialog f(nullptr, t.env, st, TableKind::Ajuste, EditMode::Alta);
    ASSERT_TRUE(f.ready());
    expectBrush(&f, st.WBGRADDLG);
    expectBrush(child<QTabWidget>(f, 110)->widget(0), st.WBGRADFOL);

    IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Inpc);
    expectBrush(&d, st.WBGRADDLG);
    expectBrush(child<QTabWidget>(d, 110)->widget(0), st.WBGRADFOL);
}

// TIndices is left positioned on 2011 before the editor opens. The rates editor opens on that
// record, row 1 of 2010, 2011, 2012.
TEST_F(ReviewEditorsUi, TheSurchargeEditorOpensWhereTheTableStands) {
    for (const int year : {2012, 2010, 2011}) t.addYear(year);
    tables::WorkArea& a = t.area("TIndices");
    a.setOrder("Anio");
    ASSERT_TRUE(a.seek(format::STRZERO(2011, 4)));
    IndicesEditorDialog d(nullptr, t.env, st, IndicesEditorDialog::Values::Rates);
    EXPECT_EQ(d.grid()->currentIndex().row(), 1);
    EXPECT_EQ(uitest::cell(d.grid(), 1, 0), QStringLiteral("2011"));
}
