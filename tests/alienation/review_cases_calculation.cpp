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
        s.WM_DFCOMPRATERR = s.WM_DCFCOMPRACONST = s.WM_DCFCOMPRA = s.WM_DTFCOMPRA = D(2011, 1, 10);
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

// Different dates, equal shares between two sellers whose AProp are 70 and 30, a land
// loss and a construction gain whose sum is positive, by seller type.
// Land bought 15/03/2001 (10 years) for 1,000,000: adjustment 1.5 beats INPC 310/210 =
// 1.4762: 1,500,000.00 against a land price of 1,300,000: gain -200,000.00, a year
// -20,000.00. Construction bought 15/03/2009 (2 years) for 500,000: depreciated 6 % to
// 470,000.00, adjustment 1.10 beats INPC 310/290 = 1.0690: 517,000.00 against 1,017,000:
// gain 500,000.00, a year 250,000.00. Joint annual 230,000.00; G 300,000.00; P
// 2,317,000.00; deductions 2,017,000.00. VAT base 100,000 and VAT 16,000.
// Type 1: each seller's annual gain is half the joint one, 115,000.00; tariff 19,000 +
// (115,000 - 100,000.01) × 30 % = 19,000 + 4,500.00 = 23,500.00; rate 23,500 / 115,000
// = 0.20434783. The parts take each AProp although the shares are equal:
//   70 %: land -14,000.00 × rate = -2,860.87 × 10 = -28,608.70; construction
//   175,000.00 × rate = 35,760.87 × 2 = 71,521.74; payment 42,913.04 (the land loss
//   lowers it). Ganancia half of G, 150,000.00; 5 % 7,500.00; federation 35,413.04.
//   30 %: -6,000.00 × rate = -1,226.09 × 10 = -12,260.90; 75,000.00 × rate = 15,326.09
//   × 2 = 30,652.18; payment 18,391.28; federation 10,891.28.
// Type 3: 30 % of each AProp part of G: 63,000.00 and 27,000.00; rate 0.
// Type 2: half of P, 1,158,500.00, over the longer 10 years: 115,850.00; 25 % of each
// AProp part of P (1,621,900.00 and 695,100.00): 405,475.00 and 173,775.00.
TEST_F(ReviewCases, DifferentDatesEqualSharesLandLossByType) {
    struct Seller {
        double BGanGrav, DGanAcum, EImporTa, Cociente, FPagoPro, Federacion;
    };
    struct Case {
        int type;
        Seller first, second;
    };
    const Case cases[] = {
        {1,
         {150000, 115000, 23500, 0.20434783, 42913.04, 35413.04},
         {150000, 115000, 23500, 0.20434783, 18391.28, 10891.28}},
        {3, {150000, 115000, 63000, 0, 63000, 55500}, {150000, 115000, 27000, 0, 27000, 19500}},
        {2,
         {1158500, 115850, 405475, 0, 405475, 397975},
         {1158500, 115850, 173775, 0, 173775, 166275}},
    };
    sellers({70, 30});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s = CalcState{};
        open(CaseKind::TerrConst, false);
        s.WM_NTIPOCA = Number(c.type);
        s.WM_LPORCIGUALES = true;
        s.WM_NVENGRABADOS = Number(2);
        s.WM_NIMPIVA = N2(100000);
        s.WM_NTOTIVA = N2(16000);
        s.WM_DTFCOMPRA = D(2001, 3, 15);
        s.WM_NCATCOSTOCOMPRA = N2(1000000);
        s.WM_NPRECITERRENOVENTA = N2(1300000);
        s.WM_DCFCOMPRA = D(2009, 3, 15);
        s.WM_NCACCOSTOCOMPRA = N2(500000);
        s.WM_NPRECIOVENTA_1525 = N2(1017000);
        ASSERT_TRUE(CALCULATERRCONST(env, s, "TerrConstSin"));
        EXPECT_EQ(s.WM_NANIOSTERRENO, Number(10));
        EXPECT_EQ(s.WM_NANIOS_1526, Number(2));
        EXPECT_MONEY(s.WM_NTCTOACTTERR_1534, 1500000);
        EXPECT_MONEY(s.WM_NCCTODEPCONST, 470000);
        EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 517000);
        EXPECT_FALSE(s.WLSETOMOEL10);
        EXPECT_MONEY(s.WM_NUTILTERRENO, -200000);
        EXPECT_MONEY(s.WM_NTAUTILIDADANIO, -20000);
        EXPECT_MONEY(s.WM_NUTILCONSTRUCCION, 500000);
        EXPECT_MONEY(s.WM_NCAUTILIDADANIO, 250000);
        EXPECT_MONEY(s.WM_NAUTILIDADANIO, 230000);
        const Seller* rows[] = {&c.first, &c.second};
        const double contra[] = {1621900, 695100}, ded[] = {1411900, 605100},
                     iva[] = {70000, 30000}, vat[] = {11200, 4800};
        for (std::uint32_t r = 1; r <= 2; ++r) {
            SCOPED_TRACE(r);
            const Seller& e = *rows[r - 1];
            EXPECT_MONEY(field(r, "BGanGrav"), e.BGanGrav);
            EXPECT_EQ(field(r, "CAnios").value(), 0); // not written by this case
            EXPECT_MONEY(field(r, "DGanAcum"), e.DGanAcum);
            EXPECT_MONEY(field(r, "EImporTa"), e.EImporTa);
            EXPECT_NEAR(field(r, "Cociente").value(), e.Cociente, 1e-9);
            EXPECT_MONEY(field(r, "FPagoPro"), e.FPagoPro);
            EXPECT_MONEY(field(r, "Ganancia"), 150000);
            EXPECT_MONEY(field(r, "A154B"), 7500);
            EXPECT_MONEY(field(r, "EntFed"), 7500);
            EXPECT_MONEY(field(r, "Federacion"), e.Federacion);
            EXPECT_MONEY(field(r, "ContraPre"), contra[r - 1]);
            EXPECT_MONEY(field(r, "DedAct"), ded[r - 1]);
            EXPECT_MONEY(field(r, "MontoGIva"), iva[r - 1]);
            EXPECT_MONEY(field(r, "ImpIva"), vat[r - 1]);
        }
    }
}

// Construction only, held 30 years (15/03/1981 -> 15/03/2011): the depreciation and the
// adjustment factor take the 30 years, only the annualisation the cap at 20.
// 10,000,000 old pesos: 10,000.00; 30 × 3 % = 9,000.00 off leaves 1,000.00, below 20 %:
// 2,000.00. No adjustment row for 30 years (0); the 1981 index is missing ("No existe
// indice", then the year, factor 1): updated 2,000.00, below 10 % of 100,000: 10,000
// (flag set). Gain 90,000 over 20 years: 4,500.00 a year; tariff 450.00; payment
// 9,000.00; 5 % 4,500.00 to the state, 4,500.00 to the federation.
TEST_F(ReviewCases, ConstructionThirtyYearsDepreciatesToTheFloorAndCapsAtTwenty) {
    open(CaseKind::SoloConstruccion, false);
    s.WM_DCFCOMPRACONST = D(1981, 3, 15);
    s.WM_NCACOSTOCOMPRACONST = N2(10000000);
    s.WM_NPRECIOVENTA_1525 = N2(100000);
    sellers({100});
    ASSERT_TRUE(CALCULASOLOCONSTRUCCION(env, s, "SoloConstruccionSin"));
    EXPECT_MONEY(s.WM_NCCOSTOCOMPRACONST_1535, 10000);
    EXPECT_EQ(s.WM_NCANDEPCONST, Number(30));
    EXPECT_MONEY(s.WM_NCCTODEPCONST, 2000);
    EXPECT_EQ(s.WM_NCFACAJUCONST.value(), 0);
    EXPECT_EQ(s.WM_NCFACINPCCONST.value(), 1);
    EXPECT_TRUE(s.WLSETOMOEL10CONST);
    EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 10000);
    EXPECT_MONEY(s.WM_NDEDACT_1559, 10000);
    EXPECT_MONEY(s.WM_NUTILIDAD_1560, 90000);
    EXPECT_EQ(s.WM_NCANIOSCONST_1526, Number(20));
    EXPECT_MONEY(s.WM_NCAUTILIDADANIOCONST, 4500);
    EXPECT_MONEY(field(1, "CAnios"), 20);
    EXPECT_MONEY(field(1, "DGanAcum"), 4500);
    EXPECT_MONEY(field(1, "EImporTa"), 450);
    EXPECT_MONEY(field(1, "FPagoPro"), 9000);
    EXPECT_MONEY(field(1, "EntFed"), 4500);
    EXPECT_MONEY(field(1, "Federacion"), 4500);
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[0].text, "No existe indice");
    EXPECT_EQ(ui.calls[1].text, "1981");
}

} // namespace
