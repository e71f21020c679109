// Saved calculations: the files a save writes, the reopening into the case's screen and
// a calculation that gives the same report again; damaged, foreign and unknown files
// refused before anything changes; the packed improvement arrays.
#include "saved_fixture.h"

#include "datastore/filewrite.h"
#include "datastore/savedvars.h"

#include <fstream>

using namespace alienation;
using namespace alienation::testing;

namespace {

// Saves a calculated case, reloads the tables after they change, then reads and recalculates the
// saved file into a fresh state and expects the same report lines.
TEST_F(Saved, SaveWritesTheThreeFilesAndReopenGivesTheSameReport) {
    landWithDeductions();
    const auto before = reportNow(s, ReportId::IMPRIMECALCULOTERRENOCON);
    // Packs the land improvement arrays into their text variables before saving, as
    // BAJAVARMEJCONST does for construction in the PackedArray tests.
    BAJAVARMEJTERR(s);
    // Given without extension, the name yields an upper-cased base with .MEC for the variables and
    // two tables that bring AuxVen and AuxAdq back on reopening.
    answer = (calc() / "venta").string();
    ASSERT_TRUE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filter, "Calculos | *.MEC |");
    EXPECT_EQ(asked[0].title, "Seleccione la ruta y el nombre del archivo");
    EXPECT_EQ(asked[0].startFolder, calc());
    EXPECT_TRUE(asked[0].save);
    for (const char* f : {"VENTA.MEC", "VENTAE.dbf", "VENTAA.dbf"})
        EXPECT_TRUE(std::filesystem::exists(calc() / f)) << f;
    ASSERT_EQ(ui.calls.back().kind, "info");
    EXPECT_EQ(ui.calls.back().text,
              "El archivo fue almacenado en " + (calc() / "VENTA.MEC").string());

    // Another calculation meanwhile: the tables change.
    db.area("AuxVen").zap();
    db.area("AuxAdq").zap();
    sellers({100});

    // A lower-case extension still finds VENTA.MEC.
    answer = (calc() / "venta.mec").string();
    ABRECALCULO(senv, folder.path());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, (Screen{CaseKind::SoloTerreno, true}));
    EXPECT_EQ(opened[0].second, calc() / "VENTA");
    EXPECT_EQ(rows("AuxVen"), 2);
    EXPECT_EQ(rows("AuxAdq"), 1);

    // The screen opens fresh and reads the file itself.
    CalcState back;
    // Declared with a later date: slot 19 reads back as the stored 15 March 2011, not this date,
    // because stored slots keep their stored values.
    declare(back, opened[0].first, D(2020, 1, 1));
    ASSERT_TRUE(LEECALCULO(senv, back, opened[0].first, opened[0].second, D(2020, 1, 1)));
    // Read values leave the state uncalculated, so the save just below is refused until the case
    // is calculated again.
    EXPECT_FALSE(back.WLYACALCULADO); // must be calculated again before "Grabar"
    EXPECT_EQ(back.WM_CTIPOCALCULO, "SoloTerrenoCon");
    EXPECT_EQ(back.WM_CCALLEI, "Avenida Peñuelas 12");
    EXPECT_EQ(back.WM_NPRECIOVENTA_1525, N2(3000000));
    EXPECT_EQ(back.WM_NPRECIOVENTA_1525.decs(), 2);
    EXPECT_EQ(back.WM_DFEMEJT[0], D(2006, 3, 15));
    EXPECT_EQ(back.WM_DFEMEJT[19], D(2011, 3, 15)); // stored slots come back as stored
    EXPECT_EQ(back.WM_NIAMEJT[0], s.WM_NIAMEJT[0]);
    answer = (calc() / "otra").string();
    EXPECT_FALSE(GRABACALCULO(senv, back, opened[0].first, folder.path()));
    EXPECT_EQ(ui.calls.back().text, "No se ha efectuado calculo");

    ASSERT_TRUE(calculate(env, back, opened[0].first));
    EXPECT_EQ(reportNow(back, ReportId::IMPRIMECALCULOTERRENOCON), before);
    EXPECT_EQ(back.WM_NDEDACT_1559, s.WM_NDEDACT_1559);
}

TEST_F(Saved, NamesAreUpperCasedWithoutTheirFolder) {
    landWithDeductions();
    // Neither the dot in the folder nor the one in the name is taken as an extension: the whole
    // name is upper-cased, the folder is kept as it is, and .MEC is appended after .3.
    const auto dotted = folder.path() / "notaria.2011" / "calculos";
    std::filesystem::create_directories(dotted);
    answer = (dotted / "lote.3").string();
    ASSERT_TRUE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    for (const char* f : {"LOTE.3.MEC", "LOTE.3E.dbf", "LOTE.3A.dbf"})
        EXPECT_TRUE(std::filesystem::exists(dotted / f)) << f;
    EXPECT_EQ(savedCalculationBase(savedCalculationPath((dotted / "lote.3").string())),
              dotted / "LOTE.3");
    // Tables renamed to lower case by another tool are still found.
    std::filesystem::rename(dotted / "LOTE.3E.dbf", dotted / "lote.3e.DBF");
    answer = (dotted / "Lote.3.mec").string();
    ABRECALCULO(senv, folder.path());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, dotted / "LOTE.3");
}

TEST_F(Saved, RefusedSavesWriteNothing) {
    landWithDeductions();
    // A blank name, then an uncalculated state with a valid name; neither writes any file.
    answer = "   ";
    EXPECT_FALSE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    EXPECT_EQ(ui.calls.back().text, "Nombre invalido");
    s.WLYACALCULADO = false;
    answer = (calc() / "x").string();
    EXPECT_FALSE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    EXPECT_EQ(ui.calls.back().text, "No se ha efectuado calculo");
    EXPECT_EQ(ui.calls.back().kind, "alert");
    EXPECT_TRUE(std::filesystem::is_empty(calc()));
}

TEST_F(Saved, ExistingFilesAreReplacedOnlyWhenTheUserSaysSo) {
    landWithDeductions();
    // An acquisition saved as "X" left XAE.dbf and XAA.dbf here: "XA" would replace them.
    std::ofstream(calc() / "XAE.dbf") << "acquisition";
    answer = (calc() / "xa").string();
    // The question defaults to No; declining leaves the existing file and writes no .MEC, while
    // agreeing replaces it.
    ui.answers = {false};
    EXPECT_FALSE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    EXPECT_EQ(ui.calls.back().kind, "yesNo");
    EXPECT_FALSE(ui.calls.back().defaultYes);
    EXPECT_NE(ui.calls.back().text.find("XAE.dbf"), std::string::npos);
    EXPECT_EQ(readBytes(calc() / "XAE.dbf"), "acquisition");
    EXPECT_FALSE(std::filesystem::exists(calc() / "XA.MEC"));
    ui.answers = {true};
    EXPECT_TRUE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    EXPECT_NE(readBytes(calc() / "XAE.dbf"), "acquisition");
}

TEST_F(Saved, AFailedCopyLeavesTheOldSet) {
    landWithDeductions();
    answer = (calc() / "v").string();
    ASSERT_TRUE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    const std::string oldMec = readBytes(calc() / "V.MEC");
    // The acquirers' copy cannot be written: a folder holds its temporary name.
    const auto blocker = datastore::TEMPBESIDE(calc() / "VA.dbf");
    std::filesystem::create_directories(blocker);
    // A new price, so a save that went through would change V.MEC.
    s.WM_NPRECIOVENTA_1525 = N2(1);
    ui.calls.clear();
    EXPECT_FALSE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_EQ(ui.calls.back().kind, "stop");
    EXPECT_NE(ui.calls.back().text.find("VA.dbf"), std::string::npos) << ui.calls.back().text;
    EXPECT_TRUE(readBytes(calc() / "V.MEC") == oldMec) << "the variables file was replaced";
    // The blocking directory is skipped since it carries the temporary name itself.
    for (const auto& e : std::filesystem::directory_iterator(calc()))
        if (e.path() != blocker) {
            EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
        }
}

TEST_F(Saved, DamagedForeignAndUnknownFilesChangeNothing) {
    landWithDeductions();
    answer = (calc() / "v").string();
    ASSERT_TRUE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, true}, folder.path()));
    const std::string good = readBytes(calc() / "V.MEC");
    db.area("AuxVen").zap();
    sellers({100});

    struct Case {
        const char* what;
        std::string bytes;
        const char* kind;
    };
    // Builds a small file whose only changes are the case text and a price of 1.
    auto withCase = [&](const std::string& text) {
        std::vector<datastore::SavedVariable> vars = {{"WM_CTIPOCALCULO", text},
                                                      {"WM_NPRECIOVENTA_1525", N2(1)}};
        return datastore::ENCODESAVEDVARS(vars, "WM");
    };
    const std::vector<Case> cases = {
        {"cut short", good.substr(0, good.size() / 2), "stop"},
        {"a variable no screen declares",
         datastore::ENCODESAVEDVARS({{"WM_CTIPOCALCULO", std::string("SoloTerrenoSin")},
                                     {"WM_PROGRAMA", std::string("rm -rf /")}},
                                    "WM"),
         "stop"},
        {"a construction variable in a land file",
         datastore::ENCODESAVEDVARS(
             {{"WM_CTIPOCALCULO", std::string("SoloTerrenoSin")}, {"WM_NCACCOSTOCOMPRA", N2(5)}},
             "WM"),
         "stop"},
        {"a number where a text belongs",
         datastore::ENCODESAVEDVARS(
             {{"WM_CTIPOCALCULO", std::string("SoloTerrenoSin")}, {"WM_CCALLEI", N2(5)}}, "WM"),
         "stop"},
        {"a damaged packed array",
         datastore::ENCODESAVEDVARS({{"WM_CTIPOCALCULO", std::string("SoloTerrenoCon")},
                                     {"WM_CIAMEJT", std::string("A\x05\x00\x01\x00N", 6)}},
                                    "WM"),
         "stop"},
        {"an unknown case", withCase("OtroCalculo"), "alert"},
    };
    // Each case replaces V.MEC; the reopening must refuse with one message naming V.MEC, open no
    // screen and leave AuxVen at its one row instead of the two saved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(calc() / "V.MEC", std::ios::binary | std::ios::trunc) << c.bytes;
        ui.calls.clear();
        ABRECALCULO(senv, folder.path());
        EXPECT_TRUE(opened.empty());
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].kind, c.kind);
        EXPECT_NE(ui.calls[0].text.find("V.MEC"), std::string::npos) << ui.calls[0].text;
        EXPECT_EQ(rows("AuxVen"), 1); // not reloaded
        // The screen's own reading refuses it as well, with the state as it was.
        CalcState st = s;
        const CalcState copy = st;
        // Only the stop cases are read through LEECALCULO; in every case the price and street must
        // stay as before.
        if (std::string(c.kind) == "stop") {
            EXPECT_FALSE(
                LEECALCULO(senv, st, {CaseKind::SoloTerreno, true}, calc() / "V", D(2020, 1, 1)));
        }
        EXPECT_EQ(st.WM_NPRECIOVENTA_1525, copy.WM_NPRECIOVENTA_1525);
        EXPECT_EQ(st.WM_CCALLEI, copy.WM_CCALLEI);
    }

    // Missing files: the name, the variables file, one of the tables.
    answer = "";
    ui.calls.clear();
    ABRECALCULO(senv, folder.path());
    EXPECT_EQ(ui.calls.back().text, "Nombre invalido");
    answer = (calc() / "nada").string();
    ABRECALCULO(senv, folder.path());
    EXPECT_EQ(ui.calls.back().text, "Archivo inexistente");
    std::ofstream(calc() / "V.MEC", std::ios::binary | std::ios::trunc) << good;
    std::filesystem::remove(calc() / "VA.dbf");
    answer = (calc() / "v").string();
    ABRECALCULO(senv, folder.path());
    EXPECT_EQ(ui.calls.back().text, "Archivo inexistente");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(rows("AuxVen"), 1);
}

TEST_F(Saved, LongTextsAreLeftOutAndHandOverVariablesKept) {
    declare(s, {CaseKind::SoloTerreno, false}, D(2011, 3, 15));
    s.WLYACALCULADO = true;
    // Far longer than the field, so it is not saved and reads back as its declared 100 blanks.
    s.WM_CCOLI = std::string(40000, 'x');
    handover.WM_NDIF = N2(250.5);
    handover.WM_DADQSUP = D(2001, 2, 3);
    answer = (calc() / "largo").string();
    ASSERT_TRUE(GRABACALCULO(senv, s, {CaseKind::SoloTerreno, false}, folder.path()));
    // Cleared before reading, so the expected values can only come from the file.
    handover.WM_NDIF = 0;
    handover.WM_DADQSUP = Date();
    CalcState back;
    declare(back, {CaseKind::SoloTerreno, false}, D(2020, 1, 1));
    ASSERT_TRUE(
        LEECALCULO(senv, back, {CaseKind::SoloTerreno, false}, calc() / "LARGO", D(2020, 1, 1)));
    EXPECT_EQ(back.WM_CCOLI, std::string(100, ' ')); // its initial value
    EXPECT_EQ(handover.WM_NDIF, N2(250.5));
    EXPECT_EQ(handover.WM_DADQSUP, D(2001, 2, 3));
    // The better factor saved as its empty text comes back empty.
    EXPECT_FALSE(back.WM_NMEJORFACTORTERR_1527.has_value());
}

// The different-dates run's joint annual gain and land sale INPC are not written with a
// save; a file that holds them all the same still opens.
TEST_F(Saved, RunResultsAreLeftOutButStillRead) {
    const Screen dif{CaseKind::TerrConst, false};
    declare(s, dif, D(2011, 3, 15));
    s.WLYACALCULADO = true;
    s.WM_NAUTILIDADANIO = N2(291892.79);
    s.WM_NTINPCVENTA = Number(310, 13, 7);
    answer = (calc() / "dif").string();
    ASSERT_TRUE(GRABACALCULO(senv, s, dif, folder.path()));
    const std::string bytes = readBytes(calc() / "DIF.MEC");
    // The saved file holds names by their first ten characters here: the two run results are
    // absent, the cost INPC present.
    EXPECT_EQ(bytes.find("WM_NAUTILI"), std::string::npos);
    EXPECT_EQ(bytes.find("WM_NTINPCV"), std::string::npos);
    EXPECT_NE(bytes.find("WM_NTINPCC"), std::string::npos);

    // A hand-written file holding the run results anyway; reading still accepts them.
    std::ofstream(calc() / "DIF.MEC", std::ios::binary | std::ios::trunc)
        << datastore::ENCODESAVEDVARS({{"WM_CTIPOCALCULO", std::string("TerrConstSin")},
                                       {"WM_NAUTILIDADANIO", N2(5)},
                                       {"WM_NTINPCVENTA", Number(310, 13, 7)}},
                                      "WM");
    CalcState back;
    declare(back, dif, D(2020, 1, 1));
    ASSERT_TRUE(LEECALCULO(senv, back, dif, calc() / "DIF", D(2020, 1, 1)));
    EXPECT_EQ(back.WM_NAUTILIDADANIO, N2(5));
}

TEST(PackedArray, TwentyDatesTake265Bytes) {
    std::vector<VarValue> dates(20, VarValue(D(2011, 3, 15)));
    dates[3] = Date();
    const std::string packed = packArray(dates);
    // The header takes 5 bytes and each date 13, as the offsets show: 5 + 20 × 13 = 265.
    ASSERT_EQ(packed.size(), 265u);
    EXPECT_EQ(packed.substr(0, 5), std::string("A\x06\x01\x14\x00", 5));
    EXPECT_EQ(packed.substr(5, 13), std::string("D\x0A\x00"
                                                "15/03/2011",
                                                13));
    // The empty slot 3 starts at 5 + 3 × 13 = 44 and is stored as a blank date text.
    EXPECT_EQ(packed.substr(5 + 3 * 13, 13), std::string("D\x0A\x00"
                                                         "  /  /    ",
                                                         13));
    const auto back = unpackArray(packed);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 20u);
    EXPECT_EQ(std::get<Date>((*back)[0]), D(2011, 3, 15));
    EXPECT_TRUE(std::get<Date>((*back)[3]).empty());
}

TEST(PackedArray, ElementsKeepTheirTexts) {
    const std::string packed =
        packArray({N2(1234.5), Number(3), Number(1.4762, 10, 4), true, false, std::string("ab")});
    // Each element keeps its text as written, so N2(1234.5) stays 1234.50 and reads back with two
    // decimals.
    EXPECT_EQ(packed, std::string("A\x2A\x00\x06\x00"
                                  "N\x07\x00"
                                  "1234.50"
                                  "N\x01\x00"
                                  "3"
                                  "N\x06\x00"
                                  "1.4762"
                                  "L\x03\x00.T."
                                  "L\x03\x00.F."
                                  "C\x02\x00"
                                  "ab",
                                  45));
    const auto back = unpackArray(packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<Number>((*back)[0]).decs(), 2);
    EXPECT_EQ(std::get<Number>((*back)[2]), Number(1.4762, 10, 4));
    EXPECT_TRUE(std::get<bool>((*back)[3]));
    EXPECT_FALSE(std::get<bool>((*back)[4]));
    // Four malformed inputs, the valid pack cut by one byte among them; each must make unpackArray
    // return empty.
    for (std::string bad :
         {std::string("B\x02\x00\x00\x00", 5),
          std::string("A\x09\x00\x01\x00N\x05\x00"
                      "12",
                      10),
          std::string("A\x02\x00\x01\x00", 5), packed.substr(0, packed.size() - 1)})
        EXPECT_FALSE(unpackArray(bad)) << bad;
}

// Starts from a full 20-slot pack and replaces only the amounts array with 0, 10 or 15 elements,
// or leaves it whole at 20.
TEST(PackedArray, TenOrNoElementsReopenAsFreshSlots) {
    const Date today = D(2020, 6, 1);
    for (int count : {0, 10, 20, 15}) {
        SCOPED_TRACE(count);
        CalcState s;
        declare(s, {CaseKind::SoloConstruccion, true}, D(2011, 3, 15));
        for (int i = 0; i < 20; ++i) {
            s.WM_NIAMEJC[static_cast<std::size_t>(i)] = N2(100 + i);
            // Turned off so the checks can see fresh slots turn depreciation back on.
            s.WM_LDEMEJC[static_cast<std::size_t>(i)] = false;
        }
        BAJAVARMEJCONST(s);
        ASSERT_EQ(s.WM_CFEMEJC.size(), 265u);
        if (count < 20) {
            std::vector<VarValue> few;
            for (int i = 0; i < count; ++i) few.push_back(N2(7));
            s.WM_CIAMEJC = count == 0 ? std::string() : packArray(few);
        }
        CARGAVARMEJCONST(s, today);
        // An empty or 10-element amounts pack reopens every slot fresh with today's date; 15 or 20
        // keep the stored dates.
        const bool fresh = count == 0 || count == 10;
        EXPECT_EQ(s.WM_DFEMEJC[0], fresh ? today : D(2011, 3, 15));
        EXPECT_EQ(s.WM_LDEMEJC[19], fresh); // fresh construction slots depreciate
        if (count == 20) {
            EXPECT_EQ(s.WM_NIAMEJC[19], N2(119));
        }
        if (count == 15) {
            EXPECT_EQ(s.WM_NIAMEJC[14], N2(7));
            EXPECT_EQ(s.WM_NIAMEJC[15], Number(0)); // slots past the stored ones start fresh
        }
    }
}

} // namespace
