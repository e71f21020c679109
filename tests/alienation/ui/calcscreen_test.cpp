// The calculation screens driven as a clerk types a sale: every field typed and left,
// the sellers typed into the grid, "  Calcular" pressed; then the rows of AuxVen and the
// lines of the report shown. The figures are those worked by hand in
// calculation_test.cpp over the same fixture tables.
#include "screen_fixture.h"

#include "alienation/screens.h"
#include "shell/state/programstate.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace alienation;
using namespace alienation::uitest;

namespace {

class CalcScreenUi : public ScreenUi {
protected:
    // The sellers' page: the count, then each seller's share and name with Enter.
    void sellers(std::initializer_list<std::pair<const char*, const char*>> rows) {
        tab(PageKind::Vendedores);
        QWidget* p = page(PageKind::Vendedores);
        type(at(p, 100), QString::number(rows.size()));
        int r = 0;
        for (const auto& [share, nombre] : rows) {
            cell(screen->sellersGrid(), r, 1, QString::fromLatin1(share));
            cell(screen->sellersGrid(), r, 2, QString::fromLatin1(nombre));
            ++r;
        }
    }
    void calcular() { click(at<QPushButton>(page(PageKind::Vendedores), 52)); }
};

TEST_F(CalcScreenUi, LandOnlyTypedAndCalculated) {
    open({CaseKind::SoloTerreno, false});
    QWidget* g = page(PageKind::Generales);
    typeDate(at(g, 100), 2001, 3, 16);
    type(at(g, 101), QStringLiteral("1000000"));
    typeDate(at(g, 102), 2011, 3, 15);
    type(at(g, 103), QStringLiteral("3000000"));
    EXPECT_EQ(shown(at(g, 101)), QStringLiteral("$1,000,000.00"));
    sellers({{"60", "ANA"}, {"40", "BETO"}});
    EXPECT_EQ(name("AuxVen", 2), "BETO");
    calcular();

    CalcState& s = screen->state();
    EXPECT_TRUE(s.WLYACALCULADO);
    EXPECT_EQ(s.WM_DFECPAG, D(2011, 3, 15)); // copied from the sale date
    EXPECT_MONEY(field(1, "FPagoPro"), 175284.00);
    EXPECT_MONEY(field(2, "FPagoPro"), 112904.01);
    EXPECT_MONEY(field(1, "A154B"), 45714.00);
    const std::vector<std::string> lines = reportShown();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(hasLine(lines, "1,476,200.00")) << "updated cost";
    EXPECT_TRUE(hasLine(lines, "175,284.00"));
    // The acquirers come next.
    EXPECT_EQ(screen->folder()->currentIndex(), screen->pageIndex(PageKind::Adquirientes));
}

TEST_F(CalcScreenUi, CombinedWithDeductionsTypedOnEveryPage) {
    open({CaseKind::TerrConstMisma, true});
    QWidget* g = page(PageKind::Generales);
    click(at<QRadioButton>(g, 152)); // foreign, 30 % of the gain
    typeDate(at(g, 100), 2001, 3, 15);
    type(at(g, 101), QStringLiteral("500000"));
    type(at(g, 102), QStringLiteral("1000000"));
    typeDate(at(g, 103), 2011, 3, 15);
    type(at(g, 104), QStringLiteral("4000000"));

    tab(PageKind::DeduccionesTerreno);
    QWidget* t = page(PageKind::DeduccionesTerreno);
    typeDate(at(t, 100), 2001, 3, 15);
    type(at(t, 101), QStringLiteral("10000"));
    tab(PageKind::DeduccionesConstruccion);
    QWidget* c = page(PageKind::DeduccionesConstruccion);
    typeDate(at(c, 120), 2006, 3, 15);
    type(at(c, 121), QStringLiteral("100000"));
    // The deductions' dates are checked against the acquisition and the sale: the other
    // entries keep today's date, 15/03/2011, and 0.
    sellers({{"60", "ANA"}, {"40", "BETO"}});
    calcular();

    CalcState& s = screen->state();
    EXPECT_MONEY(s.WM_NCAGNAT, 15000);
    EXPECT_MONEY(s.WM_NCAMEJC[0], 106250);
    EXPECT_MONEY(s.WM_NDEDACT_1559, 1921250);
    EXPECT_MONEY(field(1, "FPagoPro"), 374175);
    EXPECT_MONEY(field(2, "FPagoPro"), 249450);
    EXPECT_EQ(count("stop"), 0);
    EXPECT_TRUE(hasLine(reportShown(), "1,921,250.00"));
}

TEST_F(CalcScreenUi, DifferentDatesWithoutDeductions) {
    open({CaseKind::TerrConst, false});
    QWidget* g = page(PageKind::Generales);
    typeDate(at(g, 100), 1999, 3, 15);
    type(at(g, 101), QStringLiteral("400000"));
    typeDate(at(g, 102), 2006, 3, 15);
    type(at(g, 103), QStringLiteral("1000000"));
    typeDate(at(g, 104), 2011, 3, 15);
    type(at(g, 105), QStringLiteral("1000000"));
    type(at(g, 106), QStringLiteral("2000000"));
    sellers({{"60", "ANA"}, {"40", "BETO"}});
    calcular();
    EXPECT_MONEY(field(1, "FPagoPro"), 165977.17);
    EXPECT_MONEY(field(2, "FPagoPro"), 96852.65);
    EXPECT_TRUE(hasLine(reportShown(), "165,977.17"));
}

// Construction only, a dwelling above the exemption: the notice of the UDI field, then
// the calculation on the excess (factor 0.25).
TEST_F(CalcScreenUi, ConstructionOnlyDwellingThroughTheUdiField) {
    open({CaseKind::SoloConstruccion, false});
    QWidget* g = page(PageKind::Generales);
    typeDate(at(g, 100), 2001, 6, 15);
    type(at(g, 101), QStringLiteral("1000000.01"));
    typeDate(at(g, 102), 2011, 3, 15);
    type(at(g, 103), QStringLiteral("9000000"));
    click(at<QCheckBox>(g, 153));
    EXPECT_EQ(QApplication::focusWidget(), at(g, 155));
    click(at<QCheckBox>(g, 155));
    EXPECT_EQ(QApplication::focusWidget(), at(g, 154));
    ModalScript script;
    QString notice;
    script.then(QStringLiteral("Udis_Aviso"), [&](QWidget* d) {
        notice = at<QLabel>(d, 103)->text();
        click(at<QAbstractButton>(d, 51));
    });
    script.start();
    type(at(g, 154), QStringLiteral("4.5"));
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Los valores de Adquisicion")));
    EXPECT_TRUE(screen->isVisible()); // construction only: the screen stays

    sellers({{"50", "ANA"}, {"50", "BETO"}});
    calcular();
    EXPECT_MONEY(field(1, "FPagoPro"), 198089.01);
    EXPECT_MONEY(field(2, "ContraPre"), 4500000);
    // The amounts typed now show the excess part, and the dwelling box is closed.
    EXPECT_EQ(shown(at(g, 101)), QStringLiteral("$250,000.00"));
    for (int id : {153, 154, 155}) EXPECT_FALSE(at(g, id)->isEnabled()) << id;
}

// ---- Edge cases of the pages ----

TEST_F(CalcScreenUi, NewScreenShowsTheInitialValues) {
    open({CaseKind::TerrConstMisma8020, false});
    QWidget* g = page(PageKind::Generales);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Terreno y construccion 80-20 sin deducciones"));
    EXPECT_EQ(screen->pageCount(), 5);
    EXPECT_TRUE(at<QRadioButton>(g, 150)->isChecked());
    EXPECT_EQ(shown(at(g, 101)), QStringLiteral("$0.00"));
    EXPECT_EQ(shown(at(g, 154)), QStringLiteral("1.00000"));
    EXPECT_FALSE(at(g, 154)->isEnabled());
    EXPECT_FALSE(at<QCheckBox>(g, 153)->isChecked());
    EXPECT_TRUE(at<QLineEdit>(g, 200)->text().isEmpty());
    QWidget* e = page(PageKind::Estado);
    EXPECT_EQ(at<QComboBox>(e, 100)->currentText(), QStringLiteral("Aguascalientes"));
    EXPECT_TRUE(at<QRadioButton>(e, 101)->isChecked());
    for (int id = 104; id <= 107; ++id) EXPECT_FALSE(at(e, id)->isEnabled()) << id;
    EXPECT_EQ(name("AuxVen", 1), "");
    EXPECT_EQ(db.area("AuxVen").recCount(), 1u);
    EXPECT_EQ(db.area("AuxAdq").recCount(), 1u);
}

// The dwelling box over the seller type and its own two boxes, as a user clicks it.
TEST_F(CalcScreenUi, DwellingBoxEnablingAndFocusOrder) {
    open({CaseKind::SoloConstruccion, false});
    QWidget* g = page(PageKind::Generales);
    auto* casa = at<QCheckBox>(g, 153);
    auto* exent = at<QCheckBox>(g, 155);
    click(at<QRadioButton>(g, 151));
    EXPECT_FALSE(casa->isEnabled()); // a foreign seller has no dwelling claim
    click(at<QRadioButton>(g, 150));
    EXPECT_TRUE(casa->isEnabled());
    EXPECT_FALSE(exent->isEnabled());
    click(casa);
    EXPECT_TRUE(exent->isEnabled());
    for (int id : {150, 151, 152}) EXPECT_FALSE(at(g, id)->isEnabled()) << id;
    click(exent);
    EXPECT_TRUE(at(g, 154)->isEnabled());
    // Tab order of the box: 153, 155, 154. Every leave of the UDI field shows the
    // dwelling notice: once going back to 153, once more when 153 is clicked.
    ModalScript script;
    auto accept = [](QWidget* d) { click(at<QAbstractButton>(d, 51)); };
    script.then(QStringLiteral("Udis_Aviso"), accept).then(QStringLiteral("Udis_Aviso"), accept);
    script.start();
    casa->setFocus();
    activate(casa);
    QTest::keyClick(casa, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), exent);
    QTest::keyClick(exent, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), at(g, 154));
    // Unticking the dwelling takes the right and the UDI field with it.
    click(casa);
    EXPECT_FALSE(exent->isChecked());
    EXPECT_FALSE(at(g, 154)->isEnabled());
    EXPECT_FALSE(screen->state().WM_LEXENT);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.seen().size(), 2);
}

TEST_F(CalcScreenUi, PaymentDateFollowsTheSaleDateUntilSetAfterIt) {
    open({CaseKind::SoloTerreno, false});
    QWidget* g = page(PageKind::Generales);
    typeDate(at(g, 102), 2011, 2, 1);
    EXPECT_EQ(screen->state().WM_DFECPAG, D(2011, 2, 1));
    typeDate(at(g, 201), 2011, 2, 20);
    EXPECT_EQ(screen->state().WM_DFECPAG, D(2011, 2, 20));
    // Leaving the sale date again, unchanged, copies it again.
    at(g, 102)->setFocus();
    QTest::keyClick(at(g, 102), Qt::Key_Tab);
    EXPECT_EQ(screen->state().WM_DFECPAG, D(2011, 2, 1));
}

TEST_F(CalcScreenUi, EqualSharesAndVatOnTheSellersPage) {
    open({CaseKind::SoloTerreno, false});
    tab(PageKind::Vendedores);
    QWidget* p = page(PageKind::Vendedores);
    type(at(p, 100), QStringLiteral("3"));
    click(at<QCheckBox>(p, 101));
    for (std::uint32_t r = 1; r <= 3; ++r) EXPECT_EQ(field(r, "AProp").value(), 33.3333);
    EXPECT_EQ(screen->sellersGrid()->gridModel()->text(2, 1), QStringLiteral(" 33.3333%"));
    type(at(p, 105), QStringLiteral("1000000"));
    type(at(p, 106), QStringLiteral("16"));
    EXPECT_EQ(shown(at(p, 107)), QStringLiteral("160,000.00"));
    // With no sellers the equal shares are off limits.
    type(at(p, 100), QStringLiteral("0"));
    EXPECT_FALSE(at(p, 101)->isEnabled());
    EXPECT_EQ(screen->sellersGrid()->model()->rowCount(), 0);
}

// Leaving the count unchanged keeps what was typed; a real change keeps the rows that
// stay and asks for a new calculation.
TEST_F(CalcScreenUi, LeavingTheCountKeepsTheSellersTyped) {
    open({CaseKind::SoloTerreno, false});
    QWidget* g = page(PageKind::Generales);
    typeDate(at(g, 100), 2001, 3, 16);
    type(at(g, 101), QStringLiteral("1000000"));
    typeDate(at(g, 102), 2011, 3, 15);
    type(at(g, 103), QStringLiteral("3000000"));
    sellers({{"60", "ANA"}, {"40", "BETO"}});
    calcular();
    ASSERT_TRUE(screen->state().WLYACALCULADO);
    tab(PageKind::Vendedores);
    QWidget* p = page(PageKind::Vendedores);
    type(at(p, 100), QStringLiteral("2"));
    EXPECT_EQ(name("AuxVen", 1), "ANA");
    EXPECT_EQ(name("AuxVen", 2), "BETO");
    EXPECT_TRUE(screen->state().WLYACALCULADO);
    type(at(p, 100), QStringLiteral("3"));
    EXPECT_EQ(name("AuxVen", 2), "BETO");
    EXPECT_EQ(db.area("AuxVen").recCount(), 3u);
    EXPECT_FALSE(screen->state().WLYACALCULADO);
}

TEST_F(CalcScreenUi, GridStoresOnEnterOnly) {
    open({CaseKind::SoloTerreno, false});
    tab(PageKind::Vendedores);
    kit::GridView* grid = screen->sellersGrid();
    cell(grid, 0, 1, QStringLiteral("50"));
    EXPECT_EQ(field(1, "AProp").value(), 50.0);
    EXPECT_EQ(grid->gridModel()->text(0, 1), QStringLiteral(" 50.0000%"));
    EXPECT_EQ(grid->currentIndex().row(), 0); // one row: nowhere further down
    cell(grid, 0, 1, QStringLiteral("70"), Qt::Key_Tab);
    EXPECT_EQ(field(1, "AProp").value(), 50.0);
    cell(grid, 0, 2, QStringLiteral("ANA"));
    EXPECT_EQ(name("AuxVen", 1), "ANA");
    EXPECT_EQ(grid->currentIndex().column(), 3); // a text moves one column right
    cell(grid, 0, 3, QStringLiteral("CALLE"), Qt::Key_Escape);
    tables::WorkArea& a = db.area("AuxVen");
    a.go(1);
    EXPECT_EQ(a.getC("Domi").find_first_not_of(' '), std::string::npos);
}

TEST_F(CalcScreenUi, StatePageTypeOfReturn) {
    open({CaseKind::SoloTerreno, false});
    tab(PageKind::Estado);
    QWidget* e = page(PageKind::Estado);
    click(at<QRadioButton>(e, 102));
    for (int id = 104; id <= 107; ++id) EXPECT_TRUE(at(e, id)->isEnabled()) << id;
    EXPECT_TRUE(screen->state().WM_DFDEC.empty());
    type(at(e, 104), QStringLiteral("12")); // one digit only
    EXPECT_EQ(screen->state().WM_NCOMP, Number(1));
    type(at(e, 106), QStringLiteral("5000"));
    click(at<QRadioButton>(e, 103));
    EXPECT_EQ(screen->state().WM_NMONTANT, Number(0));
    type(at(e, 106), QStringLiteral("700"));
    click(at<QRadioButton>(e, 101));
    EXPECT_EQ(screen->state().WM_NMONTANT.value(), 700.0);
    EXPECT_FALSE(at(e, 106)->isEnabled());
    EXPECT_EQ(screen->state().WM_NCOMP, Number(1));

    tab(PageKind::Domicilio);
    QWidget* d = page(PageKind::Domicilio);
    type(at(d, 111), QStringLiteral("20A1234567"));
    EXPECT_EQ(screen->state().WM_CCP, "20123");
    type(at(d, 103), QStringLiteral("AV. MADERO"));
    EXPECT_EQ(screen->state().WM_CCALLEI.substr(0, 11), "AV. MADERO ");
    EXPECT_EQ(screen->state().WM_CCALLEI.size(), 100u);
    // The fee calculators are not there yet: their buttons wait, with their tips.
    EXPECT_FALSE(at(d, 54)->isEnabled());
    EXPECT_EQ(at(d, 55)->toolTip(), QStringLiteral("Calculo de derechos de registro"));
    // "  Siguiente" of the last page stays on it.
    click(at<QAbstractButton>(d, 52));
    EXPECT_EQ(screen->folder()->currentIndex(), screen->pageIndex(PageKind::Domicilio));
    EXPECT_EQ(count("info"), 1); // the Forma 15C is not available yet: said so
}

// Every way out asks; "No" keeps the screen as it was.
TEST_F(CalcScreenUi, ClosingQuestionOnEveryWayOut) {
    open({CaseKind::SoloConstruccion, false});
    const std::function<void()> ways[] = {
        [&] { click(screen->salirButton()); },
        [&] { screen->close(); },
        [&] { QTest::keyClick(screen.get(), Qt::Key_Escape); },
    };
    for (const auto& way : ways) {
        ui.calls.clear();
        ui.answers = {false};
        way();
        ASSERT_EQ(count("yesNo"), 1);
        EXPECT_EQ(ui.calls.back().text, "¿Desea Salir del Calculo?");
        EXPECT_EQ(ui.calls.back().title, "Salir");
        EXPECT_TRUE(screen->isVisible());
    }
    ui.answers = {true};
    click(screen->salirButton());
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(CalcScreenUi, GrabarAndDeclaranotSayTheyAreNotThereYet) {
    open({CaseKind::SoloTerreno, true});
    click(screen->grabarButton());
    ASSERT_EQ(count("info"), 1);
    EXPECT_TRUE(screen->isVisible());
    click(at<QAbstractButton>(page(PageKind::Adquirientes), 53));
    EXPECT_EQ(count("info"), 2);

    // With the saving routine there, a save closes after the question.
    bool saved = false;
    senv.hooks.grabar = [&](QWidget*, CalcState&, Screen) { return saved = true; };
    ui.answers = {false};
    click(screen->grabarButton());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(screen->isVisible()); // "No": open, with the calculation saved
    click(screen->grabarButton());
    EXPECT_FALSE(screen->isVisible());
}

// "  Calcular" that stops early (the exemption) still moves to the acquirers.
TEST_F(CalcScreenUi, CalcularStoppedEarlyStillMovesOn) {
    open({CaseKind::SoloConstruccion, false});
    QWidget* g = page(PageKind::Generales);
    type(at(g, 103), QStringLiteral("100000"));
    click(at<QCheckBox>(g, 153));
    ModalScript script;
    script.then(QStringLiteral("Udis_Aviso"), [](QWidget* d) { click(at<QAbstractButton>(d, 51)); });
    script.start();
    click(at<QCheckBox>(g, 155));
    type(at(g, 154), QStringLiteral("4.5"));
    tab(PageKind::Vendedores);
    click(at<QPushButton>(page(PageKind::Vendedores), 52));
    EXPECT_EQ(count("report"), 0);
    EXPECT_EQ(screen->folder()->currentIndex(), screen->pageIndex(PageKind::Adquirientes));
    EXPECT_FALSE(screen->state().WLYACALCULADO);
}

} // namespace
