// Cases of the five calculations at the edges of their rules: the 10 % floor when the
// updated cost is exactly a tenth of the price, and a run whose seller rows cannot be
// written after the amounts were already reduced in place. Figures are worked from the
// fixture's tables (see calcfixture.h).
#include "calcfixture.h"

#include "alienation/calculation.h"

using namespace alienation;
using namespace alienation::testing;

namespace {

class ReviewCases : public CalcFixture {
protected:
    CalcState s;
    const Date sale = D(2011, 3, 15);

    void open(CaseKind kind, bool con) { declare(s, {kind, con}, sale); }

    // Puts in place of AuxVen a table of the same fields but Federacion, so that every
    // seller row fails on its last field.
    void brokenAuxVen() {
        db.close("AuxVen");
        std::vector<tables::FieldDef> fields = datastore::CATALOGUEENTRY("AuxVen").fields;
        std::erase_if(fields, [](const tables::FieldDef& f) { return f.name == "Federacion"; });
        const std::string path = (folder.path() / "auxrota.dbf").string();
        ASSERT_TRUE(db.create(path, fields));
        ASSERT_TRUE(db.open(path, "AuxVen", tables::OpenMode::Exclusive));
        tables::WorkArea& a = db.area("AuxVen");
        ASSERT_TRUE(a.appendBlank());
        a.put("AProp", Number(100.0, 3, 4));
        a.commit();
    }
};

// An updated cost exactly equal to 10 % of the price is kept and the flag is false; one
// cent below takes the unrounded tenth. Acquired 10/01/2011 and sold 15/03/2011: 1 year,
// adjustment 1 + 0.05 = 1.05 beats INPC 310/310 = 1.
//   Land 100,000.01 × 1.05 = 105,000.0105 -> 105,000.01; price 1,050,000.10, tenth
//   105,000.010: equal, kept (in doubles the product 1,050,000.10 × 0.10 lies above
//   105,000.01).
//   Land 100,000.14 × 1.05 = 105,000.147 -> 105,000.15; price 1,050,001.50: equal, kept.
//   Land 100,000.01 -> 105,000.01 against price 1,050,000.20 (tenth 105,000.02): below,
//   the tenth.
// Same date, separate costs, land 100,000.12 -> 105,000.13 and construction 1,000,000.00
// depreciated 3 % to 970,000.00 -> 1,018,500.00: sum 1,123,500.13; price 11,235,001.30,
// tenth 1,123,500.130: equal, kept.
// Different dates: the land part alone, 100,000.01 -> 105,000.01 against a land price of
// 1,050,000.10: equal, kept.
TEST_F(ReviewCases, TenPercentFloorKeepsACostEqualToTheTenth) {
    struct Case {
        CaseKind kind;
        double land, construction, landPrice, price;
        bool floor;
        double updated; // the updated cost the floor looks at
    };
    const Case cases[] = {
        {CaseKind::SoloTerreno, 100000.01, 0, 0, 1050000.10, false, 105000.01},
        {CaseKind::SoloTerreno, 100000.14, 0, 0, 1050001.50, false, 105000.15},
        {CaseKind::SoloTerreno, 100000.01, 0, 0, 1050000.20, true, 105000.02},
        {CaseKind::TerrConstMisma, 100000.12, 1000000, 0, 11235001.30, false, 1123500.13},
        {CaseKind::TerrConst, 100000.01, 1000000, 1050000.10, 20000000, false, 105000.01},
    };
    sellers({100});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.price));
        s = CalcState{};
        reports.clear();
        switch (c.kind) {
        case CaseKind::SoloTerreno:
            open(c.kind, false);
            s.WM_DFCOMPRATERR = D(2011, 1, 10);
            s.WM_NACOSTOCOMPRATERR = N2(c.land);
            s.WM_NPRECIOVENTA_1525 = N2(c.price);
            ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
            EXPECT_EQ(s.WLSETOMOEL10TERR, c.floor);
            EXPECT_NEAR(s.WM_NCTOACTTERR_1534.value(), c.updated, 1e-6);
            EXPECT_NEAR(s.WM_NDEDACT_1559.value(), c.updated, 1e-6);
            break;
        case CaseKind::TerrConstMisma:
            open(c.kind, false);
            s.WM_DCFCOMPRA = D(2011, 1, 10);
            s.WM_NCATCOSTOCOMPRA = N2(c.land);
            s.WM_NCACCOSTOCOMPRA = N2(c.construction);
            s.WM_NPRECIOVENTA_1525 = N2(c.price);
            ASSERT_TRUE(CALCULATERRCONSTMISMA(env, s, "TerrConstMismaSin"));
            EXPECT_EQ(s.WLSETOMOEL10, c.floor);
            EXPECT_NEAR(s.WM_NTTCTOAJUTOTAL.value(), c.updated, 1e-6);
            EXPECT_MONEY(s.WM_NTCTOACTTERR_1534, 105000.13);
            EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 1018500.00);
            break;
        default:
            open(c.kind, false);
            s.WM_DTFCOMPRA = D(2011, 1, 10);
            s.WM_NCATCOSTOCOMPRA = N2(c.land);
            s.WM_NPRECITERRENOVENTA = N2(c.landPrice);
            s.WM_DCFCOMPRA = D(2011, 1, 10);
            s.WM_NCACCOSTOCOMPRA = N2(c.construction);
            s.WM_NPRECIOVENTA_1525 = N2(c.price);
            ASSERT_TRUE(CALCULATERRCONST(env, s, "TerrConstSin"));
            EXPECT_EQ(s.WLSETOMOEL10, c.floor);
            EXPECT_NEAR(s.WM_NTCTOACTTERR_1534.value(), c.updated, 1e-6);
            EXPECT_NEAR(s.WM_NDEDATERRENO.value(), c.updated, 1e-6);
            break;
        }
    }
}

// A run whose seller rows cannot be written fails, shows no report and is not a
// completed calculation; but the non-taxed percentage and the dwelling factor have
// already acted on the entered amounts, so their latches close and a second "Calcular"
// does not reduce them again.
//   Non-taxed 25 %: the price 1,000,000.00 -> 750,000.00, once.
//   A dwelling with the right to the exemption, UDI 4.5, price 12,000,000.00: 9,000,000.00
//   after the 25 %; E = 9,000,000 - 1,500,000 × 4.5 = 2,250,000, factor 0.25, so the price
//   is 2,250,000.00, once.
TEST_F(ReviewCases, FailedSellerWritesStillCloseTheLatches) {
    struct Case {
        CaseKind kind;
        const char* text;
        bool dwelling;
        double price;    // entered
        double expected; // after one or two runs
    };
    const Case cases[] = {
        {CaseKind::SoloTerreno, "SoloTerrenoSin", false, 1000000, 750000},
        {CaseKind::SoloTerreno, "SoloTerrenoCon", false, 1000000, 750000},
        {CaseKind::SoloConstruccion, "SoloConstruccionSin", false, 1000000, 750000},
        {CaseKind::SoloConstruccion, "SoloConstruccionCon", true, 12000000, 2250000},
        {CaseKind::TerrConstMisma8020, "TerrConstMisma8020Sin", false, 1000000, 750000},
        {CaseKind::TerrConstMisma, "TerrConstMismaCon", true, 12000000, 2250000},
        {CaseKind::TerrConst, "TerrConstSin", false, 1000000, 750000},
    };
    brokenAuxVen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s = CalcState{};
        reports.clear();
        open(c.kind, std::string_view(c.text).ends_with("Con"));
        s.WM_NTOTALEX = Number(25);
        s.WM_DFCOMPRATERR = s.WM_DCFCOMPRACONST = s.WM_DCFCOMPRA = s.WM_DTFCOMPRA =
            D(2011, 1, 10);
        s.WM_NACOSTOCOMPRATERR = s.WM_NCACOSTOCOMPRACONST = s.WM_NCACOSTOCOMPRA =
            s.WM_NCATCOSTOCOMPRA = s.WM_NCACCOSTOCOMPRA = N2(100000);
        s.WM_NPRECIOVENTA_1525 = N2(c.price);
        if (c.dwelling) {
            s.WM_LESCASA = true;
            s.WM_LEXENT = true;
            s.WM_NVALUDI = Number(4.5, 2, 5);
        }
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            const tables::Status st =
                calculate(env, s, {c.kind, std::string_view(c.text).ends_with("Con")});
            EXPECT_FALSE(st);
            EXPECT_MONEY(s.WM_NPRECIOVENTA_1525, c.expected);
            EXPECT_TRUE(s.WM_LCALEX);
            if (c.dwelling) {
                EXPECT_TRUE(s.WM_LCALCAS);
            }
            EXPECT_FALSE(s.WLYACALCULADO);
            EXPECT_TRUE(reports.empty());
        }
    }
}

} // namespace
