#pragma once
// Fixture calculations of the eight alienation reports: a calculation state set member by
// member and the AuxVen rows it goes with, built through the table engine in a temporary
// folder together with Params and TIndices (for the late-payment lines).
//
// TIndices holds 2010 to 2012 with zeros except: INPC February 2011 100.0, March 2011
// 102.0, November 2011 104.0, December 2011 105.04; surcharge rates March and April 2011
// 1.13 each, December 2011 1.5. So a sale of 15/03/2011 paid 20/04/2011 updates by
// 102 / 100 = 1.0200 with 2.26 % surcharges, and a sale of 10/12/2011 paid 05/01/2012 by
// 105.04 / 104 = 1.0100 with 1.5 %.
#include "alienation/calcstate.h"
#include "alienation/calculation.h"
#include "datastore/catalogue.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/state/programstate.h"
#include "support/catalogue_tables.h"
#include "support/tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace alienation::reporttest {

using format::Date;
using format::Number;

using rvtest::D;
inline Number M(double v) {
    return Number(v, 10, 2);
} // money
inline Number F(double v) {
    return Number(v, 10, 4);
} // factor
inline Number I(double v) {
    return Number(v, 10, 7);
} // INPC value
inline Number C(int v) {
    return Number(v);
} // count, years

// One AuxVen row of a fixture.
struct Seller {
    std::string name;
    double AProp = 0, CAnios = 0, DGanAcum = 0, EImporTa = 0, FPagoPro = 0, Cociente = 0,
           MontoGIva = 0, ImpIva = 0, Ganancia = 0, A154B = 0, EntFed = 0, Federacion = 0;
};

// A fixture calculation: which report, its argument, the state and the rows.
struct ReportCase {
    std::string name; // also the golden file's base name
    ReportId report;
    std::string argument;
    CalcState state;
    std::vector<Seller> sellers;
};

class TempFolder : public rvtest::TempFolder {
public:
    TempFolder() : rvtest::TempFolder("rv_reports_") {}
};

// The tables of a report: AuxVen, TIndices and Params (notary number 7).
class ReportTables {
public:
    TempFolder folder;
    tables::Engine db;
    kit::RecordingPrompter ui;
    shell::ProgramState program;
    Handover handover;

    ReportTables() {
        db.setDefaultFolder(folder.path());
        for (const char* alias : {"AuxVen", "TIndices", "Params"}) make(alias);
        program.W_CNOMBRE = "JUAN PEREZ";
        program.W_NNUMNOTA = Number(7.0, 6, 0);
        tables::WorkArea& params = db.area("Params");
        params.appendBlank();
        params.put("Numero", Number(7));
        params.put("Nombre", "Juan Perez");
        params.commit();
        fillIndices();
    }

    // Creates the catalogue's table of the alias, open and empty.
    void make(const std::string& alias) { rvtest::makeCatalogueTable(db, folder.path(), alias); }

    void fillIndices() {
        tables::WorkArea& t = db.area("TIndices");
        for (int y = 2010; y <= 2012; ++y) {
            ASSERT_TRUE(t.appendBlank());
            t.put("Anio", Number(y));
            if (y == 2011) {
                t.put("Febrero", I(100.0));
                t.put("Marzo", I(102.0));
                t.put("Noviembre", I(104.0));
                t.put("Diciembre", I(105.04));
                t.put("MarInt", I(1.13));
                t.put("AbrInt", I(1.13));
                t.put("DicInt", I(1.5));
            }
        }
        t.commit();
    }

    void sellers(const std::vector<Seller>& rows) {
        tables::WorkArea& a = db.area("AuxVen");
        for (const Seller& r : rows) {
            ASSERT_TRUE(a.appendBlank());
            a.put("Nombre", r.name);
            a.put("AProp", Number(r.AProp, 3, 4));
            a.put("CAnios", Number(r.CAnios, 3, 0));
            a.put("DGanAcum", M(r.DGanAcum));
            a.put("EImporTa", M(r.EImporTa));
            a.put("FPagoPro", M(r.FPagoPro));
            a.put("Cociente", Number(r.Cociente, 11, 8));
            a.put("MontoGIva", M(r.MontoGIva));
            a.put("ImpIva", M(r.ImpIva));
            a.put("Ganancia", M(r.Ganancia));
            a.put("A154B", M(r.A154B));
            a.put("EntFed", M(r.EntFed));
            a.put("Federacion", M(r.Federacion));
        }
        a.commit();
        a.goTop();
    }
};

// ---- The eight fixture calculations ----
// Each golden file under golden/ was worked out by hand from these values.

inline ReportCase terrenoSin() {
    // Land only, resident, two sellers 60/40; VAT amounts; paid in the month of the sale.
    ReportCase c{"terreno_sin", ReportId::IMPRIMECALCULOTERRENOSIN, "", {}, {}};
    CalcState& s = c.state;
    s.WM_NTIPOCA = C(1);
    s.WM_DFVENTA = D(2011, 3, 15);
    s.WM_DFECPAG = D(2011, 3, 25);
    s.WM_NPRECIOVENTA_1525 = M(1500000);
    s.WM_DFCOMPRATERR = D(2001, 3, 16);
    s.WM_NACOSTOCOMPRATERR = M(500000);
    s.WM_NCOSTOCOMPRATERR_1533 = M(500000);
    s.WM_NFACAJUTERR = F(1.45);
    s.WM_NINPCVENTATERR = I(98.795);
    s.WM_NINPCCOMPRATERR = I(68.9);
    s.WM_NFACINPCTERR = F(1.4339);
    s.WM_NMEJORFACTORTERR_1527 = F(1.45);
    s.WM_NCTOACTTERR_1534 = M(725000);
    s.WLSETOMOEL10TERR = false;
    s.WM_NDEDACT_1559 = M(725000);
    s.WM_NUTILIDAD_1560 = M(775000);
    s.WM_NVENGRABADOS = C(2);
    s.WM_NANIOSTERR_1526 = C(9);
    c.sellers = {
        {"VENDEDOR UNO", 60, 9, 51666.67, 9333.33, 83999.97, 0, 60000, 9600, 465000, 23250, 23250,
         60749.97},
        {"VENDEDOR DOS", 40, 9, 34444.44, 5888.89, 53000.01, 0, 40000, 6400, 310000, 15500, 15500,
         37500.01},
    };
    return c;
}

inline ReportCase terrenoCon() {
    // Land only with deductions, resident, one seller; cost in old pesos; two land
    // expenses (an entry of amount 0 prints nothing), two improvements, one depreciated.
    ReportCase c{"terreno_con", ReportId::IMPRIMECALCULOTERRENOCON, "", {}, {}};
    CalcState& s = c.state;
    s.WM_NTIPOCA = C(1);
    s.WM_DFVENTA = D(2011, 6, 20);
    s.WM_DFECPAG = D(2011, 6, 20);
    s.WM_NPRECIOVENTA_1525 = M(800000);
    s.WM_DFCOMPRATERR = D(1990, 5, 10);
    s.WM_NACOSTOCOMPRATERR = M(90000000);
    s.WM_NCOSTOCOMPRATERR_1533 = M(90000);
    s.WM_NFACAJUTERR = F(2.05);
    s.WM_NINPCVENTATERR = I(100);
    s.WM_NINPCCOMPRATERR = I(40);
    s.WM_NFACINPCTERR = F(2.5);
    s.WM_NMEJORFACTORTERR_1527 = F(2.5);
    s.WM_NCTOACTTERR_1534 = M(225000);
    s.WLSETOMOEL10TERR = false;
    // Impuestos y gastos notariales de adquisicion, first entry.
    s.WM_DFEGNAT = D(1990, 5, 10);
    s.WM_NIMGNAT = M(10000);
    s.WM_NAJGNAT = F(2.05);
    s.WM_NIVGNAT = I(100);
    s.WM_NICGNAT = I(40);
    s.WM_NFIGNAT = F(2.5);
    s.WM_NMEGNAT = F(2.5);
    s.WM_NCAGNAT = M(25000);
    // Avaluos, first entry: a date but no amount.
    s.WM_DFEAVT = D(2011, 6, 1);
    // Comisiones y mediaciones de venta, second entry.
    s.WM2DFECMVT = D(2011, 6, 20);
    s.WM2NIMCMVT = M(24000);
    s.WM2NAJCMVT = F(1);
    s.WM2NIVCMVT = I(100);
    s.WM2NICCMVT = I(100);
    s.WM2NFICMVT = F(1);
    s.WM2NMECMVT = F(1);
    s.WM2NCACMVT = M(24000);
    // Improvement 1, depreciated.
    s.WM_DFEMEJT[0] = D(2000, 2, 1);
    s.WM_NIMMEJT[0] = M(50000);
    s.WM_LDEMEJT[0] = true;
    s.WM_NCODEMT[0] = M(35000);
    s.WM_NANDEMT[0] = C(11);
    s.WM_NAJMEJT[0] = F(1.55);
    s.WM_NIVMEJT[0] = I(100);
    s.WM_NICMEJT[0] = I(60);
    s.WM_NFIMEJT[0] = F(1.6667);
    s.WM_NMEMEJT[0] = F(1.6667);
    s.WM_NCAMEJT[0] = M(58334.5);
    // Improvement 2: a date but no amount.
    s.WM_DFEMEJT[1] = D(2003, 1, 1);
    // Improvement 3, not depreciated.
    s.WM_DFEMEJT[2] = D(2005, 7, 15);
    s.WM_NIMMEJT[2] = M(20000);
    s.WM_LDEMEJT[2] = false;
    s.WM_NCODEMT[2] = M(19000);
    s.WM_NANDEMT[2] = C(2);
    s.WM_NAJMEJT[2] = F(1.3);
    s.WM_NIVMEJT[2] = I(100);
    s.WM_NICMEJT[2] = I(80);
    s.WM_NFIMEJT[2] = F(1.25);
    s.WM_NMEMEJT[2] = F(1.3);
    s.WM_NCAMEJT[2] = M(26000);
    s.WM_NDEDACT_1559 = M(358334.5);
    s.WM_NUTILIDAD_1560 = M(441665.5);
    s.WM_NVENGRABADOS = C(1);
    s.WM_NANIOSTERR_1526 = C(20);
    c.sellers = {
        {"VENDEDOR UNO", 100, 20, 22083.28, 3416.65, 68333.00, 0, 0, 0, 441665.5, 22083.28,
         22083.28, 46249.72},
    };
    return c;
}

inline ReportCase construccionSin() {
    // Construction only, foreign resident on the gain, two sellers 60/40; the 10 % floor
    // was taken; paid before the sale's month.
    ReportCase c{"construccion_sin", ReportId::IMPRIMECALCULOCONSTRUCCIONSIN, "", {}, {}};
    CalcState& s = c.state;
    s.WM_NTIPOCA = C(3);
    s.WM_DFVENTA = D(2012, 8, 1);
    s.WM_DFECPAG = D(2012, 7, 31);
    s.WM_NPRECIOVENTA_1525 = M(3000000);
    s.WM_DCFCOMPRACONST = D(2002, 8, 1);
    s.WM_NCCOSTOCOMPRACONST_1535 = M(200000);
    s.WM_NCCTODEPCONST = M(140000);
    s.WM_NCANDEPCONST = C(10);
    s.WM_NCFACAJUCONST = F(1.5);
    s.WM_NCINPCVENTACONST = I(105);
    s.WM_NCINPCCOMPRACONST = I(70);
    s.WM_NCFACINPCCONST = F(1.5);
    s.WM_NCMEJORFACTORCONST_1530 = F(1.5);
    s.WM_NCCTOACTCONST_1538 = M(300000);
    s.WLSETOMOEL10CONST = true;
    s.WM_NDEDACT_1559 = M(300000);
    s.WM_NUTILIDAD_1560 = M(2700000);
    s.WM_NVENGRABADOS = C(2);
    s.WM_NCANIOSCONST_1526 = C(10);
    c.sellers = {
        {"VENDEDOR UNO", 60, 10, 162000, 486000, 486000, 0, 0, 0, 1620000, 81000, 81000, 405000},
        {"VENDEDOR DOS", 40, 10, 108000, 324000, 324000, 0, 0, 0, 1080000, 54000, 54000, 270000},
    };
    return c;
}

inline ReportCase construccionCon() {
    // Construction only with deductions but no entry, resident, one seller with VAT.
    ReportCase c{"construccion_con", ReportId::IMPRIMECALCULOCONSTRUCCIONCON, "", {}, {}};
    CalcState& s = c.state;
    s.WM_NTIPOCA = C(1);
    s.WM_DFVENTA = D(2012, 1, 5);
    s.WM_DFECPAG = D(2012, 1, 5);
    s.WM_NPRECIOVENTA_1525 = M(1200000);
    s.WM_DCFCOMPRACONST = D(2007, 1, 5);
    s.WM_NCCOSTOCOMPRACONST_1535 = M(600000);
    s.WM_NCCTODEPCONST = M(510000);
    s.WM_NCANDEPCONST = C(5);
    s.WM_NCFACAJUCONST = F(1.25);
    s.WM_NCINPCVENTACONST = I(100.5);
    s.WM_NCINPCCOMPRACONST = I(80.4);
    s.WM_NCFACINPCCONST = F(1.25);
    s.WM_NCMEJORFACTORCONST_1530 = F(1.25);
    s.WM_NCCTOACTCONST_1538 = M(637500);
    s.WLSETOMOEL10CONST = false;
    s.WM_NDEDACT_1559 = M(637500);
    s.WM_NUTILIDAD_1560 = M(562500);
    s.WM_NVENGRABADOS = C(1);
    s.WM_NCANIOSCONST_1526 = C(5);
    c.sellers = {
        {"VENDEDOR UNO", 100, 5, 112500, 22750, 113750, 0, 1200000, 192000, 562500, 28125, 28125,
         85625},
    };
    return c;
}

inline ReportCase mismaSin8020() {
    // Same date, 80/20, foreign resident on the price, one seller; a December sale paid in
    // January: late.
    ReportCase c{"misma_sin_8020", ReportId::IMPRIMECALCULOTERRCONSTMISMASIN, "8020", {}, {}};
    CalcState& s = c.state;
    s.WM_NTIPOCA = C(2);
    s.WM_DFVENTA = D(2011, 12, 10);
    s.WM_DFECPAG = D(2012, 1, 5);
    s.WM_NPRECIOVENTA_1525 = M(1000000);
    s.WM_DCFCOMPRA = D(2001, 12, 10);
    s.WM_NTCOSTOCOMPRATERR_1533 = M(100000);
    s.WM_NTFACAJUTERR = F(1.5);
    s.WM_NCINPCVENTA = I(104);
    s.WM_NCINPCCOMPRA = I(65);
    s.WM_NTFACINPCTERR = F(1.6);
    s.WM_NTMEJORFACTORTERR_1527 = F(1.6);
    s.WM_NTCTOACTTERR_1534 = M(160000);
    s.WM_NCCOSTOCOMPRACONST_1535 = M(400000);
    s.WM_NCCTODEPCONST = M(280000);
    s.WM_NCANDEPCONST = C(10);
    s.WM_NCFACAJUCONST = F(1.5);
    s.WM_NCFACINPCCONST = F(1.6);
    s.WM_NCMEJORFACTORCONST_1530 = F(1.6);
    s.WM_NCCTOACTCONST_1538 = M(448000);
    s.WM_NTTCTOAJUTOTAL = M(608000);
    s.WLSETOMOEL10 = false;
    s.WM_NDEDACT_1559 = M(608000);
    s.WM_NUTILIDAD_1560 = M(392000);
    s.WM_NVENGRABADOS = C(1);
    s.WM_NANIOS_1526 = C(10);
    c.sellers = {
        {"VENDEDOR UNO", 100, 10, 100000, 250000, 250000, 0, 0, 0, 392000, 19600, 19600, 230400},
    };
    return c;
}

inline ReportCase mismaCon() {
    // Same date with separate costs and deductions, resident, two sellers 50/50 with a
    // gain of exactly 0; one land expense, one construction expense and one construction
    // improvement (not marked, printed with its depreciation all the same).
    ReportCase c{"misma_con", ReportId::IMPRIMECALCULOTERRCONSTMISMACON, "", {}, {}};
    CalcState& s = c.state;
    s.WM_NTIPOCA = C(1);
    s.WM_DFVENTA = D(2010, 5, 15);
    s.WM_DFECPAG = D(2010, 5, 20);
    s.WM_NPRECIOVENTA_1525 = M(500000);
    s.WM_DCFCOMPRA = D(2005, 5, 15);
    s.WM_NTCOSTOCOMPRATERR_1533 = M(150000);
    s.WM_NTFACAJUTERR = F(1.25);
    s.WM_NCINPCVENTA = I(96);
    s.WM_NCINPCCOMPRA = I(80);
    s.WM_NTFACINPCTERR = F(1.2);
    s.WM_NTMEJORFACTORTERR_1527 = F(1.25);
    s.WM_NTCTOACTTERR_1534 = M(187500);
    s.WM_NCCOSTOCOMPRACONST_1535 = M(250000);
    s.WM_NCCTODEPCONST = M(212500);
    s.WM_NCANDEPCONST = C(5);
    s.WM_NCFACAJUCONST = F(1.25);
    s.WM_NCFACINPCCONST = F(1.2);
    s.WM_NCMEJORFACTORCONST_1530 = F(1.25);
    s.WM_NCCTOACTCONST_1538 = M(265625);
    // Avaluos of the land, first entry.
    s.WM_DFEAVT = D(2005, 5, 15);
    s.WM_NIMAVT = M(5000);
    s.WM_NAJAVT = F(1.25);
    s.WM_NIVAVT = I(96);
    s.WM_NICAVT = I(80);
    s.WM_NFIAVT = F(1.2);
    s.WM_NMEAVT = F(1.25);
    s.WM_NCAAVT = M(6250);
    // Impuestos y gastos notariales de venta of the construction, second entry.
    s.WM2DFEGNVC = D(2010, 5, 15);
    s.WM2NIMGNVC = M(30000);
    s.WM2NAJGNVC = F(1);
    s.WM2NIVGNVC = I(96);
    s.WM2NICGNVC = I(96);
    s.WM2NFIGNVC = F(1);
    s.WM2NMEGNVC = F(1);
    s.WM2NCAGNVC = M(30000);
    // Construction improvement 2.
    s.WM_DFEMEJC[1] = D(2008, 6, 1);
    s.WM_NIMMEJC[1] = M(12000);
    s.WM_LDEMEJC[1] = false;
    s.WM_NCODEME[1] = M(10625);
    s.WM_NANDEME[1] = C(3);
    s.WM_NAJMEJC[1] = F(1);
    s.WM_NIVMEJC[1] = I(96);
    s.WM_NICMEJC[1] = I(96);
    s.WM_NFIMEJC[1] = F(1);
    s.WM_NMEMEJC[1] = F(1);
    s.WM_NCAMEJC[1] = M(10625);
    s.WM_NTTCTOAJUTOTAL = M(453125);
    s.WLSETOMOEL10 = false;
    s.WM_NDEDACT_1559 = M(500000);
    s.WM_NUTILIDAD_1560 = M(0);
    s.WM_NVENGRABADOS = C(2);
    s.WM_NANIOS_1526 = C(5);
    c.sellers = {
        {"VENDEDOR UNO", 50, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"VENDEDOR DOS", 50, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    return c;
}

inline ReportCase difSin() {
    // Different dates, resident, three sellers (the second without a name) with payments
    // 100, 200 and 300 whatever their tax; the second has VAT; the 10 % note is on.
    ReportCase c{"dif_sin", ReportId::IMPRIMECALCULOTERRCONSTSIN, "", {}, {}};
    CalcState& s = c.state;
    s.WM_NTIPOCA = C(1);
    s.WM_DFVENTA = D(2013, 9, 30);
    s.WM_DFECPAG = D(2013, 9, 15);
    s.WM_NPRECITERRENOVENTA = M(300000);
    s.WM_DTFCOMPRA = D(2008, 9, 30);
    s.WM_NTCOSTOCOMPRATERR_1533 = M(200000);
    s.WM_NTFACAJUTERR = F(1.25);
    s.WM_NCINPCVENTA = I(110);
    s.WM_NTINPCCOMPRA = I(100);
    s.WM_NTFACINPCTERR = F(1.1);
    s.WM_NTMEJORFACTORTERR_1527 = F(1.25);
    s.WM_NTCTOACTTERR_1534 = M(250000);
    s.WM_NDEDATERRENO = M(250000);
    s.WM_NUTILTERRENO = M(50000);
    s.WM_NANIOSTERRENO = C(5);
    s.WM_NPRECIOVENTA_1525 = M(700000);
    s.WM_DCFCOMPRA = D(2010, 9, 30);
    s.WM_NCCOSTOCOMPRACONST_1535 = M(500000);
    s.WM_NCCTODEPCONST = M(455000);
    s.WM_NCANDEPCONST = C(3);
    s.WM_NCFACAJUCONST = F(1.1);
    s.WM_NCINPCCOMPRA = I(105);
    s.WM_NCFACINPCCONST = F(1.0476);
    s.WM_NCMEJORFACTORCONST_1530 = F(1.1);
    s.WM_NCCTOACTCONST_1538 = M(500500);
    s.WLSETOMOEL10 = true;
    s.WM_NUTILCONSTRUCCION = M(199500);
    s.WM_NANIOS_1526 = C(3);
    s.WM_NAUTILIDADANIO = M(76500);
    s.WM_NVENGRABADOS = C(3);
    c.sellers = {
        {"VENDEDOR UNO", 50, 5, 38250, 7650, 100, 0.12345678, 0, 0, 124750, 6237.5, 100, 0},
        {"", 30, 5, 22950, 4590, 200, 0.05, 30000, 4800, 74850, 3742.5, 200, 0},
        {"VENDEDOR TRES", 20, 5, 15300, 999.99, 300, 0.95454545, 0, 0, 49900, 2495, 300, 0},
    };
    return c;
}

inline ReportCase difCon() {
    // Different dates with deductions, foreign resident on the gain, two sellers 80/20; a
    // loss on the land; every kind of block; a sale of 15/03/2011 paid 20/04/2011: late.
    ReportCase c{"dif_con", ReportId::IMPRIMECALCULOTERRCONSTCON, "", {}, {}};
    CalcState& s = c.state;
    s.WM_NTIPOCA = C(3);
    s.WM_DFVENTA = D(2011, 3, 15);
    s.WM_DFECPAG = D(2011, 4, 20);
    s.WM_NPRECITERRENOVENTA = M(400000);
    s.WM_DTFCOMPRA = D(2006, 3, 15);
    s.WM_NTCOSTOCOMPRATERR_1533 = M(350000);
    s.WM_NTFACAJUTERR = F(1.25);
    s.WM_NCINPCVENTA = I(100);
    s.WM_NTINPCCOMPRA = I(80);
    s.WM_NTFACINPCTERR = F(1.25);
    s.WM_NTMEJORFACTORTERR_1527 = F(1.25);
    s.WM_NTCTOACTTERR_1534 = M(437500);
    // Land: notarial expenses of the acquisition (both entries) and a second appraisal.
    s.WM_DFEGNAT = D(2006, 3, 15);
    s.WM_NIMGNAT = M(8000);
    s.WM_NAJGNAT = F(1.25);
    s.WM_NIVGNAT = I(100);
    s.WM_NICGNAT = I(80);
    s.WM_NFIGNAT = F(1.25);
    s.WM_NMEGNAT = F(1.25);
    s.WM_NCAGNAT = M(10000);
    s.WM2DFEGNAT = D(2006, 3, 20);
    s.WM2NIMGNAT = M(2000);
    s.WM2NAJGNAT = F(1.25);
    s.WM2NIVGNAT = I(100);
    s.WM2NICGNAT = I(80);
    s.WM2NFIGNAT = F(1.25);
    s.WM2NMEGNAT = F(1.25);
    s.WM2NCAGNAT = M(2500);
    s.WM2DFEAVT = D(2011, 3, 1);
    s.WM2NIMAVT = M(1500);
    s.WM2NAJAVT = F(1);
    s.WM2NIVAVT = I(100);
    s.WM2NICAVT = I(99.5);
    s.WM2NFIAVT = F(1.005);
    s.WM2NMEAVT = F(1.005);
    s.WM2NCAAVT = M(1507.5);
    // Land improvements 5 (not depreciated) and 6 (depreciated).
    s.WM_DFEMEJT[4] = D(2008, 10, 10);
    s.WM_NIMMEJT[4] = M(4000);
    s.WM_LDEMEJT[4] = false;
    s.WM_NAJMEJT[4] = F(1.1);
    s.WM_NIVMEJT[4] = I(100);
    s.WM_NICMEJT[4] = I(90);
    s.WM_NFIMEJT[4] = F(1.1111);
    s.WM_NMEMEJT[4] = F(1.1111);
    s.WM_NCAMEJT[4] = M(4444.4);
    s.WM_DFEMEJT[5] = D(2009, 1, 1);
    s.WM_NIMMEJT[5] = M(10000);
    s.WM_LDEMEJT[5] = true;
    s.WM_NCODEMT[5] = M(9400);
    s.WM_NANDEMT[5] = C(2);
    s.WM_NAJMEJT[5] = F(1.1);
    s.WM_NIVMEJT[5] = I(100);
    s.WM_NICMEJT[5] = I(92);
    s.WM_NFIMEJT[5] = F(1.087);
    s.WM_NMEMEJT[5] = F(1.1);
    s.WM_NCAMEJT[5] = M(10340);
    s.WM_NDEDATERRENO = M(466291.9);
    s.WM_NUTILTERRENO = M(-66291.9);
    s.WM_NANIOSTERRENO = C(5);
    s.WM_NPRECIOVENTA_1525 = M(1600000);
    s.WM_DCFCOMPRA = D(2008, 3, 15);
    s.WM_NCCOSTOCOMPRACONST_1535 = M(800000);
    s.WM_NCCTODEPCONST = M(728000);
    s.WM_NCANDEPCONST = C(3);
    s.WM_NCFACAJUCONST = F(1.15);
    s.WM_NCINPCCOMPRA = I(90);
    s.WM_NCFACINPCCONST = F(1.1111);
    s.WM_NCMEJORFACTORCONST_1530 = F(1.15);
    s.WM_NCCTOACTCONST_1538 = M(837200);
    // Construction: commissions of the acquisition and of the sale, first entries.
    s.WM_DFECMAC = D(2008, 3, 15);
    s.WM_NIMCMAC = M(20000);
    s.WM_NAJCMAC = F(1.15);
    s.WM_NIVCMAC = I(100);
    s.WM_NICCMAC = I(90);
    s.WM_NFICMAC = F(1.1111);
    s.WM_NMECMAC = F(1.15);
    s.WM_NCACMAC = M(23000);
    s.WM_DFECMVC = D(2011, 3, 15);
    s.WM_NIMCMVC = M(48000);
    s.WM_NAJCMVC = F(1);
    s.WM_NIVCMVC = I(100);
    s.WM_NICCMVC = I(100);
    s.WM_NFICMVC = F(1);
    s.WM_NMECMVC = F(1);
    s.WM_NCACMVC = M(48000);
    // Construction improvement 1.
    s.WM_DFEMEJC[0] = D(2009, 6, 1);
    s.WM_NIMMEJC[0] = M(30000);
    s.WM_LDEMEJC[0] = true;
    s.WM_NCODEME[0] = M(28200);
    s.WM_NANDEME[0] = C(2);
    s.WM_NAJMEJC[0] = F(1.1);
    s.WM_NIVMEJC[0] = I(100);
    s.WM_NICMEJC[0] = I(95);
    s.WM_NFIMEJC[0] = F(1.0526);
    s.WM_NMEMEJC[0] = F(1.1);
    s.WM_NCAMEJC[0] = M(31020);
    s.WM_NDEDACONST = M(939220);
    s.WLSETOMOEL10 = false;
    s.WM_NUTILCONSTRUCCION = M(660780);
    s.WM_NANIOS_1526 = C(3);
    s.WM_NAUTILIDADANIO = M(207001.62); // -66,291.90 / 5 + 660,780.00 / 3
    s.WM_NVENGRABADOS = C(2);
    c.sellers = {
        {"VENDEDOR UNO", 80, 3, 0, 142677.14, 142677.14, 0, 80000, 12800, 475590.48, 23779.52,
         23779.52, 118897.62},
        {"VENDEDOR DOS", 20, 3, 0, 35669.29, 35669.29, 0, 0, 0, 118897.62, 5944.88, 5944.88,
         29724.41},
    };
    return c;
}

inline std::vector<ReportCase> reportCases() {
    return {terrenoSin(),   terrenoCon(), construccionSin(), construccionCon(),
            mismaSin8020(), mismaCon(),   difSin(),          difCon()};
}

// ---- Golden files ----

inline std::filesystem::path goldenPath(const std::string& name) {
    return std::filesystem::path(RV_SOURCE_DIR) / "tests" / "alienation" / "golden" /
           (name + ".txt");
}

// The lines of a golden file: every line ends with a line feed.
inline bool readGolden(const std::string& name, std::vector<std::string>& lines) {
    std::ifstream in(goldenPath(name), std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    lines.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// Shows a line with its blanks visible.
inline std::string shown(const std::string& line) {
    return "\xC2\xAB" + line + "\xC2\xBB (" + std::to_string(line.size()) + " bytes)";
}

// Compares a report with its golden file, line by line, blanks included.
inline ::testing::AssertionResult matchesGolden(const std::string& name,
                                                const std::vector<std::string>& actual) {
    std::vector<std::string> expected;
    if (!readGolden(name, expected))
        return ::testing::AssertionFailure() << "missing golden file " << goldenPath(name);
    std::ostringstream diff;
    int differences = 0;
    const std::size_t n = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool haveE = i < expected.size();
        const bool haveA = i < actual.size();
        if (haveE && haveA && expected[i] == actual[i]) continue;
        if (++differences > 20) continue;
        diff << "line " << (i + 1) << ":\n  expected " << (haveE ? shown(expected[i]) : "(none)")
             << "\n  actual   " << (haveA ? shown(actual[i]) : "(none)") << "\n";
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    // The report as built, for a look beside the golden file.
    std::ofstream out(name + ".actual.txt", std::ios::binary);
    for (const std::string& line : actual) out << line << '\n';
    return ::testing::AssertionFailure()
           << name << ": " << differences << " line(s) differ (expected " << expected.size()
           << " lines, got " << actual.size() << "); report written to " << name << ".actual.txt\n"
           << diff.str();
}

} // namespace alienation::reporttest
