// The excess land from the case menu to the report of the land-only calculation that
// follows: the combined screen's UDI field, the notice, the square metres (a land area
// of 0 refused first), the art. 129 notice, the screen closing by itself, the land-only
// screen opened by the menu with the handed-over figures, its calculation and report.
#include "screen_fixture.h"

#include "alienation/screens.h"

#include <QPushButton>

using namespace alienation;
using namespace alienation::uitest;

namespace {

class ExcessLandUi : public ScreenUi {};

// Land 500 m2 with 100 m2 built: 200 m2 of excess. Land cost 1,000,000 and land price
// 3,000,000: 2,000.00 and 6,000.00 a square metre, so 400,000.00 and 1,200,000.00 go
// to the land-only calculation. Held 15/03/2001 -> 15/03/2011: 10 years, adjustment
// 1.5 beats INPC 1.4762: updated cost 600,000.00, gain 600,000.00, 60,000.00 a year;
// tariff (60,000 - 10,000.01) × 20 % = 10,000.00 + 1,000 = 11,000.00; × 10 = 110,000.00.
// The seller's consideration is the whole property's price, 5,000,000.00.
TEST_F(ExcessLandUi, FromTheCombinedScreenToTheLandOnlyReport) {
    handover.WM_NDIF = Number(999); // an old sale's hand-over: cleared when the screen opens
    ModalScript script(30000);
    CalcScreen* follow = nullptr;
    Date followSale, followAcquired;
    double followCost = -1, followPrice = -1;
    bool askedOnClose = true;
    script.then(QStringLiteral("TERRYCONSTMISMA_MENU"),
                [](QWidget* menu) { click(at<QAbstractButton>(menu, 53)); });
    script.then(QStringLiteral("CALCULOS_CATALOGO"), [&](QWidget* w) {
        auto* s = qobject_cast<CalcScreen*>(w);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(handover.WM_NDIF, Number(0));
        QWidget* g = s->page(PageKind::Generales);
        typeDate(at(g, 100), 2001, 3, 15);
        type(at(g, 101), QStringLiteral("1000000"));
        type(at(g, 102), QStringLiteral("500000"));
        typeDate(at(g, 103), 2011, 3, 15);
        type(at(g, 104), QStringLiteral("5000000"));
        click(at<QAbstractButton>(g, 153));
        click(at<QAbstractButton>(g, 155));
        ui.calls.clear();
        type(at(g, 154), QStringLiteral("4.5")); // the dialogs below, then the screen closes
        askedOnClose = count("yesNo") > 0;
    });
    script.then(QStringLiteral("Udis_Aviso"), [](QWidget* d) {
        EXPECT_TRUE(at<QLabel>(d, 103)->text().startsWith(QStringLiteral("Exedente menor")));
        click(at<QAbstractButton>(d, 51));
    });
    script.then(QStringLiteral("Metros_Grales"), [&](QWidget* d) {
        EXPECT_EQ(shown(at(d, 102)), QStringLiteral("1000000.00")); // the land cost offered
        click(at<QAbstractButton>(d, 51));                            // 0 m2 of land: refused
        ASSERT_FALSE(ui.calls.empty());
        EXPECT_EQ(ui.calls.back().kind, "alert");
        EXPECT_EQ(ui.calls.back().text, "La superficie del terreno debe ser mayor a cero");
        EXPECT_TRUE(d->isVisible());
        type(at(d, 100), QStringLiteral("500"));
        type(at(d, 101), QStringLiteral("100"));
        type(at(d, 103), QStringLiteral("3000000"));
        click(at<QAbstractButton>(d, 51));
    });
    script.then(QStringLiteral("Metros_Aviso"), [](QWidget* d) {
        EXPECT_EQ(shown(at(d, 102)), QStringLiteral("200"));
        EXPECT_EQ(shown(at(d, 104)), QStringLiteral("$400,000.00"));
        EXPECT_EQ(shown(at(d, 105)), QStringLiteral("$1,200,000.00"));
        click(at<QAbstractButton>(d, 51));
    });
    script.then(QStringLiteral("CALCULOS_CATALOGO"), [&](QWidget* w) {
        follow = qobject_cast<CalcScreen*>(w);
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->caseText(), "SoloTerrenoSin");
        CalcState& s = follow->state();
        followAcquired = s.WM_DFCOMPRATERR;
        followSale = s.WM_DFECPAG;
        followCost = s.WM_NACOSTOCOMPRATERR.value();
        followPrice = s.WM_NPRECIOVENTA_1525.value();
        // The sellers are typed anew: one row at 100 %.
        EXPECT_EQ(db.area("AuxVen").recCount(), 1u);
        QWidget* v = follow->page(PageKind::Vendedores);
        click(at<QAbstractButton>(follow->page(PageKind::Generales), 51)); // "  Siguiente"
        cell(follow->sellersGrid(), 0, 2, QStringLiteral("ANA"));
        click(at<QAbstractButton>(v, 52)); // "  Calcular"
        ui.answers = {true};
        click(follow->salirButton());
    });
    script.start();
    ui.answers = {};
    runCaseMenu(nullptr, senv, "TERRCONSTMISMA");

    EXPECT_TRUE(script.done()) << script.seen().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(askedOnClose); // the combined screen closed without the question
    EXPECT_EQ(followAcquired, D(2001, 3, 15));
    EXPECT_EQ(followSale, D(2011, 3, 15));
    EXPECT_DOUBLE_EQ(followCost, 400000.0);
    EXPECT_DOUBLE_EQ(followPrice, 1200000.0);
    EXPECT_MONEY(field(1, "FPagoPro"), 110000.00);
    EXPECT_MONEY(field(1, "ContraPre"), 5000000.00);
    EXPECT_TRUE(hasLine(reportShown(), "110,000.00"));
    // The land-only screen took the hand-over away when it closed.
    EXPECT_EQ(handover.WM_NDIF, Number(0));
    EXPECT_TRUE(handover.WM_DADQSUP.empty());
}

// No excess (300 m2 with 100 built): the art. 129 notice, the screen closes by itself
// and no land-only screen follows.
TEST_F(ExcessLandUi, NoExcessClosesWithoutAFollowOn) {
    ModalScript script(30000);
    int screens = 0;
    script.then(QStringLiteral("TERRYCONSTMISMA_MENU"),
                [](QWidget* menu) { click(at<QAbstractButton>(menu, 51)); });
    script.then(QStringLiteral("CALCULOS_CATALOGO"), [&](QWidget* w) {
        ++screens;
        QWidget* g = qobject_cast<CalcScreen*>(w)->page(PageKind::Generales);
        type(at(g, 101), QStringLiteral("1000000"));
        type(at(g, 103), QStringLiteral("2000000"));
        click(at<QAbstractButton>(g, 153));
        click(at<QAbstractButton>(g, 155));
        type(at(g, 154), QStringLiteral("4.5"));
    });
    script.then(QStringLiteral("Udis_Aviso"), [](QWidget* d) { click(at<QAbstractButton>(d, 51)); });
    script.then(QStringLiteral("Metros_Grales"), [](QWidget* d) {
        type(at(d, 100), QStringLiteral("300"));
        type(at(d, 101), QStringLiteral("100"));
        click(at<QAbstractButton>(d, 51));
    });
    script.then(QStringLiteral("Metros_Aviso"), [](QWidget* d) {
        EXPECT_TRUE(at<QLabel>(d, 103)->text().startsWith(QStringLiteral("La diferencia es menor")));
        click(at<QAbstractButton>(d, 51));
    });
    script.start();
    runCaseMenu(nullptr, senv, "TERRCONSTMISMA");
    EXPECT_TRUE(script.done()) << script.seen().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(count("yesNo"), 0);
}

// The land-only menu opens a new sale: an old hand-over reaches neither its screen nor
// its tax.
TEST_F(ExcessLandUi, LandOnlyMenuStartsClean) {
    handover.WM_NDIF = Number(200);
    handover.WM_NENASUP = Number(1200000.0, 9, 2);
    handover.WM_DENASUP = D(2009, 1, 1);
    ModalScript script;
    double price = -1;
    script.then(QStringLiteral("SOLOTERRENO_MENU"),
                [](QWidget* menu) { click(at<QAbstractButton>(menu, 51)); });
    script.then(QStringLiteral("CALCULOS_CATALOGO"), [&](QWidget* w) {
        auto* s = qobject_cast<CalcScreen*>(w);
        price = s->state().WM_NPRECIOVENTA_1525.value();
        click(s->salirButton());
    });
    script.start();
    runCaseMenu(nullptr, senv, "SOLOTERRENO");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(price, 0.0);
    EXPECT_EQ(handover.WM_NDIF, Number(0));
}

} // namespace
