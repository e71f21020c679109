// Saved acquisition calculations and the Declaranot acquisition files: the bytes of the
// files against hand-made references, the round trip through a reopen, and every
// refusal leaving the files and tables as they were.
#include "fixture.h"

#include "acquisition/calculation.h"
#include "acquisition/rows.h"
#include "acquisition/savedcalc.h"
#include "platform/format/codepage.h"

using namespace acquisition;
using namespace acquisition::testing;

namespace {

namespace fs = std::filesystem;

// Adds a test failure naming the path when the file cannot be read. The result is then empty.
std::string bytesOf(const fs::path& p) {
    std::string b;
    EXPECT_TRUE(readFile(p, b)) << p;
    return b;
}

// Tables and a file dialog that answers the names queued.
class Saved : public AcqTables {
public:
    // Receives the values a reopen gives to the program side rather than to the wizard.
    alienation::Handover handover;
    // The dialog is expected to start in this folder under the program folder.
    fs::path calculos = folder.path() / "calculos";
    // Queued dialog answers, used front first. When the queue is empty, the dialog answers with an
    // empty name.
    std::vector<std::string> names;
    // Every question the dialog was asked, kept for the checks.
    std::vector<FileQuestion> asked;

    Saved() { fs::create_directories(calculos); }

    FileEnv fileEnv() {
        // Captures this, so each question is recorded in, and answered from, the object that built
        // the environment.
        return FileEnv{db, ui, handover, [this](const FileQuestion& q) {
                           asked.push_back(q);
                           if (names.empty()) return std::string();
                           std::string n = names.front();
                           names.erase(names.begin());
                           return n;
                       }};
    }

    // A calculated donation of 1,000,000 with two acquirers 60/40 and one seller.
    CalcState donation() {
        // Only the first acquirer carries identity data, so files hold both filled and empty
        // columns.
        acquirers({{60, "UNO", "RFCUNO", "CURPUNO", "CALLE 1"}, {40, "DOS"}});
        sellers({{0, "VENDEDOR"}});
        CalcState s = stateOf(Kind::Donacion, 1000000);
        // The count matches the two rows, as the wizard would hold it when saving.
        s.WM_NADQGRABADOS = Number(2);
        CalcEnv env = this->env();
        EXPECT_TRUE(calculate(env, s));
        return s;
    }

    // Returns the lines of the latest report call, or none when no report was shown.
    std::vector<std::string> lastReport() const {
        for (auto it = ui.calls.rbegin(); it != ui.calls.rend(); ++it)
            if (it->kind == "report") return it->lines;
        return {};
    }

    std::vector<std::string> callsOf(const char* kind) const {
        std::vector<std::string> out;
        for (const auto& c : ui.calls)
            if (c.kind == kind) out.push_back(c.text);
        return out;
    }
};

// One dialog question opens at calculos in the program folder passed in. The name venta becomes
// VENTA.MED, with the seller and acquirer tables saved beside it as VENTAAE.dbf and VENTAAA.dbf.
TEST(AcquisitionSave, ADonationFileByteForByte) {
    Saved t;
    CalcState s = t.donation();
    t.names = {(t.calculos / "venta").string()};
    FileEnv env = t.fileEnv();
    ASSERT_TRUE(GRABACALCULOA(env, s, t.folder.path()));
    ASSERT_EQ(t.asked.size(), 1u);
    EXPECT_EQ(t.asked[0].filterName, "Calculos");
    EXPECT_EQ(t.asked[0].filterPattern, "*.MED");
    EXPECT_EQ(t.asked[0].title, "Seleccione la ruta y el nombre del archivo");
    EXPECT_EQ(t.asked[0].startFolder, t.folder.path() / "calculos");
    EXPECT_TRUE(matchesGoldenBytes("donacion.med", bytesOf(t.calculos / "VENTA.MED")));
    EXPECT_TRUE(fs::exists(t.calculos / "VENTAAE.dbf"));
    EXPECT_TRUE(fs::exists(t.calculos / "VENTAAA.dbf"));
    EXPECT_EQ(t.callsOf("info"), std::vector<std::string>{"El archivo fue almacenado en " +
                                                          (t.calculos / "VENTA.MED").string()});
    // Nothing but the three files is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(t.calculos), fs::directory_iterator()), 3);
}

// An article save with the equal-shares box ticked, three acquirers, two sellers and a date of its
// own.
TEST(AcquisitionSave, AnArticleFileByteForByte) {
    Saved t;
    t.acquirers({{33.3333, "A"}, {33.3333, "B"}, {33.3333, "C"}});
    t.sellers({{0, "V1"}, {0, "V2"}});
    CalcState s;
    declare(s, Kind::Art189, rvtest::D(2013, 1, 31));
    s.WM_NAVALUO = M(800000);
    s.WM_NCONTRA = M(500000);
    s.WM_NADQGRABADOS = Number(3);
    s.WM_LPORCIGUALES = true;
    s.WM_NVEN = Number(2);
    CalcEnv cenv = t.env();
    ASSERT_TRUE(calculate(cenv, s));
    // Other dots in the name stay; the name is upper-cased and ".MED" appended.
    t.names = {(t.calculos / "lote.3").string()};
    FileEnv env = t.fileEnv();
    ASSERT_TRUE(GRABACALCULOA(env, s, t.folder.path()));
    EXPECT_TRUE(matchesGoldenBytes("art189.med", bytesOf(t.calculos / "LOTE.3.MED")));
    EXPECT_TRUE(fs::exists(t.calculos / "LOTE.3AE.dbf"));
    EXPECT_TRUE(fs::exists(t.calculos / "LOTE.3AA.dbf"));
}

// savedName trims surrounding blanks, upper-cases the name including non-ASCII letters, and
// replaces a .med extension in either case rather than doubling it. The folder keeps its case.
// baseOf drops only the final .MED.
TEST(AcquisitionSave, NamesAreUpperCasedWithoutTheirFolder) {
    EXPECT_EQ(savedName("/tmp/Notaria/calculos/venta"),
              fs::path("/tmp/Notaria/calculos/VENTA.MED"));
    EXPECT_EQ(savedName("/tmp/x/venta.med"), fs::path("/tmp/x/VENTA.MED"));
    EXPECT_EQ(savedName("/tmp/x/VENTA.MED"), fs::path("/tmp/x/VENTA.MED"));
    EXPECT_EQ(savedName("  /tmp/x/año  "), fs::path("/tmp/x/AÑO.MED"));
    EXPECT_EQ(baseOf(fs::path("/tmp/x/LOTE.3.MED")), fs::path("/tmp/x/LOTE.3"));
}

// A save, an emptying of the tables and a reopen must reproduce the first report line for line.
TEST(AcquisitionSave, SaveReopenAndCalculateAgainGiveTheSameReport) {
    Saved t;
    CalcState s = t.donation();
    const std::vector<std::string> first = t.lastReport();
    t.names = {(t.calculos / "venta").string()};
    FileEnv env = t.fileEnv();
    ASSERT_TRUE(GRABACALCULOA(env, s, t.folder.path()));

    // Another calculation in between empties the tables.
    ASSERT_TRUE(startRows(t.db));
    // The reopen accepts the name with a lower-case .med.
    t.names = {(t.calculos / "venta.med").string()};
    const std::optional<Reopened> r = ABRECALCULOA(env, t.folder.path());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::Donacion);
    EXPECT_EQ(r->base, t.calculos / "VENTA");
    // The two saved acquirer rows are loaded back, and the table is left on record 1.
    EXPECT_EQ(rowCount(t.adq()), 2u);
    EXPECT_EQ(t.adq().recno(), 1u);

    CalcState again;
    // The state is declared with another date, so WM_DFECHA shows the saved date replacing it. The
    // state stays uncalculated until calculate runs again.
    declare(again, r->kind, rvtest::D(2014, 1, 1));
    ASSERT_TRUE(reopenVariables(env, again, r->base));
    EXPECT_FALSE(again.WLYACALCULADO);
    EXPECT_EQ(again.WM_NAVALUO, M(1000000));
    EXPECT_EQ(again.WM_DFECHA, rvtest::D(2012, 5, 10));
    EXPECT_EQ(again.WM_NADQGRABADOS, Number(2)); // from the rows
    EXPECT_EQ(again.WM_NVEN, Number(1));
    EXPECT_EQ(again.WM_CTIPOCALCULO, "Donacion");
    CalcEnv cenv = t.env();
    ASSERT_TRUE(calculate(cenv, again));
    EXPECT_EQ(t.lastReport(), first);
}

// Texts are stored in the Windows code page and come back in their original form on a reopen.
TEST(AcquisitionSave, TextsTravelInTheWindowsCodePage) {
    Saved t;
    CalcState s = t.donation();
    s.WM_CNOFACT = "ESC. 12 AÑO";
    t.names = {(t.calculos / "texto").string()};
    FileEnv env = t.fileEnv();
    ASSERT_TRUE(GRABACALCULOA(env, s, t.folder.path()));
    EXPECT_NE(bytesOf(t.calculos / "TEXTO.MED").find("ESC. 12 A\xD1O"), std::string::npos);
    CalcState again;
    declare(again, Kind::Donacion, rvtest::D(2014, 1, 1));
    ASSERT_TRUE(reopenVariables(env, again, t.calculos / "TEXTO"));
    EXPECT_EQ(again.WM_CNOFACT, "ESC. 12 AÑO");
}

// A blank name, no name and an uncalculated state each raise an alert. None of them writes any
// file.
TEST(AcquisitionSave, RefusalsWriteNothing) {
    Saved t;
    CalcState s = t.donation();
    FileEnv env = t.fileEnv();
    t.names = {"   "};
    EXPECT_FALSE(GRABACALCULOA(env, s, t.folder.path()));
    t.names = {};
    EXPECT_FALSE(GRABACALCULOA(env, s, t.folder.path()));
    s.WLYACALCULADO = false;
    t.names = {(t.calculos / "venta").string()};
    EXPECT_FALSE(GRABACALCULOA(env, s, t.folder.path()));
    EXPECT_EQ(t.callsOf("alert"), (std::vector<std::string>{"Nombre invalido", "Nombre invalido",
                                                            "No se ha efectuado calculo"}));
    EXPECT_TRUE(fs::is_empty(t.calculos));
}

TEST(AcquisitionSave, ReplacingExistingFilesIsAsked) {
    // An alienation calculation saved as XA has the tables XAE.dbf and XAA.dbf, the
    // same as an acquisition calculation saved as X.
    Saved t;
    CalcState s = t.donation();
    FileEnv env = t.fileEnv();
    { std::ofstream(t.calculos / "XAE.dbf") << "alienation sellers"; }
    t.names = {(t.calculos / "x").string()};
    // The replace question names the existing table and defaults to no. Answering no writes
    // nothing, not even the .MED.
    t.ui.answers = {false};
    EXPECT_FALSE(GRABACALCULOA(env, s, t.folder.path()));
    ASSERT_EQ(t.callsOf("yesNo").size(), 1u);
    EXPECT_NE(t.callsOf("yesNo")[0].find((t.calculos / "XAE.dbf").string()), std::string::npos);
    EXPECT_FALSE(t.ui.calls.back().defaultYes);
    EXPECT_EQ(bytesOf(t.calculos / "XAE.dbf"), "alienation sellers");
    EXPECT_FALSE(fs::exists(t.calculos / "X.MED"));

    t.names = {(t.calculos / "x").string()};
    t.ui.answers = {true};
    // Answering yes overwrites the existing table and writes the .MED.
    EXPECT_TRUE(GRABACALCULOA(env, s, t.folder.path()));
    EXPECT_NE(bytesOf(t.calculos / "XAE.dbf"), "alienation sellers");
    EXPECT_TRUE(fs::exists(t.calculos / "X.MED"));
}

// A missing target folder makes the write fail with a stop naming the path instead of the success
// message.
TEST(AcquisitionSave, AFailedWriteNamesThePathAndIsNoSuccess) {
    Saved t;
    CalcState s = t.donation();
    FileEnv env = t.fileEnv();
    t.names = {(t.folder.path() / "no-such-folder" / "venta").string()};
    EXPECT_FALSE(GRABACALCULOA(env, s, t.folder.path()));
    EXPECT_TRUE(t.callsOf("info").empty());
    ASSERT_EQ(t.callsOf("stop").size(), 1u);
    EXPECT_NE(t.callsOf("stop")[0].find("no-such-folder"), std::string::npos);
}

// All three files must exist before anything loads. With one table removed, the reopen refuses and
// the acquirer table keeps its earlier row.
TEST(AcquisitionReopen, AMissingFileStopsBeforeAnythingIsLoaded) {
    Saved t;
    CalcState s = t.donation();
    FileEnv env = t.fileEnv();
    t.names = {(t.calculos / "venta").string()};
    ASSERT_TRUE(GRABACALCULOA(env, s, t.folder.path()));
    fs::remove(t.calculos / "VENTAAA.dbf");
    t.acquirers({{100, "OTRO"}});
    t.names = {(t.calculos / "venta").string()};
    EXPECT_FALSE(ABRECALCULOA(env, t.folder.path()));
    EXPECT_EQ(t.ui.calls.back().text, "Archivo inexistente");
    EXPECT_EQ(rowCount(t.adq()), 1u);
    EXPECT_EQ(format::RTRIM(t.adq().getC("Nombre")), "OTRO");

    // An empty name is refused as invalid.
    t.names = {""};
    EXPECT_FALSE(ABRECALCULOA(env, t.folder.path()));
    EXPECT_EQ(t.ui.calls.back().text, "Nombre invalido");
}

// Each damaged file is refused with a stop naming the .MED. Neither the tables nor a fresh state
// change.
TEST(AcquisitionReopen, ADamagedOrForeignFileIsRefusedBeforeAnythingChanges) {
    Saved t;
    CalcState s = t.donation();
    FileEnv env = t.fileEnv();
    t.names = {(t.calculos / "venta").string()};
    ASSERT_TRUE(GRABACALCULOA(env, s, t.folder.path()));
    const std::string good = bytesOf(t.calculos / "VENTA.MED");

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string foreign = good;
    foreign.replace(0, 7, "WM_XXXX"); // a name no wizard declares
    std::string wrongType = good;
    wrongType[11] = static_cast<char>(0xC3); // WM_NVEN as a text
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() - 20)},
        {"no closing byte", good.substr(0, good.size() - 1)},
        {"undeclared name", foreign},
        {"wrong type", wrongType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(t.calculos / "VENTA.MED", std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        // The acquirer table is reset to one other row each time, so any partial load would change
        // the count.
        t.acquirers({{100, "OTRO"}});
        t.ui.calls.clear();
        t.names = {(t.calculos / "venta").string()};
        EXPECT_FALSE(ABRECALCULOA(env, t.folder.path()));
        ASSERT_EQ(t.callsOf("stop").size(), 1u);
        EXPECT_NE(t.callsOf("stop")[0].find("VENTA.MED"), std::string::npos);
        EXPECT_EQ(rowCount(t.adq()), 1u);
        CalcState fresh;
        declare(fresh, Kind::Donacion, rvtest::D(2014, 1, 1));
        // reopenVariables on its own refuses the file as well and leaves the appraisal at 0.
        EXPECT_FALSE(reopenVariables(env, fresh, t.calculos / "VENTA"));
        EXPECT_EQ(fresh.WM_NAVALUO, Number(0));
    }
}

// A saved type no wizard has still loads both acquirer rows, but the reopen reports failure, so no
// wizard opens.
TEST(AcquisitionReopen, ATypeNoWizardHasLoadsTheTablesAndOpensNothing) {
    Saved t;
    CalcState s = t.donation();
    s.WM_CTIPOCALCULO = "SoloTerrenoSin";
    FileEnv env = t.fileEnv();
    t.names = {(t.calculos / "venta").string()};
    ASSERT_TRUE(GRABACALCULOA(env, s, t.folder.path()));
    t.acquirers({});
    t.names = {(t.calculos / "venta").string()};
    EXPECT_FALSE(ABRECALCULOA(env, t.folder.path()));
    EXPECT_EQ(rowCount(t.adq()), 2u);
}

// ---- Declaranot ----

TEST(AcquisitionDeclaranot, DonationLinesByteForByte) {
    Saved t;
    // The second acquirer's name is only blanks, so its row is left out. The other fields are
    // trimmed, and the share is written eight wide with four decimals.
    t.acquirers(
        {{50, " ANA LÓPEZ ", " LOAA800101XX1 ", "LOAA800101MDFPNN01", " CALLE 5 "}, {50, "   "}});
    t.sellers({{0, "JOSÉ PEÑA", "PEPJ7001019Z9", "", "AV. 3"}, {0, ""}});
    CalcState s = stateOf(Kind::Donacion, 800000.80);
    CalcEnv cenv = t.env();
    ASSERT_TRUE(calculate(cenv, s));
    // Builds both texts from the tables. Failure is reported through ok and message.
    const DeclaranotFiles f = declaranotFiles(t.db, Kind::Donacion);
    ASSERT_TRUE(f.ok) << f.message;
    // 400,000.40 -> 400000; the whole appraisal 800,000.80 -> 800001; 80,000.08 -> 80000.
    EXPECT_EQ(f.acquirers, "1|LOAA800101XX1|LOAA800101MDFPNN01|ANA L\xD3PEZ|CALLE 5| 50.0000||"
                           "400000|800001|80000|\r\n");
    EXPECT_EQ(f.sellers, "1|PEPJ7001019Z9||JOS\xC9 PE\xD1"
                         "A|AV. 3|\r\n");
}

// Article lines fill the consideration column, which donation lines leave empty. A zero-share row
// still gets a line of zeros, and so does a difference of exactly 110 %.
TEST(AcquisitionDeclaranot, UntaxedArticleRowsCarryZero) {
    Saved t;
    t.acquirers({{100, "A"}, {0, "B"}});
    CalcState s = stateOf(Kind::Art153, 1100000.00, 1000000);
    CalcEnv cenv = t.env();
    ASSERT_TRUE(calculate(cenv, s));
    const DeclaranotFiles f = declaranotFiles(t.db, Kind::Art153);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.acquirers, "1|||A||100.0000|1000000|1100000|0|0|\r\n"
                           "1|||B||  0.0000|0|0|0|0|\r\n");
}

// Choosing an acquirer file name strips its _AdquirientesA.TXT suffix to get the prefix. The
// prefix is upper-cased for both files, while the info message shows it as typed.
TEST(AcquisitionDeclaranot, ThePrefixIsCutAndItsFileNameUpperCased) {
    Saved t;
    const fs::path decl = t.folder.path() / "decl";
    fs::create_directories(decl);
    t.acquirers({{100, "A"}});
    t.sellers({{0, "V"}});
    CalcState s = stateOf(Kind::Donacion, 1000);
    CalcEnv cenv = t.env();
    ASSERT_TRUE(calculate(cenv, s));
    FileEnv env = t.fileEnv();
    t.names = {(decl / "lote7_AdquirientesA.TXT").string()};
    ASSERT_TRUE(GENDECLARANOTADQUI(env, s, t.folder.path()));
    ASSERT_EQ(t.asked.size(), 1u);
    EXPECT_EQ(t.asked[0].filterName, "Declaranot");
    EXPECT_EQ(t.asked[0].filterPattern, "*_AdquirientesA.TXT");
    EXPECT_EQ(t.asked[0].startFolder, t.folder.path() / "declaranot");
    // 1000 at 100 % gives 1000 in both amount columns and a 20 % tax of 200.
    EXPECT_EQ(bytesOf(decl / "LOTE7_AdquirientesA.TXT"), "1|||A||100.0000||1000|1000|200|\r\n");
    EXPECT_EQ(bytesOf(decl / "LOTE7_EnajenantesA.TXT"), "1|||V||\r\n");
    EXPECT_EQ(t.callsOf("info"), std::vector<std::string>{"Los archivo se generaron en: " +
                                                          (decl / "lote7").string()});
    EXPECT_EQ(std::distance(fs::directory_iterator(decl), fs::directory_iterator()), 2);

    // Choosing the existing file again asks before it is rewritten.
    t.names = {(decl / "LOTE7_AdquirientesA.TXT").string()};
    // Answering no to the replace question makes the run fail.
    t.ui.answers = {false};
    EXPECT_FALSE(GENDECLARANOTADQUI(env, s, t.folder.path()));
    EXPECT_EQ(t.callsOf("yesNo").size(), 1u);
}

// Rows with blank names are left out, so these files are written with zero bytes.
TEST(AcquisitionDeclaranot, RowsWithoutNamesLeaveEmptyFiles) {
    Saved t;
    t.acquirers({{100, ""}});
    t.sellers({{0, "  "}});
    CalcState s = stateOf(Kind::Art190, 10, 5);
    CalcEnv cenv = t.env();
    ASSERT_TRUE(calculate(cenv, s));
    FileEnv env = t.fileEnv();
    t.names = {(t.folder.path() / "vacio").string()};
    ASSERT_TRUE(GENDECLARANOTADQUI(env, s, t.folder.path()));
    EXPECT_EQ(bytesOf(t.folder.path() / "VACIO_AdquirientesA.TXT"), "");
    EXPECT_EQ(bytesOf(t.folder.path() / "VACIO_EnajenantesA.TXT"), "");
}

// An uncalculated state, an empty name, a separator inside a name and a missing folder are each
// refused. None of them leaves an output file or a success message.
TEST(AcquisitionDeclaranot, RefusalsWriteNothing) {
    Saved t;
    t.acquirers({{100, "A|B"}});
    t.sellers({{0, "V"}});
    CalcState s = stateOf(Kind::Donacion, 1000);
    FileEnv env = t.fileEnv();
    const fs::path target = t.folder.path() / "out";
    t.names = {target.string()};
    EXPECT_FALSE(GENDECLARANOTADQUI(env, s, t.folder.path())); // not calculated
    CalcEnv cenv = t.env();
    ASSERT_TRUE(calculate(cenv, s));
    t.names = {""};
    EXPECT_FALSE(GENDECLARANOTADQUI(env, s, t.folder.path()));
    t.names = {target.string()};
    EXPECT_FALSE(GENDECLARANOTADQUI(env, s, t.folder.path())); // a "|" in a name
    t.names = {(t.folder.path() / "missing" / "out").string()};
    // The acquirers are fixed first, so only the missing folder fails in this case.
    t.acquirers({{100, "A"}});
    EXPECT_FALSE(GENDECLARANOTADQUI(env, s, t.folder.path())); // no such folder
    EXPECT_EQ(t.callsOf("alert"),
              (std::vector<std::string>{"No se ha efectuado calculo", "Nombre invalido"}));
    const std::vector<std::string> stops = t.callsOf("stop");
    ASSERT_EQ(stops.size(), 2u);
    // The stop for the separator names the acquirer by its row number.
    EXPECT_NE(stops[0].find("el adquiriente 1"), std::string::npos);
    EXPECT_NE(stops[1].find("missing"), std::string::npos);
    EXPECT_TRUE(t.callsOf("info").empty());
    EXPECT_FALSE(fs::exists(t.folder.path() / "OUT_AdquirientesA.TXT"));
}

} // namespace
