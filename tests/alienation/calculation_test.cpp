// The five calculations end to end over fixture tables. The expected figures are
// worked out by hand in the comments from the fixture's tariff, adjustment table and
// INPC values (see calcfixture.h).
#include "calcfixture.h"

#include "alienation/calculation.h"

using namespace alienation;
using namespace alienation::testing;

namespace {

struct Row {
    double BGanGrav, CAnios, DGanAcum, EImporTa, FPagoPro, Ganancia, A154B, EntFed, Federacion,
        ContraPre, DedAct;
};

class Calculation : public CalcFixture {
protected:
    CalcState s;
    const Date sale = D(2011, 3, 15);

    void open(CaseKind kind, bool con) { declare(s, {kind, con}, sale); }

    void expectRow(std::uint32_t recno, const Row& r) {
        SCOPED_TRACE("seller " + std::to_string(recno));
        EXPECT_MONEY(field(recno, "BGanGrav"), r.BGanGrav);
        EXPECT_MONEY(field(recno, "CAnios"), r.CAnios);
        EXPECT_MONEY(field(recno, "DGanAcum"), r.DGanAcum);
        EXPECT_MONEY(field(recno, "EImporTa"), r.EImporTa);
        EXPECT_MONEY(field(recno, "FPagoPro"), r.FPagoPro);
        EXPECT_MONEY(field(recno, "Ganancia"), r.Ganancia);
        EXPECT_MONEY(field(recno, "A154B"), r.A154B);
        EXPECT_MONEY(field(recno, "EntFed"), r.EntFed);
        EXPECT_MONEY(field(recno, "Federacion"), r.Federacion);
        EXPECT_MONEY(field(recno, "ContraPre"), r.ContraPre);
        EXPECT_MONEY(field(recno, "DedAct"), r.DedAct);
    }
};

} // namespace

// Land only, resident, two sellers 60/40.
// Held 16/03/2001 -> 15/03/2011: 9 years. Adjustment 1 + 9 × 0.05 = 1.45; INPC
// February 2011 / March 2001 = 310 / 210 = 1.4762, the better. Updated cost
// 1,000,000 × 1.4762 = 1,476,200.00 (above 10 % of the price). Gain 3,000,000 -
// 1,476,200 = 1,523,800.00; annual 169,311.11.
// Seller 1: 914,280.00 / 9 = 101,586.67; tariff (101,586.67 - 100,000.01) × 30 % =
// 476.00 + 19,000 = 19,476.00; × 9 = 175,284.00. 5 % of 914,280 = 45,714.00.
// Seller 2: 609,520.00 / 9 = 67,724.44; (67,724.44 - 10,000.01) × 20 % = 11,544.89 +
// 1,000 = 12,544.89; × 9 = 112,904.01. 5 % = 30,476.00.
TEST_F(Calculation, LandOnlyResidentTwoSellers) {
    open(CaseKind::SoloTerreno, false);
    s.WM_DFCOMPRATERR = D(2001, 3, 16);
    s.WM_NACOSTOCOMPRATERR = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(3000000);
    s.WM_NVENGRABADOS = Number(2);
    s.WM_NIMPIVA = N2(100000);
    s.WM_NTOTIVA = N2(16000);
    sellers({60, 40});

    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));

    EXPECT_EQ(s.WM_NANIOSTERR_1526, Number(9));
    EXPECT_EQ(s.WM_NFACAJUTERR, Number(1.45, 10, 4));
    EXPECT_EQ(s.WM_NFACINPCTERR, Number(1.4762, 10, 4));
    EXPECT_EQ(s.WM_NINPCCOMPRATERR.value(), 210);
    EXPECT_EQ(s.WM_NINPCVENTATERR.value(), 310);
    EXPECT_EQ(s.WM_NMEJORFACTORTERR_1527.value_or(0), Number(1.4762, 10, 4));
    EXPECT_MONEY(s.WM_NCTOACTTERR_1534, 1476200.00);
    EXPECT_FALSE(s.WLSETOMOEL10TERR);
    EXPECT_MONEY(s.WM_NDEDACT_1559, 1476200.00);
    EXPECT_MONEY(s.WM_NUTILIDAD_1560, 1523800.00);
    EXPECT_MONEY(s.WM_NAUTILIDADANIOTERR, 169311.11);
    EXPECT_EQ(s.WM_NTABAJUSTE, Number(1));
    EXPECT_EQ(s.WM_NTABISR, Number(1));
    expectRow(1, {914280.00, 9, 101586.67, 19476.00, 175284.00, 914280.00, 45714.00, 45714.00,
                  129570.00, 1800000.00, 885720.00});
    expectRow(2, {609520.00, 9, 67724.44, 12544.89, 112904.01, 609520.00, 30476.00, 30476.00,
                  82428.01, 1200000.00, 590480.00});
    EXPECT_MONEY(field(1, "MontoGIva"), 60000.00);
    EXPECT_MONEY(field(2, "ImpIva"), 6400.00);
    EXPECT_MONEY(field(1, "IngExen"), 0);

    EXPECT_TRUE(s.WLYACALCULADO);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "IMPRIMECALCULOTERRENOSIN");
    EXPECT_EQ(db.area("AuxVen").recno(), 1u); // left at its first row
    EXPECT_TRUE(ui.calls.empty());
}

// 10 % floor: acquired and sold in 2011 (1 year, adjustment 1.05 beats INPC 1), so the
// updated cost of 100,000.00 is 105,000.00.
TEST_F(Calculation, TenPercentFloorKeptAndReplaced) {
    struct Case {
        double price;
        bool floor;
        double updated;
    };
    const Case cases[] = {
        {1050000.00, false, 105000.00}, // exactly 10 %: kept
        {1050000.10, true, 105000.01},  // a cent more: the 10 %
        {1050000.15, true, 105000.015}, // not rounded
    };
    sellers({100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        open(CaseKind::SoloTerreno, false);
        s.WM_DFCOMPRATERR = D(2011, 1, 10);
        s.WM_NACOSTOCOMPRATERR = N2(100000);
        s.WM_NPRECIOVENTA_1525 = N2(c.price);
        ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
        EXPECT_EQ(s.WM_NMEJORFACTORTERR_1527.value_or(0), Number(1.05, 10, 4));
        EXPECT_EQ(s.WLSETOMOEL10TERR, c.floor);
        EXPECT_NEAR(s.WM_NCTOACTTERR_1534.value(), c.updated, 1e-9);
        EXPECT_NEAR(s.WM_NUTILIDAD_1560.value(), c.price - c.updated, 1e-9);
    }
}

// 25 years (10/01/1986 -> 15/03/2011) and an old-peso cost: the factor is looked up for
// 25 years (2.25) and beats the INPC factor (the 1986 index is missing: its messages
// and factor 1), the cost 1,000,000 old pesos is 1,000.00, updated 2,250.00, below
// 10 % of 100,000: 10,000. Gain 90,000 over 20 years: 4,500.00 a year, tariff 450.00,
// payment 9,000.00, of which 4,500.00 to the state.
TEST_F(Calculation, TwentyFiveYearsDividedByTwenty) {
    open(CaseKind::SoloTerreno, false);
    s.WM_DFCOMPRATERR = D(1986, 1, 10);
    s.WM_NACOSTOCOMPRATERR = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(100000);
    sellers({100});
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
    EXPECT_MONEY(s.WM_NCOSTOCOMPRATERR_1533, 1000.00);
    EXPECT_EQ(s.WM_NFACAJUTERR, Number(2.25, 10, 4));
    EXPECT_EQ(s.WM_NFACINPCTERR, Number(1));
    EXPECT_TRUE(s.WLSETOMOEL10TERR);
    EXPECT_EQ(s.WM_NANIOSTERR_1526, Number(20));
    EXPECT_MONEY(s.WM_NAUTILIDADANIOTERR, 4500.00);
    expectRow(1, {90000, 20, 4500, 450, 9000, 90000, 4500, 4500, 4500, 100000, 10000});
    ASSERT_GE(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text, "No existe indice");
}

// A holding with no row of the adjustment table (30 years): factor 0 loses to the INPC.
TEST_F(Calculation, AdjustmentFactorZeroLosesToInpc) {
    open(CaseKind::SoloTerreno, false);
    s.WM_DFCOMPRATERR = D(1981, 3, 1);
    s.WM_DFVENTA = D(2011, 3, 15);
    s.WM_NACOSTOCOMPRATERR = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(100000);
    sellers({100});
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
    EXPECT_EQ(s.WM_NANIOSTERR_1526, Number(20));
    EXPECT_EQ(s.WM_NFACAJUTERR, Number(0));
    EXPECT_EQ(s.WM_NMEJORFACTORTERR_1527.value_or(0), Number(1));
}

// Type 3, gain 1,000,000.00 (cost 1,000,000 × 1.05, price 2,050,000), 60/40: 30 % of
// each AProp part of the gain.
TEST_F(Calculation, ForeignThirtyPercentOfTheGain) {
    open(CaseKind::SoloTerreno, false);
    s.WM_NTIPOCA = Number(3);
    s.WM_DFCOMPRATERR = D(2011, 1, 10);
    s.WM_NACOSTOCOMPRATERR = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(2050000);
    s.WM_NVENGRABADOS = Number(2);
    sellers({60, 40});
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
    EXPECT_MONEY(s.WM_NUTILIDAD_1560, 1000000.00);
    expectRow(1,
              {600000, 1, 600000, 180000, 180000, 600000, 30000, 30000, 150000, 1230000, 630000});
    expectRow(2, {400000, 1, 400000, 120000, 120000, 400000, 20000, 20000, 100000, 820000, 420000});
}

// A negative gain (price 1,000,000 against 1,050,000 updated): residents and type 3
// pay nothing; type 2 still pays 25 % of its AProp part of the price, all of it to the
// federation.
TEST_F(Calculation, NegativeGainBySellerType) {
    struct Case {
        int type;
        Row first;
    };
    const Case cases[] = {
        {1, {-30000, 1, -30000, 0, 0, 0, 0, 0, 0, 600000, 630000}},
        {2, {600000, 1, 600000, 150000, 150000, 0, 0, 0, 150000, 600000, 630000}},
        {3, {-30000, 1, -30000, 0, 0, 0, 0, 0, 0, 600000, 630000}},
    };
    sellers({60, 40});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        open(CaseKind::SoloTerreno, false);
        s.WM_NTIPOCA = Number(c.type);
        s.WM_DFCOMPRATERR = D(2011, 1, 10);
        s.WM_NACOSTOCOMPRATERR = N2(1000000);
        s.WM_NPRECIOVENTA_1525 = N2(1000000);
        ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
        EXPECT_MONEY(s.WM_NUTILIDAD_1560, -50000);
        expectRow(1, c.first);
    }
}

// Equal shares among three sellers: the gain is split in three, while the VAT, the
// consideration, the deductions and the foreign tax follow each AProp.
TEST_F(Calculation, EqualSharesWithThreeSellers) {
    open(CaseKind::SoloTerreno, false);
    s.WM_NTIPOCA = Number(3);
    s.WM_LPORCIGUALES = true;
    s.WM_NVENGRABADOS = Number(3);
    s.WM_DFCOMPRATERR = D(2011, 1, 10);
    s.WM_NACOSTOCOMPRATERR = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(2050000);
    s.WM_NIMPIVA = N2(10000);
    sellers({50, 30, 20});
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
    expectRow(1, {333333.33, 1, 333333.33, 150000, 150000, 333333.33, 16666.67, 16666.67, 133333.33,
                  1025000, 525000});
    expectRow(3, {333333.33, 1, 333333.33, 60000, 60000, 333333.33, 16666.67, 16666.67, 43333.33,
                  410000, 210000});
    EXPECT_MONEY(field(2, "MontoGIva"), 3000);
}

// The non-taxed percentage acts once: 25 % off the cost, the price and an entered
// expense on the first run; the second run starts from the reduced figures.
TEST_F(Calculation, NonTaxedPercentageAppliedOnceOverTwoRuns) {
    open(CaseKind::SoloTerreno, true);
    s.WM_NTOTALEX = Number(25);
    s.WM_DFCOMPRATERR = D(2011, 1, 10);
    s.WM_NACOSTOCOMPRATERR = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(2000000);
    s.WM_DFEGNVT = D(2011, 3, 15);
    s.WM_NIAGNVT = N2(1000);
    sellers({100});
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoCon"));
    EXPECT_TRUE(s.WM_LCALEX);
    EXPECT_MONEY(s.WM_NACOSTOCOMPRATERR, 750000);
    EXPECT_MONEY(s.WM_NPRECIOVENTA_1525, 1500000);
    EXPECT_MONEY(s.WM_NIAGNVT, 750);
    // Updated cost 750,000 × 1.05 = 787,500; the expense 750 × 1.05 = 787.50.
    EXPECT_MONEY(s.WM_NCAGNVT, 787.50);
    EXPECT_MONEY(s.WM_NDEDACT_1559, 788287.50);
    const double gain = s.WM_NUTILIDAD_1560.value();
    const double pago = field(1, "FPagoPro").value();

    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoCon"));
    EXPECT_MONEY(s.WM_NACOSTOCOMPRATERR, 750000);
    EXPECT_MONEY(s.WM_NPRECIOVENTA_1525, 1500000);
    EXPECT_MONEY(s.WM_NIAGNVT, 750);
    EXPECT_EQ(s.WM_NUTILIDAD_1560.value(), gain);
    EXPECT_EQ(field(1, "FPagoPro").value(), pago);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].first, "IMPRIMECALCULOTERRENOCON");
}

// The land-only run of an excess land: each seller's consideration is its part of the
// whole property's price.
TEST_F(Calculation, LandOnlyAfterExcessLandTakesTheWholeConsideration) {
    open(CaseKind::SoloTerreno, false);
    handover.WM_NDIF = Number(200);
    handover.WM_NCONSUP = N2(5000000);
    s.WM_DFCOMPRATERR = D(2011, 1, 10);
    s.WM_NACOSTOCOMPRATERR = N2(400000);
    s.WM_NPRECIOVENTA_1525 = N2(1200000);
    sellers({60, 40});
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
    EXPECT_MONEY(field(1, "ContraPre"), 3000000);
    EXPECT_MONEY(field(2, "ContraPre"), 2000000);
}

// Construction only, a dwelling above the exemption, two sellers 50/50.
// UDI 4.5, price 9,000,000: factor 0.25, cost 1,000,000.01 -> 250,000.00, price
// 2,250,000.00. Held 15/06/2001 -> 15/03/2011: 9 years; depreciated 250,000 - 67,500 =
// 182,500.00; better factor INPC 1.4762 (against 1.45): 269,406.50. Gain 1,980,593.50,
// annual 220,065.94. Each seller: 990,296.75 / 9 = 110,032.97; tariff 3,009.89 + 19,000 =
// 22,009.89; × 9 = 198,089.01; 5 % = 49,514.84; federation 148,574.17; consideration
// half of the price before the factor, 4,500,000.
TEST_F(Calculation, ConstructionOnlyDwellingTwoSellers) {
    open(CaseKind::SoloConstruccion, false);
    s.WM_LESCASA = true;
    s.WM_LEXENT = true;
    s.WM_NVALUDI = Number(4.5, 2, 5);
    s.WM_DCFCOMPRACONST = D(2001, 6, 15);
    s.WM_NCACOSTOCOMPRACONST = N2(1000000.01);
    s.WM_NPRECIOVENTA_1525 = N2(9000000);
    s.WM_NVENGRABADOS = Number(2);
    sellers({50, 50});
    ASSERT_TRUE(CALCULASOLOCONSTRUCCION(env, s, "SoloConstruccionSin"));

    EXPECT_EQ(s.WM_NFACCAS, Number(0.25, 10, 8));
    EXPECT_MONEY(s.WM_NVTAORI, 9000000);
    EXPECT_MONEY(s.WM_NCCOSTOCOMPRACONST_1535, 250000);
    EXPECT_EQ(s.WM_NCANDEPCONST, Number(9));
    EXPECT_MONEY(s.WM_NCCTODEPCONST, 182500);
    EXPECT_EQ(s.WM_NCMEJORFACTORCONST_1530.value_or(0), Number(1.4762, 10, 4));
    EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 269406.50);
    EXPECT_FALSE(s.WLSETOMOEL10CONST);
    EXPECT_MONEY(s.WM_NUTILIDAD_1560, 1980593.50);
    EXPECT_MONEY(s.WM_NCAUTILIDADANIOCONST, 220065.94);
    const Row each{990296.75, 9,        110032.97, 22009.89, 198089.01, 990296.75,
                   49514.84,  49514.84, 148574.17, 4500000,  134703.25};
    expectRow(1, each);
    expectRow(2, each);
    EXPECT_TRUE(s.WM_LCALCAS);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "IMPRIMECALCULOCONSTRUCCIONSIN");
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text,
              "Los valores se ajustaran a " + format::TRANSFORM(25.0, "999.9999%"));

    // A second run does not scale again.
    ASSERT_TRUE(CALCULASOLOCONSTRUCCION(env, s, "SoloConstruccionSin"));
    EXPECT_MONEY(s.WM_NPRECIOVENTA_1525, 2250000);
    EXPECT_MONEY(s.WM_NVTAORI, 9000000);
    expectRow(1, each);
    EXPECT_EQ(ui.calls.size(), 1u);
}

// Construction only below the exemption: the message, no seller row, no report and
// no completed calculation. The non-taxed percentage already taken off is latched, so
// the next run starts from the same figures (and its deductions were reduced too).
TEST_F(Calculation, ExemptRunLatchesTheNonTaxedPercentage) {
    open(CaseKind::SoloConstruccion, true);
    s.WM_LESCASA = true;
    s.WM_LEXENT = true;
    s.WM_NVALUDI = Number(4.5, 2, 5);
    s.WM_NTOTALEX = Number(20);
    s.WM_DCFCOMPRACONST = D(2001, 6, 15);
    s.WM_NCACOSTOCOMPRACONST = N2(100000);
    s.WM_NPRECIOVENTA_1525 = N2(1000000);
    s.WM_NIAGNAC = N2(1000);
    s.WM_NIAMEJC[0] = N2(5000);
    sellers({100});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(CALCULASOLOCONSTRUCCION(env, s, "SoloConstruccionCon"));
        EXPECT_MONEY(s.WM_NPRECIOVENTA_1525, 800000);
        EXPECT_MONEY(s.WM_NCACOSTOCOMPRACONST, 80000);
        EXPECT_MONEY(s.WM_NIAGNAC, 800);
        EXPECT_MONEY(s.WM_NIAMEJC[0], 4000);
        EXPECT_TRUE(s.WM_LCALEX);
        EXPECT_FALSE(s.WM_LCALCAS);
        EXPECT_FALSE(s.WLYACALCULADO);
        EXPECT_MONEY(field(1, "FPagoPro"), 0);
        EXPECT_MONEY(field(1, "BGanGrav"), 0);
        EXPECT_TRUE(reports.empty());
        ASSERT_EQ(ui.calls.size(), static_cast<std::size_t>(run + 1));
        EXPECT_EQ(ui.calls.back().text, "El precio de venta es menor a 1500000 udis. El calculo "
                                        "esta excento por articulo 109-15 a) de L.I.S.R.");
    }
}

// 80/20, three sellers with equal shares (AProp 40/30/30), joint cost 1,000,000.01
// bought 15/03/2011 and sold 20/12/2011 (1 year; adjustment 1.05 beats INPC 1).
// Land 200,000.00 and construction 800,000.01; depreciated 776,000.01; updated
// 814,800.01 and 210,000.00, sum 1,024,800.01. Gain 1,975,199.99; a third 658,400.00;
// tariff (658,400 - 100,000.01) × 30 % = 167,520.00 + 19,000 = 186,520.00; 5 % =
// 32,920.00; federation 153,600.00.
TEST_F(Calculation, SameDate8020ThreeSellers) {
    open(CaseKind::TerrConstMisma8020, false);
    s.WM_DCFCOMPRA = D(2011, 3, 15);
    s.WM_DFVENTA = D(2011, 12, 20);
    s.WM_NCACOSTOCOMPRA = N2(1000000.01);
    s.WM_NPRECIOVENTA_1525 = N2(3000000);
    s.WM_LPORCIGUALES = true;
    s.WM_NVENGRABADOS = Number(3);
    sellers({40, 30, 30});
    ASSERT_TRUE(CALCULATERRCONSTMISMA8020(env, s, "TerrConstMisma8020Sin"));
    EXPECT_MONEY(s.WM_NCOSTOCOMPRA_1532, 1000000.01);
    EXPECT_MONEY(s.WM_NTCOSTOCOMPRATERR_1533, 200000.00);
    EXPECT_MONEY(s.WM_NCCOSTOCOMPRACONST_1535, 800000.01);
    EXPECT_MONEY(s.WM_NCCTODEPCONST, 776000.01);
    EXPECT_EQ(s.WM_NCFACAJUCONST, s.WM_NTFACAJUTERR);
    EXPECT_EQ(s.WM_NCFACINPCCONST, s.WM_NTFACINPCTERR);
    EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 814800.01);
    EXPECT_MONEY(s.WM_NTCTOACTTERR_1534, 210000.00);
    EXPECT_MONEY(s.WM_NTTCTOAJUTOTAL, 1024800.01);
    EXPECT_FALSE(s.WLSETOMOEL10);
    EXPECT_MONEY(s.WM_NUTILIDAD_1560, 1975199.99);
    EXPECT_MONEY(s.WM_NCAUTILIDADANIO, 1975199.99);
    expectRow(
        1, {658400, 1, 658400, 186520, 186520, 658400, 32920, 32920, 153600, 1200000, 409920.00});
    expectRow(2,
              {658400, 1, 658400, 186520, 186520, 658400, 32920, 32920, 153600, 900000, 307440.00});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "IMPRIMECALCULOTERRCONSTMISMASIN");
    EXPECT_EQ(reports[0].second, "8020");
}

// Same date: the floor compares the sum with 10 % of the price and leaves the parts.
TEST_F(Calculation, SameDateFloorOnTheSum) {
    open(CaseKind::TerrConstMisma, false);
    s.WM_DCFCOMPRA = D(2011, 1, 10);
    s.WM_NCATCOSTOCOMPRA = N2(10000);
    s.WM_NCACCOSTOCOMPRA = N2(10000);
    s.WM_NPRECIOVENTA_1525 = N2(1000000);
    sellers({100});
    ASSERT_TRUE(CALCULATERRCONSTMISMA(env, s, "TerrConstMismaSin"));
    EXPECT_MONEY(s.WM_NTCTOACTTERR_1534, 10500);
    EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 10185); // 9,700 × 1.05
    EXPECT_MONEY(s.WM_NTTCTOAJUTOTAL, 100000);
    EXPECT_TRUE(s.WLSETOMOEL10);
    EXPECT_EQ(reports.at(0).second, "");
}

// Same date, separate costs, with deductions, type 3, 60/40.
// Held 15/03/2001 -> 15/03/2011: 10 years; adjustment 1.5 beats INPC 1.4762.
// Land 500,000 -> 750,000.00; construction 1,000,000 depreciated 30 % = 700,000 ->
// 1,050,000.00; sum 1,800,000.00. A land acquisition expense of 10,000 dated
// 15/03/2001: 10 years, 1.5, 15,000.00. A construction improvement of 100,000 dated
// 15/03/2006: 5 years, depreciated 15 % to 85,000, adjustment 1.25 beats INPC
// 310/260 = 1.1923: 106,250.00. Deductions 1,921,250.00; gain 2,078,750.00.
// 30 % of 60 %: 374,175.00 (5 % of the gain share 62,362.50); of 40 %: 249,450.00.
TEST_F(Calculation, SameDateWithDeductionsForeignGain) {
    open(CaseKind::TerrConstMisma, true);
    s.WM_NTIPOCA = Number(3);
    s.WM_DCFCOMPRA = D(2001, 3, 15);
    s.WM_NCATCOSTOCOMPRA = N2(500000);
    s.WM_NCACCOSTOCOMPRA = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(4000000);
    s.WM_DFEGNAT = D(2001, 3, 15);
    s.WM_NIAGNAT = N2(10000);
    s.WM_DFEMEJC[0] = D(2006, 3, 15);
    s.WM_NIAMEJC[0] = N2(100000);
    s.WM_NVENGRABADOS = Number(2);
    sellers({60, 40});
    ASSERT_TRUE(CALCULATERRCONSTMISMA(env, s, "TerrConstMismaCon"));
    EXPECT_EQ(s.WM_NANIOS_1526, Number(10));
    EXPECT_MONEY(s.WM_NTTCTOAJUTOTAL, 1800000);
    EXPECT_MONEY(s.WM_NCAGNAT, 15000);
    EXPECT_EQ(s.WM_NMEGNAT, Number(1.5, 10, 4));
    EXPECT_MONEY(s.WM_NCODEME[0], 85000);
    EXPECT_EQ(s.WM_NANDEME[0], Number(5));
    EXPECT_MONEY(s.WM_NCAMEJC[0], 106250);
    EXPECT_MONEY(s.WM_NDEDACT_1559, 1921250);
    EXPECT_MONEY(s.WM_NUTILIDAD_1560, 2078750);
    EXPECT_MONEY(s.WM_NCAUTILIDADANIO, 207875);
    expectRow(1, {1247250, 10, 124725, 374175, 374175, 1247250, 62362.50, 62362.50, 311812.50,
                  2400000, 1152750});
    expectRow(2,
              {831500, 10, 83150, 249450, 249450, 831500, 41575, 41575, 207875, 1600000, 768500});
    for (const auto& c : ui.calls) EXPECT_NE(c.kind, "stop") << c.text;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "IMPRIMECALCULOTERRCONSTMISMACON");
}

// Different dates, resident, 60/40. Land bought 15/03/1999 (12 years) for 400,000,
// sold for 1,000,000: INPC 310/190 = 1.6316 beats 1.6: 652,640.00. Construction bought
// 15/03/2006 (5 years) for 1,000,000, sold for 2,000,000: depreciated 850,000, × 1.25 =
// 1,062,500.00. Gains 347,360.00 (annual 28,946.67) and 937,500.00 (187,500.00); joint
// annual 216,446.67; whole gain 1,284,860.00.
// Seller 1: annual 129,868.00; tariff 8,960.40 + 19,000 = 27,960.40; rate 0.21529861;
// land part 17,368.00 × rate = 3,739.31 × 12 = 44,871.72; construction 112,500 × rate =
// 24,221.09 × 5 = 121,105.45; payment 165,977.17; 5 % of 770,916 = 38,545.80.
// Seller 2: annual 86,578.67; tariff 15,315.73 + 1,000 = 16,315.73; rate 0.18844976;
// 11,578.67 × rate = 2,182.00 × 12 = 26,184.00; 75,000 × rate = 14,133.73 × 5 =
// 70,668.65; payment 96,852.65; 5 % of 513,944 = 25,697.20.
TEST_F(Calculation, DifferentDatesResidentTwoSellers) {
    open(CaseKind::TerrConst, false);
    s.WM_DTFCOMPRA = D(1999, 3, 15);
    s.WM_NCATCOSTOCOMPRA = N2(400000);
    s.WM_NPRECITERRENOVENTA = N2(1000000);
    s.WM_DCFCOMPRA = D(2006, 3, 15);
    s.WM_NCACCOSTOCOMPRA = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(2000000);
    s.WM_NVENGRABADOS = Number(2);
    sellers({60, 40});
    ASSERT_TRUE(CALCULATERRCONST(env, s, "TerrConstSin"));
    EXPECT_EQ(s.WM_NANIOSTERRENO, Number(12));
    EXPECT_EQ(s.WM_NANIOS_1526, Number(5));
    EXPECT_EQ(s.WM_NTMEJORFACTORTERR_1527.value_or(0), Number(1.6316, 10, 4));
    EXPECT_EQ(s.WM_NTINPCCOMPRA.value(), 190);
    EXPECT_EQ(s.WM_NTINPCVENTA.value(), 310);
    EXPECT_EQ(s.WM_NCINPCCOMPRA.value(), 260);
    EXPECT_MONEY(s.WM_NTCTOACTTERR_1534, 652640);
    EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 1062500);
    EXPECT_MONEY(s.WM_NTTCTOAJUTOTAL, 1715140);
    EXPECT_MONEY(s.WM_NUTILTERRENO, 347360);
    EXPECT_MONEY(s.WM_NTAUTILIDADANIO, 28946.67);
    EXPECT_MONEY(s.WM_NUTILCONSTRUCCION, 937500);
    EXPECT_MONEY(s.WM_NCAUTILIDADANIO, 187500);
    EXPECT_MONEY(s.WM_NAUTILIDADANIO, 216446.67);
    // CAnios is not written by this case: it keeps the 0 of a new row.
    expectRow(1, {770916, 0, 129868, 27960.40, 165977.17, 770916, 38545.80, 38545.80, 127431.37,
                  1800000, 1029084});
    expectRow(2, {513944, 0, 86578.67, 16315.73, 96852.65, 513944, 25697.20, 25697.20, 71155.45,
                  1200000, 686056});
    EXPECT_NEAR(field(1, "Cociente").value(), 0.21529861, 1e-9);
    EXPECT_NEAR(field(2, "Cociente").value(), 0.18844976, 1e-9);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "IMPRIMECALCULOTERRCONSTSIN");
}

// Different dates, type 2: the price share is annualised over the longer holding.
TEST_F(Calculation, DifferentDatesForeignPriceDividesByTheLongerYears) {
    open(CaseKind::TerrConst, false);
    s.WM_NTIPOCA = Number(2);
    s.WM_DTFCOMPRA = D(1999, 3, 15);
    s.WM_NCATCOSTOCOMPRA = N2(400000);
    s.WM_NPRECITERRENOVENTA = N2(1000000);
    s.WM_DCFCOMPRA = D(2006, 3, 15);
    s.WM_NCACCOSTOCOMPRA = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(2000000);
    sellers({60, 40});
    ASSERT_TRUE(CALCULATERRCONST(env, s, "TerrConstSin"));
    // 60 % of 3,000,000 = 1,800,000 over 12 years; 25 % of it.
    expectRow(1, {1800000, 0, 150000, 450000, 450000, 770916, 38545.80, 38545.80, 411454.20,
                  1800000, 1029084});
    EXPECT_EQ(field(1, "Cociente").value(), 0);
}

// Different dates: a construction below its 10 % floor is raised without the flag;
// only the land's floor sets it, and only the land cost bought before 1993 is divided.
TEST_F(Calculation, DifferentDatesFloorsPerPart) {
    open(CaseKind::TerrConst, false);
    s.WM_DTFCOMPRA = D(1992, 3, 15);
    s.WM_NCATCOSTOCOMPRA = N2(1000000); // old pesos: 1,000.00
    s.WM_NPRECITERRENOVENTA = N2(50000);
    s.WM_DCFCOMPRA = D(2011, 1, 10);
    s.WM_NCACCOSTOCOMPRA = N2(1000); // 970 × 1.05 = 1,018.50, below 10,000
    s.WM_NPRECIOVENTA_1525 = N2(100000);
    sellers({100});
    ASSERT_TRUE(CALCULATERRCONST(env, s, "TerrConstSin"));
    EXPECT_MONEY(s.WM_NTCOSTOCOMPRATERR_1533, 1000);
    EXPECT_MONEY(s.WM_NCCOSTOCOMPRACONST_1535, 1000);
    EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 10000);
    EXPECT_MONEY(s.WM_NTCTOACTTERR_1534, 5000);
    EXPECT_TRUE(s.WLSETOMOEL10);

    s.WM_NPRECITERRENOVENTA = N2(1000);
    ASSERT_TRUE(CALCULATERRCONST(env, s, "TerrConstSin"));
    EXPECT_FALSE(s.WLSETOMOEL10); // the construction is still raised, the flag is the land's
    EXPECT_MONEY(s.WM_NCCTOACTCONST_1538, 10000);
}

// Different dates, resident: a land loss of 1,000,000 over 20 years (-50,000 a year)
// and a construction gain of 100,000 in 1 year give a positive joint annual gain of
// 50,000 (tariff 9,000.00, rate 0.18) while the whole gain is -900,000. The land part
// (-9,000 × 20 = -180,000) outweighs the construction part (18,000): the payment and
// both its parts stay at 0.
TEST_F(Calculation, DifferentDatesPaymentNeverBelowZero) {
    open(CaseKind::TerrConst, false);
    s.WM_DTFCOMPRA = D(1991, 3, 15);
    s.WM_NCATCOSTOCOMPRA = N2(1000000000); // 1,000,000.00 × 2.8182 = 2,818,200.00
    s.WM_NPRECITERRENOVENTA = N2(1818200);
    s.WM_DCFCOMPRA = D(2010, 3, 15);
    s.WM_NCACCOSTOCOMPRA = N2(100000); // 97,000 × 1.05 = 101,850.00
    s.WM_NPRECIOVENTA_1525 = N2(201850);
    sellers({100});
    ASSERT_TRUE(CALCULATERRCONST(env, s, "TerrConstSin"));
    EXPECT_MONEY(s.WM_NUTILTERRENO, -1000000);
    EXPECT_MONEY(s.WM_NUTILCONSTRUCCION, 100000);
    EXPECT_MONEY(s.WM_NAUTILIDADANIO, 50000);
    EXPECT_MONEY(field(1, "EImporTa"), 9000);
    EXPECT_NEAR(field(1, "Cociente").value(), 0.18, 1e-9);
    EXPECT_MONEY(s.WNIMPTOTERR, -180000);
    EXPECT_MONEY(s.WNIMPTOCONS, 18000);
    EXPECT_MONEY(field(1, "FPagoPro"), 0);
    EXPECT_MONEY(field(1, "Ganancia"), 0);
    EXPECT_MONEY(field(1, "EntFed"), 0);
    EXPECT_MONEY(field(1, "Federacion"), 0);
}

// Zero years or a zero count must not stop a run: dividing by zero gives 0.
TEST_F(Calculation, DivisionByZeroGivesZero) {
    open(CaseKind::SoloTerreno, false);
    s.WM_LPORCIGUALES = true;
    s.WM_NVENGRABADOS = Number(0);
    s.WM_DFCOMPRATERR = D(2011, 1, 10);
    s.WM_NACOSTOCOMPRATERR = N2(100000);
    s.WM_NPRECIOVENTA_1525 = N2(1000000);
    sellers({100});
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
    EXPECT_MONEY(field(1, "BGanGrav"), 0);
    EXPECT_MONEY(field(1, "FPagoPro"), 0);
}

TEST_F(Calculation, RowsWithEmptyNamesAreComputedAndNoRowsIsNoFailure) {
    open(CaseKind::SoloTerreno, false);
    s.WM_DFCOMPRATERR = D(2011, 1, 10);
    s.WM_NACOSTOCOMPRATERR = N2(100000);
    s.WM_NPRECIOVENTA_1525 = N2(1000000);
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin")); // no rows: still a report
    EXPECT_EQ(reports.size(), 1u);
    tables::WorkArea& a = db.area("AuxVen");
    ASSERT_TRUE(a.appendBlank());
    a.put("AProp", Number(100.0, 3, 4));
    ASSERT_TRUE(CALCULASOLOTERRENO(env, s, "SoloTerrenoSin"));
    EXPECT_MONEY(field(1, "BGanGrav"), 895000);
}

TEST_F(Calculation, UnknownCaseTextOrMissingAuxVenFails) {
    open(CaseKind::SoloTerreno, false);
    EXPECT_FALSE(CALCULASOLOTERRENO(env, s, "SoloTerreno"));
    EXPECT_FALSE(CALCULATERRCONST(env, s, "TerrConstMismaSin"));
    db.close("AuxVen");
    const tables::Status st = CALCULASOLOTERRENO(env, s, "SoloTerrenoSin");
    EXPECT_FALSE(st);
    EXPECT_FALSE(s.WLYACALCULADO);
}

// Different dates with deductions: each part adds its own entries, the land engine
// checks against the land's dates and the construction's against its own (an expense
// dated before the construction was bought is warned about and still counted).
// Land: 652,640 + a sale expense of 1,000 (1 year, 1.05: 1,050) + an improvement of
// 10,000 from 2006 not depreciated (1.25: 12,500) = 666,190.00; gain 333,810.00, a year
// 27,817.50. Construction: 1,062,500 + 2,000 from 2001 (10 years, 1.5: 3,000) =
// 1,065,500.00; gain 934,500.00, a year 186,900.00.
TEST_F(Calculation, DifferentDatesWithDeductionsPerPart) {
    open(CaseKind::TerrConst, true);
    s.WM_DTFCOMPRA = D(1999, 3, 15);
    s.WM_NCATCOSTOCOMPRA = N2(400000);
    s.WM_NPRECITERRENOVENTA = N2(1000000);
    s.WM_DCFCOMPRA = D(2006, 3, 15);
    s.WM_NCACCOSTOCOMPRA = N2(1000000);
    s.WM_NPRECIOVENTA_1525 = N2(2000000);
    s.WM2DFEGNVT = D(2011, 3, 15);
    s.WM2NIAGNVT = N2(1000);
    s.WM_DFEMEJT[0] = D(2006, 3, 15);
    s.WM_NIAMEJT[0] = N2(10000);
    s.WM_DFECMAC = D(2001, 3, 15);
    s.WM_NIACMAC = N2(2000);
    sellers({100});
    ASSERT_TRUE(CALCULATERRCONST(env, s, "TerrConstCon"));
    EXPECT_MONEY(s.WM2NCAGNVT, 1050);
    EXPECT_MONEY(s.WM_NCAMEJT[0], 12500);
    EXPECT_MONEY(s.WM_NCACMAC, 3000);
    EXPECT_MONEY(s.WM_NDEDATERRENO, 666190);
    EXPECT_MONEY(s.WM_NDEDACONST, 1065500);
    EXPECT_MONEY(s.WM_NUTILTERRENO, 333810);
    EXPECT_MONEY(s.WM_NTAUTILIDADANIO, 27817.50);
    EXPECT_MONEY(s.WM_NCAUTILIDADANIO, 186900);
    EXPECT_MONEY(s.WM_NAUTILIDADANIO, 214717.50);
    EXPECT_MONEY(field(1, "DedAct"), 1731690);
    std::vector<std::string> stops;
    for (const auto& c : ui.calls)
        if (c.kind == "stop") stops.push_back(c.text);
    EXPECT_EQ(stops, std::vector<std::string>{
                         "Hay fechas de deducciones de construccion que estan fuera de rango"});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "IMPRIMECALCULOTERRCONSTCON");
}
