// The sale's Declaranot files byte for byte, and the Forma 15C records with the prints
// they ask the report program for.
#include "calcfixture.h"

#include "alienation/declaranot.h"
#include "alienation/forma15c.h"
#include "alienation/report.h"
#include "platform/format/codepage.h"
#include "reference/inflation.h"

#include <fstream>
#include <sstream>

using namespace alienation;
using namespace alienation::testing;

namespace {

// Reads the whole file in binary mode so the comparisons see the exact bytes, the CR LF line ends
// and one byte per accented letter included; a file that cannot be opened yields an empty string,
// so a missing export fails the comparison instead of throwing.
std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One AuxVen row as seller() writes it; tests fill it with positional brace lists, so the numeric
// members must stay in this order, with AProp written as Number(…, 3, 4) and every other amount
// through N2.
struct SellerData {
    const char* nombre;
    const char* rfc;
    const char* curp;
    const char* domi;
    double AProp, ContraPre, DedAct, DGanAcum, FPagoPro, EntFed, MontoGIva, ImpIva, Ganancia;
};

class SaleFiles : public CalcFixture {
protected:
    CalcState s;
    std::string answer;
    // The dialog stub records every request and returns answer; it sits above asked, which works
    // because the lambda only touches asked when called, long after the fixture is built.
    SavedEnv senv{db, ui, handover, [this](const FileRequest& r) {
                      asked.push_back(r);
                      return answer;
                  }};
    std::vector<FileRequest> asked;

    // Creates the catalogue tables the exports and the form read and the folder the dialog starts
    // in, and marks the state calculated because GENDECLARANOT refuses an uncalculated one.
    void SetUp() override {
        CalcFixture::SetUp();
        for (const char* alias : {"AuxAdq", "Params", "F15CAgs"})
            rvtest::makeCatalogueTable(db, folder.path(), alias);
        std::filesystem::create_directories(folder.path() / "declaranot");
        declare(s, {CaseKind::TerrConst, true}, D(2011, 3, 15));
        s.WLYACALCULADO = true;
    }

    // Appends and commits one seller; an ASSERT inside this void helper only leaves the helper, so
    // the calling test goes on after a failed append.
    void seller(const SellerData& d) {
        tables::WorkArea& a = db.area("AuxVen");
        ASSERT_TRUE(a.appendBlank());
        a.put("Nombre", d.nombre);
        a.put("RFC", d.rfc);
        a.put("Curp", d.curp);
        a.put("Domi", d.domi);
        a.put("AProp", Number(d.AProp, 3, 4));
        a.put("ContraPre", N2(d.ContraPre));
        a.put("DedAct", N2(d.DedAct));
        a.put("DGanAcum", N2(d.DGanAcum));
        a.put("FPagoPro", N2(d.FPagoPro));
        a.put("EntFed", N2(d.EntFed));
        a.put("MontoGIva", N2(d.MontoGIva));
        a.put("ImpIva", N2(d.ImpIva));
        a.put("Ganancia", N2(d.Ganancia));
        a.commit();
    }
    void buyer(const char* nombre, const char* rfc, const char* domi) {
        tables::WorkArea& a = db.area("AuxAdq");
        ASSERT_TRUE(a.appendBlank());
        a.put("Nombre", nombre);
        a.put("RFC", rfc);
        a.put("Domi", domi);
        a.commit();
    }
    std::filesystem::path decl() const { return folder.path() / "declaranot"; }
};

// Different dates with the dwelling exemption: X takes the price of both parts
// (2,000,000 + 1,000,000) × share. Seller 1 takes every field; seller 2 has no
// accumulable gain (field 10 empty) and deducts more than it received (field 11 empty);
// the third row has no name; seller 4 a negative payment.
TEST_F(SaleFiles, DeclaranotFilesByteForByte) {
    s.WM_LESCASA = true;
    s.WM_NPRECIOVENTA_1525 = N2(2000000);
    s.WM_NPRECITERRENOVENTA = N2(1000000);
    // Seller 1 shows trimming and rounding: the name's trailing blank and the RFC's leading blank
    // are gone, and amounts go to whole pesos with halves away from zero, so 1,500,000.50 gives
    // 1500001, 800,000.49 gives 800000 and 12,345.50 gives 12346.
    seller({"José Peña Ñúñez ", " PENJ800101AB1", "PENJ800101HASXXX01",
            "Calle Ñandú 5, Aguascalientes", 50, 1500000.50, 800000.49, 12345.50, 65432.50, 3271.62,
            0, 1600.50, 0});
    seller({"MARIA LOPEZ", "LOPM", "", "", 30, 900000, 950000, 0, 0, 0, 0, 0, 0});
    // A blank name: the expected file has no line for this row, and the blank buyer below gets
    // none either.
    seller({"   ", "XXXX", "", "", 0, 1, 1, 1, 1, 1, 1, 1, 0});
    // A negative DGanAcum leaves field 10 empty, and FPagoPro −10.5 becomes −11, the half again
    // rounded away from zero.
    seller({"PEDRO RUIZ", "RUIP", "", "", 20, 600000, 100000, -5, -10.5, 0, 0, 0, 0});
    buyer("Ana Ñeco", "NECA", "Av. Juárez 1");
    buyer("", "", "");
    // The chosen name carries the _Enajenantes.TXT suffix; the files come out with an upper-cased
    // base, while the success message names the base as typed.
    answer = (decl() / "venta_Enajenantes.TXT").string();
    ASSERT_TRUE(GENDECLARANOT(senv, s, folder.path()));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filter, "Declaranot | *_Enajenantes.TXT|");
    EXPECT_EQ(asked[0].startFolder, decl());
    const std::string sellers =
        "1|PENJ800101AB1|PENJ800101HASXXX01|Jos\xE9 Pe\xF1"
        "a \xD1\xFA\xF1"
        "ez|Calle \xD1"
        "and\xFA"
        " 5, Aguascalientes| 50.0000|1500001|1|800000|12346|687654|65433|3272|0|1601|\r\n"
        "1|LOPM||MARIA LOPEZ|| 30.0000|900000|0|950000|||0|0|0|0|\r\n"
        "1|RUIP||PEDRO RUIZ|| 20.0000|600000|0|100000||500000|-11|0|0|0|\r\n";
    EXPECT_TRUE(readBytes(decl() / "VENTA_Enajenantes.TXT") == sellers)
        << readBytes(decl() / "VENTA_Enajenantes.TXT");
    EXPECT_TRUE(readBytes(decl() / "VENTA_Adquirientes.TXT") == "1|NECA||Ana \xD1"
                                                                "eco|Av. Ju\xE1rez 1|\r\n");
    EXPECT_EQ(ui.calls.back().kind, "info");
    EXPECT_EQ(ui.calls.back().text, "Los archivo se generaron en: " + (decl() / "venta").string());
    // After the export the seller table stands on its first record again.
    EXPECT_EQ(db.area("AuxVen").recno(), 1u);
}

// Field 8 without the dwelling exemption, and field 9 for each seller type.
TEST_F(SaleFiles, ExemptIncomeAndDeductionsByCase) {
    seller({"A", "R", "", "", 100, 1000000, 400000, 0, 0, 0, 0, 0, 0});
    s.WM_CTIPOCALCULO = "SoloTerrenoSin";
    s.WM_NPRECIOVENTA_1525 = N2(800000.5);
    struct Case {
        bool dwelling;
        double dif;
        int type;
        const char* fields; // fields 8 and 9
    };
    // Each case sets the dwelling flag, the handover difference and the seller type, then finds
    // fields 8 and 9 right after the share and consideration: type 2 zeroes both, and a non-zero
    // WM_NDIF gives exempt income without the dwelling exemption.
    for (const Case& c : {Case{false, 0, 1, "|0|400000|"}, Case{false, 10, 1, "|199999|400000|"},
                          Case{true, 0, 3, "|199999|400000|"}, Case{false, 0, 2, "|0|0|"}}) {
        SCOPED_TRACE(c.fields);
        s.WM_LESCASA = c.dwelling;
        handover.WM_NDIF = N2(c.dif);
        s.WM_NTIPOCA = Number(c.type);
        // The texts are built in memory, so no dialog or file is involved and the loop reuses the
        // same tables.
        const SaleDeclaranot f = declaranotSaleFiles(db, s, handover);
        ASSERT_TRUE(f.ok) << f.message;
        EXPECT_NE(f.sellers.find("|100.0000|1000000" + std::string(c.fields)), std::string::npos)
            << f.sellers;
    }
}

TEST_F(SaleFiles, RefusedAndFailedExportsSaySo) {
    // The domicile holds the pipe that separates the fields, so the export must stop on it, naming
    // the column and the seller's number.
    seller({"A", "R", "", "Calle 1 | Int 2", 100, 1, 0, 0, 0, 0, 0, 0, 0});
    // Three refusals in turn: a blank name, an uncalculated state, then the bad field; none may
    // leave a file behind.
    answer = "  ";
    EXPECT_FALSE(GENDECLARANOT(senv, s, folder.path()));
    EXPECT_EQ(ui.calls.back().text, "Nombre invalido");
    answer = (decl() / "abc").string();
    s.WLYACALCULADO = false;
    EXPECT_FALSE(GENDECLARANOT(senv, s, folder.path()));
    EXPECT_EQ(ui.calls.back().text, "No se ha efectuado calculo");
    s.WLYACALCULADO = true;
    EXPECT_FALSE(GENDECLARANOT(senv, s, folder.path()));
    EXPECT_EQ(ui.calls.back().kind, "stop");
    EXPECT_NE(ui.calls.back().text.find("Domi de el enajenante 1"), std::string::npos)
        << ui.calls.back().text;
    EXPECT_TRUE(std::filesystem::is_empty(decl()));
    // A folder that does not exist: the failing path is named, no success message.
    db.area("AuxVen").put("Domi", "Calle 1");
    // The folder falta does not exist, so the write fails and the stop names the upper-cased
    // ABC_Enajenantes.TXT.
    answer = (folder.path() / "falta" / "abc").string();
    EXPECT_FALSE(GENDECLARANOT(senv, s, folder.path()));
    EXPECT_EQ(ui.calls.back().kind, "stop");
    EXPECT_NE(ui.calls.back().text.find("ABC_Enajenantes.TXT"), std::string::npos)
        << ui.calls.back().text;
}

// ---- Forma 15C ----

class Forma : public SaleFiles {
protected:
    // What each print saw: the report from Report.dbf and the seller's name and gain from the form
    // table when it printed.
    struct Job {
        std::string report;
        std::string nomEna;
        Number aGan;
    };
    std::vector<Job> jobs;
    // Opens both tables in a separate Engine, so each print sees only what the form code
    // committed; if either cannot be opened the print reports failure.
    datastore::ReportEnv reports{
        db,
        ui,
        [this](const std::filesystem::path& prog) {
            tables::Engine other;
            if (!other.open((prog / "Report.dbf").string(), "r", tables::OpenMode::Shared) ||
                !other.open((prog / "F15CAgs.dbf").string(), "f"))
                return false;
            jobs.push_back({format::ALLTRIM(other.area("r").getC("REPORT")),
                            format::ALLTRIM(other.area("f").getC("NomEna")),
                            other.area("f").getN("aGan")});
            return true;
        },
        {}};
    reference::Env ref{db, ui};

    // Adds the one-row Report.dbf, the notary's RFC and CURP, and the December 2011 and January
    // 2012 index values, with a December sale paid in January so a normal return is late.
    void SetUp() override {
        SaleFiles::SetUp();
        ASSERT_TRUE(
            db.create((folder.path() / "Report.dbf").string(),
                      {{"MODE", 'C', 10, 0}, {"PATH", 'C', 254, 0}, {"REPORT", 'C', 60, 0}}));
        ASSERT_TRUE(
            db.open((folder.path() / "Report.dbf").string(), "reporte", tables::OpenMode::Shared));
        ASSERT_TRUE(db.area("reporte").appendBlank());
        tables::WorkArea& p = db.area("Params");
        ASSERT_TRUE(p.appendBlank());
        p.put("RFC", "NOTA700101XX1");
        p.put("CURP", "NOTA700101HASAAA01");
        // Surcharge rates: December 2011 1.5 %, January 2012 1.0 %.
        tables::WorkArea& t = db.area("TIndices");
        t.setOrder(1);
        ASSERT_TRUE(t.seek("2011"));
        t.put("DicInt", Number(1.5, 13, 7));
        t.put("Diciembre", Number(320, 13, 7)); // December 2011 over November: 1.0322
        ASSERT_TRUE(t.seek("2012"));
        t.put("EneInt", Number(1.0, 13, 7));
        t.commit();
        s.WM_CCALLEI = "Madero";
        s.WM_CNOFACT = "12345";
        s.WM_DFVENTA = D(2011, 12, 10);
        s.WM_DFECPAG = D(2012, 1, 5); // a December sale paid in January: late
        // An earlier payment and a fine, which count only on complementary and correction returns,
        // as KindsOfReturn shows.
        s.WM_NMONTANT = N2(500);
        s.WM_NMULCORR = N2(100);
    }

    // Both read the form table's current record; formC trims the character fields' padding.
    Number formN(const char* f) { return db.area("F15CAgs").getN(f); }
    std::string formC(const char* f) { return format::RTRIM(db.area("F15CAgs").getC(f)); }
};

TEST_F(Forma, NormalLateReturnUpdatesAndChargesOnTheUpdatedAmount) {
    // aGan 400,009.6 rounds to 400010 and cPagoPro 1,234.4 to 1234.
    seller({"VENDEDOR UNO", "VEUN", "", "", 100, 0, 0, 0, 1234.4, 20000.5, 0, 0, 400009.6});
    db.area("AuxVen").goTop();
    ASSERT_TRUE(fillForma15C(ref, s, "LIC. NOTARIO"));
    EXPECT_EQ(formC("TipoDec"), "N");
    EXPECT_EQ(formC("NomNota"), "LIC. NOTARIO");
    EXPECT_EQ(formC("RFCNota"), "NOTA700101XX1");
    EXPECT_EQ(formN("aGan").value(), 400010);
    EXPECT_EQ(formN("bPago").value(), 20001); // 400,010 × 0.05 = 20,000.5
    EXPECT_EQ(formN("cPagoPro").value(), 1234);
    EXPECT_EQ(formN("dIPagar").value(), 20001);
    // A normal return: the earlier payment and the fine of another kind do not count.
    EXPECT_EQ(formN("eMtoAnt").value(), 0);
    EXPECT_EQ(formN("DMul").value(), 0);
    EXPECT_EQ(formN("AISR").value(), 20001);
    EXPECT_EQ(formN("fACargo").value(), 20001);
    // The expected update uses the same reference functions over the sale and payment dates, so
    // only SetUp's index values are fixed by hand.
    reference::UpdateVars trail;
    const double updated =
        format::ROUND(
            reference::CALCULAACTUALIZACION(ref, N2(20001), s.WM_DFVENTA, s.WM_DFECPAG, trail), 0)
            .value();
    const double rate = reference::INTERES(ref, s.WM_DFVENTA, s.WM_DFECPAG).value();
    EXPECT_EQ(updated, 20645); // 20,001 x 1.0322 = 20,645.03
    ASSERT_EQ(rate, 1.5);      // December only: the 5th of January is before the 10th
    EXPECT_EQ(formN("BAct").value(), updated - 20001);
    // 20,645 x 1.5 % = 309.68 (on the update alone it would be 644 x 1.5 % = 10).
    EXPECT_EQ(formN("CRec").value(), 310);
    // 20,001 + 644 + 310 = 20,955.
    EXPECT_EQ(formN("ETotal").value(), 20001 + formN("BAct").value() + formN("CRec").value());
    EXPECT_EQ(formC("NomEna"), "VENDEDOR UNO");
    EXPECT_EQ(formC("CalleIn"), "Madero");
    EXPECT_EQ(formC("Escritura"), "12345");
}

TEST_F(Forma, KindsOfReturn) {
    // EntFed 1000 makes the tax 1000 each time; AISR is that less the counted earlier payment:
    // 1000 for the normal return, 500 for the next two, 0 for the last, whose 1000 also leaves no
    // excess.
    seller({"V", "", "", "", 100, 0, 0, 0, 0, 1000, 0, 0, 20000});
    struct Case {
        int kind;
        Date paid;
        double montAnt; // earlier payment entered
        bool updates;
        double eMtoAnt, DMul;
    };
    for (const Case& c : {Case{1, D(2011, 12, 28), 500, false, 0, 0},    // normal, on time
                          Case{2, D(2011, 12, 28), 500, true, 500, 100}, // complementary, on time
                          Case{3, D(2012, 1, 5), 500, false, 500, 100},  // correction: never
                          Case{2, D(2012, 1, 5), 1000, true, 1000, 100}}) {
        SCOPED_TRACE(c.kind);
        s.WM_NTDECLA = Number(c.kind);
        s.WM_DFECPAG = c.paid;
        s.WM_NMONTANT = N2(c.montAnt);
        db.area("AuxVen").goTop();
        ASSERT_TRUE(fillForma15C(ref, s, ""));
        EXPECT_EQ(formN("eMtoAnt").value(), c.eMtoAnt);
        EXPECT_EQ(formN("DMul").value(), c.DMul);
        const double aisr = std::max(0.0, 1000 - c.eMtoAnt);
        EXPECT_EQ(formN("AISR").value(), aisr);
        EXPECT_EQ(formN("gExceso").value(), aisr > 0 ? 0 : c.eMtoAnt - 1000);
        // With nothing due or a kind that never updates, neither update nor surcharge is charged.
        if (!c.updates || aisr == 0) {
            EXPECT_EQ(formN("BAct").value(), 0);
            EXPECT_EQ(formN("CRec").value(), 0);
        }
        // Only a late complementary return with tax due must show an update.
        if (c.updates && aisr > 0 && c.paid.year() == 2012) {
            EXPECT_GT(formN("BAct").value(), 0);
        }
        EXPECT_EQ(formC("TipoDec"), c.kind == 1 ? "N" : c.kind == 2 ? "C" : "R");
    }
}

// Each seller's gain differs, so the checks show the record current at each print: all fronts
// first, then all backs in the same order, a nameless seller included.
TEST_F(Forma, ThreeAguascalientesSellersPrintThreeFrontsThenThreeBacks) {
    seller({"UNO", "", "", "", 50, 0, 0, 0, 0, 0, 0, 0, 1000});
    seller({"", "", "", "", 25, 0, 0, 0, 0, 0, 0, 0, 2000}); // no name: still printed
    seller({"TRES", "", "", "", 25, 0, 0, 0, 0, 0, 0, 0, 3000});
    GENERAIENTIDAD(ref, reports, s, "N", folder.path());
    ASSERT_EQ(jobs.size(), 6u);
    const char* names[] = {"UNO", "", "TRES"};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i].report, i < 3 ? "15CAGS.FRX" : "15CAGSR.FRX");
        EXPECT_EQ(jobs[i].nomEna, names[i % 3]); // every back carries its own seller
        EXPECT_EQ(jobs[i].aGan.value(), 1000.0 * (i % 3 + 1));
    }
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[0].text, "Se imprimira una Caratula por cada enajenante");
    EXPECT_EQ(ui.calls[0].title, "FORMA 15C");
    EXPECT_EQ(ui.calls[1].text, "Se imprimira un Reverso por cada enajenante");
    EXPECT_TRUE(db.area("F15CAgs").exclusive());
}

TEST_F(Forma, GuanajuatoFrontsOnlyAndOtherStatesNothing) {
    seller({"UNO", "", "", "", 100, 0, 0, 0, 0, 0, 0, 0, 1000});
    s.WM_CENTIDAD = "Guanajuato";
    GENERAIENTIDAD(ref, reports, s, "N", folder.path());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].report, "15CGTO.FRX");
    EXPECT_EQ(ui.calls.size(), 1u);
    s.WM_CENTIDAD = "Jalisco";
    GENERAIENTIDAD(ref, reports, s, "N", folder.path());
    s.WM_CENTIDAD = "Aguascalientes";
    // The answer is no, so Aguascalientes prints nothing and Jalisco printed nothing before it:
    // the job count stays at one.
    ui.answers = {false};
    GENERAIENTIDAD(ref, reports, s, "N", folder.path());
    EXPECT_EQ(jobs.size(), 1u);
}

} // namespace
