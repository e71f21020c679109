// The rules of the calculation screens without their widgets: the screens and menus
// as data, the enabling rules, the seller and acquirer tables and the hand-over of the
// excess land when a screen opens.
#include "alienation/dwelling.h"
#include "alienation/screens.h"
#include "support/catalogue_tables.h"
#include "support/tables.h"

#include <gtest/gtest.h>

namespace alienation {
namespace {

using rvtest::D;

// Each test gets its own temporary folder, with fresh AuxVen and AuxAdq catalogue tables in it.
class ScreenTables : public ::testing::Test {
protected:
    rvtest::TempFolder folder{"rv_alien_screens_"};
    tables::Engine db;
    Handover handover;
    CalcState s;

    void SetUp() override {
        db.setDefaultFolder(folder.path());
        rvtest::makeCatalogueTable(db, folder.path(), "AuxVen");
        rvtest::makeCatalogueTable(db, folder.path(), "AuxAdq");
    }
    tables::WorkArea& ven() { return db.area("AuxVen"); }
    tables::WorkArea& adq() { return db.area("AuxAdq"); }

    // Replaces the table's rows with one row for each name, in order, then commits.
    void named(tables::WorkArea& a, std::initializer_list<const char*> names) {
        ASSERT_TRUE(a.zap());
        for (const char* n : names) {
            ASSERT_TRUE(a.appendBlank());
            ASSERT_TRUE(a.put("Nombre", n));
        }
        ASSERT_TRUE(a.commit());
    }
    // Names from the top row down, with the trailing spaces of the fixed-width Nombre field
    // trimmed.
    std::vector<std::string> names(tables::WorkArea& a) {
        std::vector<std::string> out;
        for (a.goTop(); !a.eof(); a.skip(1)) {
            std::string n = a.getC("Nombre");
            while (!n.empty() && n.back() == ' ') n.pop_back();
            out.push_back(n);
        }
        return out;
    }
    // The AProp share of each row, from the top.
    std::vector<double> shares() {
        std::vector<double> out;
        for (ven().goTop(); !ven().eof(); ven().skip(1)) out.push_back(ven().getN("AProp").value());
        return out;
    }
};

TEST(ScreenDefs, TenScreensWithTheirTitlesTextsAndPages) {
    struct Row {
        const char* routine;
        const char* text;
        const char* title;
        GeneralPage page;
        const char* kind;
        std::size_t pages;
    };
    // The rows must follow the order of screenDefs(). Screens without deductions have five pages,
    // screens with one deductions page have six, and screens that split land and construction
    // deductions have seven, the 80-20 case among them.
    const Row rows[] = {
        {"SOLOTERRENOSIN", "SoloTerrenoSin", "Solo terreno sin deduccion",
         GeneralPage::SOLOTERRENO_GRALES, "", 5},
        {"SOLOTERRENOCON", "SoloTerrenoCon", "Solo terreno con deduccion",
         GeneralPage::SOLOTERRENO_GRALES, "", 6},
        {"SOLOCONSTRUCCIONSIN", "SoloConstruccionSin", "Solo construccion sin deducciones",
         GeneralPage::SOLOCONST_GRALES, "SOLOCONST", 5},
        {"SOLOCONSTRUCCIONCON", "SoloConstruccionCon", "Solo construccion con deducciones",
         GeneralPage::SOLOCONST_GRALES, "SOLOCONST", 6},
        {"TERRCONSTMISMA8020SIN", "TerrConstMisma8020Sin",
         "Terreno y construccion 80-20 sin deducciones", GeneralPage::SOLOCONST_GRALES,
         "MISMA8020", 5},
        {"TERRCONSTMISMA8020CON", "TerrConstMisma8020Con",
         "Terreno y construccion 80-20 con deducciones", GeneralPage::SOLOCONST_GRALES,
         "MISMA8020", 7},
        {"TERRCONSTMISMASIN", "TerrConstMismaSin", "Terreno y construccion sin deducciones",
         GeneralPage::TERRYCONSTMISMA_GRALES, "MISMA", 5},
        {"TERRCONSTMISMACON", "TerrConstMismaCon", "Terreno y construccion con deducciones",
         GeneralPage::TERRYCONSTMISMA_GRALES, "MISMA", 7},
        {"TERRCONSTSIN", "TerrConstSin", "Terreno y construccion sin deducciones",
         GeneralPage::TERRYCONST_GRALES, "DIF", 5},
        {"TERRCONSTCON", "TerrConstCon", "Terreno y construccion con deducciones",
         GeneralPage::TERRYCONST_GRALES, "DIF", 7},
    };
    ASSERT_EQ(screenDefs().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].routine);
        const ScreenDef& d = screenDefs()[i];
        EXPECT_EQ(d.routine, rows[i].routine);
        EXPECT_EQ(caseText(d.screen), rows[i].text);
        EXPECT_EQ(d.title, rows[i].title);
        EXPECT_EQ(d.general, rows[i].page);
        EXPECT_EQ(d.dwellingKind, rows[i].kind);
        EXPECT_EQ(pageSequence(d.screen).size(), rows[i].pages);
    }
}

TEST(ScreenDefs, PageCaptionsInTheirOrder) {
    auto captions = [](Screen s) {
        std::vector<std::string> out;
        for (const PageDef& p : pageSequence(s)) out.push_back(p.caption);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(captions({CaseKind::SoloTerreno, false}),
              (V{"Generales", "Vendedores", "Adquirientes", "Estado", "Domicilio"}));
    EXPECT_EQ(captions({CaseKind::SoloConstruccion, true}),
              (V{"Generales", "Deducciones", "Vendedores", "Adquirientes", "Estado", "Domicilio"}));
    EXPECT_EQ(captions({CaseKind::TerrConst, true}),
              (V{"Generales", "Deducciones Terreno", "Deducciones Construccion", "Vendedores",
                 "Adquirientes", "Estado", "Domicilio"}));
    // The one-part page binds the part of its case.
    EXPECT_EQ(deductionPart({CaseKind::SoloTerreno, true}, PageKind::Deducciones), Part::Land);
    EXPECT_EQ(deductionPart({CaseKind::SoloConstruccion, true}, PageKind::Deducciones),
              Part::Construction);
    EXPECT_EQ(deductionPart({CaseKind::TerrConst, true}, PageKind::DeduccionesConstruccion),
              Part::Construction);
}

TEST(ScreenDefs, MenusOpenTheirScreens) {
    ASSERT_EQ(menuDefs().size(), 4u);
    const MenuDef* solo = menuDef("SOLOCONST");
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(solo->title, "Enajenacion Solo Construccion");
    // The construction-only menu reuses the land-only menu's form but has its own captions.
    EXPECT_EQ(solo->resource, "SOLOTERRENO_MENU"); // the land-only menu's form, own captions
    EXPECT_EQ(solo->buttons.at(1).caption, "SOLO CONSTRUCCION CON DEDUCCIONES");
    EXPECT_EQ(solo->buttons.at(1).opens, (Screen{CaseKind::SoloConstruccion, true}));
    const MenuDef* dif = menuDef("TERRCONST");
    ASSERT_NE(dif, nullptr);
    ASSERT_EQ(dif->buttons.size(), 2u);
    EXPECT_EQ(dif->buttons[0].id, 53);
    EXPECT_EQ(dif->buttons[1].tooltip, "Venta de terreno y construccion con deducciones");
    EXPECT_EQ(menuDef("TERRCONSTMISMA")->buttons.size(), 4u);
    // An unknown name gives nullptr.
    EXPECT_EQ(menuDef("NADA"), nullptr);
}

TEST(ScreenDefs, FollowOnOnlyAfterACombinedScreenWithExcessLand) {
    Handover p;
    p.WM_NDIF = Number(200);
    // With excess land (WM_NDIF 200), a combined screen leads to the land-only screen in the same
    // deduction mode.
    EXPECT_EQ(followOnScreen({CaseKind::TerrConstMisma8020, true}, p),
              (Screen{CaseKind::SoloTerreno, true}));
    EXPECT_EQ(followOnScreen({CaseKind::TerrConst, false}, p),
              (Screen{CaseKind::SoloTerreno, false}));
    // Construction only never leads to a land-only screen.
    EXPECT_FALSE(followOnScreen({CaseKind::SoloConstruccion, false}, p));
    // With no excess land there is no follow-on, even from a combined screen.
    p.WM_NDIF = Number(0);
    EXPECT_FALSE(followOnScreen({CaseKind::TerrConstMisma, false}, p));
}

// The dwelling box over its four flags: dwelling latch, resident seller, dwelling,
// right to the exemption.
TEST(ScreenRules, DwellingBoxEnablingTruthTable) {
    // The four flags take all 16 combinations. Bit 1 chooses WM_NTIPOCA 1 or 2. For example, bits
    // = 6 (latch off, type 1, dwelling on, no exemption) enables the dwelling box and the
    // exemption, but not the UDI field.
    for (int bits = 0; bits < 16; ++bits) {
        CalcState s;
        s.WM_LCALCAS = bits & 1;
        s.WM_NTIPOCA = Number((bits & 2) ? 1 : 2);
        s.WM_LESCASA = bits & 4;
        s.WM_LEXENT = bits & 8;
        SCOPED_TRACE(bits);
        const bool open = !s.WM_LCALCAS;
        EXPECT_EQ(casaEnabled(s), open && (bits & 2));
        EXPECT_EQ(exentEnabled(s), open && s.WM_LESCASA);
        EXPECT_EQ(udiEnabled(s), open && s.WM_LEXENT);
        // The seller-type choice is blocked by the dwelling only on construction-only screens, and
        // is always open on land-only ones.
        EXPECT_EQ(tipoEnabled(s, {CaseKind::SoloConstruccion, false}), !s.WM_LESCASA);
        EXPECT_TRUE(tipoEnabled(s, {CaseKind::SoloTerreno, false}));
    }
}

TEST(ScreenRules, UntickingTheDwellingTakesTheExemptionWithIt) {
    CalcState s;
    s.WM_LESCASA = true;
    s.WM_LEXENT = true;
    // While the dwelling stays ticked, the exemption is kept.
    casaChanged(s);
    EXPECT_TRUE(s.WM_LEXENT);
    s.WM_LESCASA = false;
    casaChanged(s);
    EXPECT_FALSE(s.WM_LEXENT);
    EXPECT_FALSE(udiEnabled(s));
}

TEST(ScreenRules, PaymentDateFollowsTheSaleDateAndVatTotal) {
    CalcState s;
    s.WM_DFECPAG = D(2024, 1, 1);
    s.WM_DFVENTA = D(2024, 3, 15);
    // Leaving the sale date copies it into the payment date, even over a different payment date.
    saleDateLeft(s);
    EXPECT_EQ(s.WM_DFECPAG, D(2024, 3, 15));

    s.WM_NIMPIVA = Number(1000000.0, 9, 2);
    s.WM_NPORIVA = Number(16.0, 3, 2);
    VATTOTAL(s);
    // 1,000,000 × 16 % = 160,000.00, shown in the picture's 14 characters with leading spaces.
    EXPECT_EQ(format::TRANSFORM(s.WM_NTOTIVA.value(), "999,999,999.99"), "    160,000.00");
    s.WM_NPORIVA = Number(0);
    VATTOTAL(s);
    EXPECT_EQ(s.WM_NTOTIVA, Number(0));
}

TEST(ScreenRules, TypeOfReturnClearsDateAndAmountsKeepsTheNumber) {
    CalcState s;
    s.WM_DFDEC = D(2024, 5, 1);
    s.WM_NCOMP = Number(3);
    s.WM_NMONTANT = Number(500.0, 9, 2);
    s.WM_NMULCORR = Number(20.0, 9, 2);
    EXPECT_FALSE(complementEnabled(s));
    // Type 2 opens the complement fields and clears the date, the previous amount and WM_NMULCORR,
    // but keeps the complement number.
    tipoDeclaracionChanged(s, 2);
    EXPECT_TRUE(complementEnabled(s));
    EXPECT_TRUE(s.WM_DFDEC.empty());
    EXPECT_EQ(s.WM_NMONTANT, Number(0));
    EXPECT_EQ(s.WM_NMULCORR, Number(0));
    EXPECT_EQ(s.WM_NCOMP, Number(3));
    // "Normal" keeps what was typed and disables it.
    s.WM_NMONTANT = Number(700.0, 9, 2);
    tipoDeclaracionChanged(s, 1);
    EXPECT_EQ(s.WM_NMONTANT.value(), 700.0);
    EXPECT_FALSE(complementEnabled(s));
}

TEST(ScreenRules, AreasOfTheExcessLand) {
    // The first area must be positive and the second must not be negative; a second area of 0 is
    // accepted.
    EXPECT_TRUE(areasRefusal(Number(0), Number(10)));
    EXPECT_TRUE(areasRefusal(Number(-5), Number(0)));
    EXPECT_TRUE(areasRefusal(Number(100), Number(-1)));
    EXPECT_FALSE(areasRefusal(Number(300), Number(0)));
    EXPECT_FALSE(areasRefusal(Number(500), Number(100)));
}

TEST_F(ScreenTables, EqualSharesOfThreeSixAndEightSellers) {
    // The shares are 100 / n rounded to four decimals, stored exactly as such: 100 / 3 gives
    // 33.3333 and 100 / 6 gives 16.6667.
    for (auto [n, share] : {std::pair{3, 33.3333}, {6, 16.6667}, {8, 12.5}}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(ven().zap());
        ASSERT_TRUE(VVENDEDORES(ven(), n, true).status);
        EXPECT_EQ(shares(), std::vector<double>(static_cast<std::size_t>(n), share));
    }
    // Unticked, every share is 0; with no rows nothing is divided.
    ASSERT_TRUE(CALCULAPORCIGUALES(ven(), false));
    EXPECT_EQ(shares(), std::vector<double>(8, 0.0));
    ASSERT_TRUE(ven().zap());
    EXPECT_TRUE(CALCULAPORCIGUALES(ven(), true));
    EXPECT_TRUE(shares().empty());
}

TEST_F(ScreenTables, LeavingTheCountUnchangedKeepsEverySellerTyped) {
    named(ven(), {"ANA", "BETO", "CARLA"});
    s.WLYACALCULADO = true;
    s.WM_NVENGRABADOS = Number(3);
    // A count equal to the row count rebuilds nothing and keeps the calculation valid.
    ASSERT_TRUE(sellersCountLeft(s, ven()));
    EXPECT_EQ(names(ven()), (std::vector<std::string>{"ANA", "BETO", "CARLA"}));
    EXPECT_TRUE(s.WLYACALCULADO); // nothing was rebuilt

    s.WM_NVENGRABADOS = Number(2);
    // A smaller count drops rows from the end and invalidates the calculation.
    ASSERT_TRUE(sellersCountLeft(s, ven()));
    EXPECT_EQ(names(ven()), (std::vector<std::string>{"ANA", "BETO"}));
    EXPECT_FALSE(s.WLYACALCULADO); // the results are to be calculated again
    EXPECT_EQ(ven().recCount(), 2u);

    s.WM_NVENGRABADOS = Number(4);
    s.WM_LPORCIGUALES = true;
    // A larger count appends blank rows. With equal shares ticked, every row gets 100 / 4 = 25,
    // and the pointer is left on the first row.
    ASSERT_TRUE(sellersCountLeft(s, ven()));
    EXPECT_EQ(ven().recno(), 1u); // at the first row
    EXPECT_EQ(names(ven()), (std::vector<std::string>{"ANA", "BETO", "", ""}));
    EXPECT_EQ(shares(), std::vector<double>(4, 25.0)); // new rows get the equal share at once

    s.WM_NVENGRABADOS = Number(0);
    // A count of 0 empties the table and takes away the equal-shares choice.
    ASSERT_TRUE(sellersCountLeft(s, ven()));
    EXPECT_TRUE(names(ven()).empty());
    EXPECT_FALSE(porIgualesEnabled(s));
}

TEST_F(ScreenTables, AcquirersKeepTheirRowsToo) {
    named(adq(), {"COMPRADOR"});
    s.WLYACALCULADO = true;
    s.WM_NADQUI = Number(1);
    ASSERT_TRUE(acquirersCountLeft(s, adq()));
    EXPECT_TRUE(s.WLYACALCULADO);
    s.WM_NADQUI = Number(3);
    ASSERT_TRUE(acquirersCountLeft(s, adq()));
    EXPECT_EQ(names(adq()), (std::vector<std::string>{"COMPRADOR", "", ""}));
    EXPECT_FALSE(s.WLYACALCULADO);
}

TEST_F(ScreenTables, NewCalculationStartsWithOneSellerAndOneAcquirer) {
    named(ven(), {"VIEJO", "OTRO"});
    named(adq(), {"VIEJO"});
    const Screen screen{CaseKind::SoloConstruccion, false};
    // A new calculation replaces whatever rows the tables held with one blank seller at 100 % and
    // one blank acquirer, and takes the opening date as the sale date.
    ASSERT_TRUE(openNewCalculation(s, handover, db, screen, OpenKind::New, D(2024, 6, 1)));
    EXPECT_EQ(names(ven()), std::vector<std::string>{""});
    EXPECT_EQ(shares(), std::vector<double>{100.0});
    EXPECT_EQ(names(adq()), std::vector<std::string>{""});
    EXPECT_EQ(s.WM_CTIPOCALCULO, "SoloConstruccionSin");
    EXPECT_EQ(s.WM_DFVENTA, D(2024, 6, 1));
    EXPECT_EQ(s.WM_NVALUDI, Number(1));
}

// Who clears and who takes the excess-land hand-over when a screen opens.
TEST_F(ScreenTables, ExcessLandHandOverReachesOnlyTheFollowOnScreen) {
    struct Row {
        Screen screen;
        OpenKind kind;
        bool cleared;
        bool taken;
    };
    // A follow-on into a land-only screen takes the hand-over and leaves it in place. A new
    // land-only or combined screen clears it. Construction only neither takes it nor clears it.
    const Row rows[] = {
        {{CaseKind::SoloTerreno, false}, OpenKind::FollowOn, false, true},
        {{CaseKind::SoloTerreno, true}, OpenKind::FollowOn, false, true},
        {{CaseKind::SoloTerreno, false}, OpenKind::New, true, false},
        {{CaseKind::SoloTerreno, true}, OpenKind::New, true, false},
        {{CaseKind::TerrConstMisma8020, false}, OpenKind::New, true, false},
        {{CaseKind::TerrConstMisma8020, true}, OpenKind::New, true, false},
        {{CaseKind::TerrConstMisma, false}, OpenKind::New, true, false},
        {{CaseKind::TerrConst, true}, OpenKind::New, true, false},
        {{CaseKind::SoloConstruccion, false}, OpenKind::New, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(caseText(r.screen) + (r.kind == OpenKind::New ? " new" : " follow-on"));
        // The hand-over is set again on every row, because a clearing row would empty it for the
        // next one.
        handover.WM_NDIF = Number(200);
        handover.WM_DADQSUP = D(2010, 2, 3);
        handover.WM_NADQSUP = Number(400000.0, 9, 2);
        handover.WM_DENASUP = D(2024, 5, 6);
        handover.WM_NENASUP = Number(1200000.0, 9, 2);
        handover.WM_NCONSUP = Number(5000000.0, 9, 2);
        ASSERT_TRUE(openNewCalculation(s, handover, db, r.screen, r.kind, D(2024, 6, 1)));
        EXPECT_EQ(handover.WM_NDIF == Number(0), r.cleared);
        EXPECT_EQ(handover.WM_DADQSUP.empty(), r.cleared);
        // A land-only screen that takes the hand-over uses WM_NENASUP as its sale price,
        // WM_DADQSUP as its land acquisition date, WM_DENASUP as its payment date and WM_NADQSUP
        // as its land cost. A screen that does not take it keeps the opening date and zeros.
        EXPECT_EQ(s.WM_NPRECIOVENTA_1525.value(), r.taken ? 1200000.0 : 0.0);
        EXPECT_EQ(s.WM_DFCOMPRATERR, r.taken ? D(2010, 2, 3) : D(2024, 6, 1));
        EXPECT_EQ(s.WM_DFECPAG, r.taken ? D(2024, 5, 6) : D(2024, 6, 1));
        EXPECT_EQ(s.WM_NACOSTOCOMPRATERR.value(), r.taken ? 400000.0 : 0.0);
    }
}

TEST_F(ScreenTables, LandOnlyScreensClearTheHandOverWhenTheyClose) {
    handover.WM_NDIF = Number(200);
    handover.WM_NCONSUP = Number(10);
    // Closing a combined screen leaves the hand-over for its follow-on.
    closeCalculation(handover, {CaseKind::TerrConst, false});
    EXPECT_EQ(handover.WM_NDIF, Number(200));
    closeCalculation(handover, {CaseKind::SoloTerreno, true});
    EXPECT_EQ(handover.WM_NDIF, Number(0));
    EXPECT_EQ(handover.WM_NCONSUP, Number(0));

    CalcState c;
    c.WLSALECALCULO = true;
    // With WLSALECALCULO set, a combined screen closes without the question, but construction only
    // still asks.
    EXPECT_TRUE(closesWithoutAsking(c, {CaseKind::TerrConstMisma, false}));
    EXPECT_FALSE(closesWithoutAsking(c, {CaseKind::SoloConstruccion, false}));
    c.WLSALECALCULO = false;
    EXPECT_FALSE(closesWithoutAsking(c, {CaseKind::TerrConstMisma, false}));
}

TEST_F(ScreenTables, AReopenedCalculationMustBeCalculatedAgain) {
    s.WLYACALCULADO = true;
    s.WLSALECALCULO = true;
    s.WLSETOMOEL10 = true;
    s.WM_LCALEX = true; // saved latches stay
    // Reopening clears the three run-time flags, keeps the saved WM_LCALEX latch and sets
    // WM_CTIPOCALCULO from the screen.
    prepareReopened(s, {CaseKind::TerrConstMisma, true});
    EXPECT_FALSE(s.WLYACALCULADO);
    EXPECT_FALSE(s.WLSALECALCULO);
    EXPECT_FALSE(s.WLSETOMOEL10);
    EXPECT_TRUE(s.WM_LCALEX);
    EXPECT_FALSE(nonTaxedEnabled(s));
    EXPECT_EQ(s.WM_CTIPOCALCULO, "TerrConstMismaCon");
}

} // namespace
} // namespace alienation
