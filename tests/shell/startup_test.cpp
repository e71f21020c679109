/*
 * Runs STARTUP against a temporary program folder through an engine, a ProgramState and a prompter
 * that records its calls. The first start creates INICIA.DBF and the catalogue tables, opens them
 * all and fills the state and status texts, with no prompt. Other tests change the files on disk
 * through a second engine, then start again. A broken or ill-defined table must give exactly one
 * message, stop the start and leave the file as it was. Further tests cover the minimum wage
 * lookup, the texts for the latest index, rate and tables, the month field names and PREPARAINICIA
 * on a long path.
 */
#include "../datastore/tempfolder.h"
#include "datastore/catalogue.h"
#include "platform/format/codepage.h"
#include "platform/format/months.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <unistd.h>

namespace {

using testing_rv::TempProgramFolder;

// Every test gets a fresh temporary folder, engine and state, and programFolder is set before any
// start.
class StartupTest : public ::testing::Test {
protected:
    StartupTest() { st.programFolder = f.prog(); }
    // The prompter lives only for one call, so its recorded calls are copied into calls for the
    // test to inspect.
    shell::StartResult start() {
        kit::RecordingPrompter ui;
        datastore::NullMeterRunner meter;
        auto r = shell::STARTUP(db, st, ui, meter);
        calls = ui.calls;
        return r;
    }
    // A second engine, like another program, to prepare or read tables.
    void withTable(const std::string& alias, const std::function<void(tables::WorkArea&)>& fn) {
        tables::Engine e;
        const auto& t = datastore::CATALOGUEENTRY(alias);
        ASSERT_TRUE(e.open(datastore::TABLEPATH(t, f.work(), f.prog()).string(), alias));
        // An index is added only for catalogue entries with tags. It is named after the stem of
        // the table's file.
        if (!t.tags.empty()) {
            ASSERT_TRUE(e.area(alias).addIndex(
                datastore::TABLEPATH(t, f.work(), f.prog()).stem().string()));
        }
        // fn starts at the top record, so a callback that does not append writes into the first
        // record.
        e.area(alias).goTop();
        fn(e.area(alias));
        // The commit is asserted so that a change that did not reach the disk fails here, not in a
        // later check.
        ASSERT_TRUE(e.area(alias).commit());
    }
    TempProgramFolder f;
    tables::Engine db;
    shell::ProgramState st;
    std::vector<kit::RecordingPrompter::Call> calls;
};

TEST_F(StartupTest, FirstStartInAnEmptyProgramFolder) {
    const auto r = start();
    ASSERT_TRUE(r.run);
    EXPECT_TRUE(calls.empty());
    // With no INICIA present, the working folder defaults to the "datos" folder under the program
    // folder. The engine uses it as its default folder.
    EXPECT_EQ(st.W_CDIRTRABAJO, (f.prog() / "datos").string());
    EXPECT_EQ(db.defaultFolder(), f.prog() / "datos");

    tables::Engine e;
    ASSERT_TRUE(e.open((f.prog() / "INICIA.DBF").string(), "i", tables::OpenMode::Shared));
    auto& ini = e.area("i");
    // The new INICIA holds three fields, 60, 40 and 100 wide, and a single record.
    ASSERT_EQ(ini.fields().size(), 3u);
    EXPECT_EQ(ini.fields()[0].name, "NOMEMPRESA");
    EXPECT_EQ(ini.fields()[0].width, 60);
    EXPECT_EQ(ini.fields()[1].width, 40);
    EXPECT_EQ(ini.fields()[2].width, 100);
    EXPECT_EQ(ini.recCount(), 1u);
    ini.goTop();
    EXPECT_EQ(format::RTRIM(ini.getC("NomEmpresa")), "Morvelta");
    EXPECT_EQ(format::RTRIM(ini.getC("UrlActua")), shell::DEFAULTURLACTUA());
    EXPECT_EQ(shell::DEFAULTURLACTUA().rfind("http://", 0), 0u);
    EXPECT_EQ(shell::DEFAULTURLACTUA().substr(shell::DEFAULTURLACTUA().size() - 8), "/Corvana");

    // Every table of the catalogue and INICIA are open; the values of an empty data store.
    EXPECT_EQ(db.aliases().size(), 15u);
    EXPECT_TRUE(db.isOpen("INICIA"));
    // This wage comes from the tables created on this first start, not from any data the test
    // wrote.
    EXPECT_EQ(format::STR(st.W_NSALMINZONA), " 56.70");
    EXPECT_EQ(r.texts.inpc, "NO HAY INDICES");
    EXPECT_EQ(r.texts.tasa, "NO HAY TASAS");
    EXPECT_EQ(r.texts.tabla154, "NO HAY TABLA");
    EXPECT_EQ(r.texts.ajuste, "NO HAY TABLA");
    EXPECT_EQ(st.W_CNOMBRE, "");
    EXPECT_EQ(st.W_NNUMNOTA.value(), 0);
    // The number is right-aligned after "No.": 0 gives six blanks then "0", and 12 in the later
    // test gives five blanks then "12".
    EXPECT_EQ(shell::WINDOWTITLE(st), "Lic. ;    Notario Público No.      0");
}

// The settings stored in INICIA survive a restart, but the stored working folder is replaced by
// the program folder's datos, both in the state and in the record.
TEST_F(StartupTest, AnExistingStartupTableKeepsItsSettingsButNotItsWorkingFolder) {
    ASSERT_TRUE(start().run);
    db.closeAll();
    {
        tables::Engine e;
        ASSERT_TRUE(e.open((f.prog() / "INICIA.DBF").string(), "i"));
        auto& ini = e.area("i");
        ini.goTop();
        ASSERT_TRUE(ini.put("NomEmpresa", std::string_view("Notaría 12")));
        ASSERT_TRUE(ini.put("UrlActua", std::string_view("http://127.0.0.1:8080/x")));
        ASSERT_TRUE(ini.put("DirTrabajo", std::string_view("C:\\otro\\lado")));
        ASSERT_TRUE(ini.commit());
    }
    tables::Engine again;
    shell::ProgramState st2;
    st2.programFolder = f.prog();
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    ASSERT_TRUE(shell::STARTUP(again, st2, ui, meter).run);
    EXPECT_EQ(st2.W_CDIRTRABAJO, (f.prog() / "datos").string());
    auto& ini = again.area("INICIA");
    ini.goTop();
    EXPECT_EQ(format::RTRIM(ini.getC("NomEmpresa")), "Notaría 12");
    EXPECT_EQ(format::RTRIM(ini.getC("UrlActua")), "http://127.0.0.1:8080/x");
    EXPECT_EQ(format::RTRIM(ini.getC("DirTrabajo")), (f.prog() / "datos").string());
}

TEST_F(StartupTest, AStartupTableThatIsNotATableIsReportedAndLeftAlone) {
    const std::string garbage = "esto no es una tabla dBase\n";
    // Writes text that is not a table where INICIA.DBF is expected.
    testing_rv::writeFile(f.prog() / "INICIA.DBF", garbage);
    const auto r = start();
    EXPECT_FALSE(r.run);
    EXPECT_NE(r.exitCode, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "stop");
    // The start stops with a nonzero exit code and a single stop message. The file stays byte for
    // byte the same, and Params.dbf is never made, so nothing is created after INICIA fails to
    // open.
    EXPECT_EQ(calls[0].text.rfind("No pudo abrirse el archivo de inicio", 0), 0u) << calls[0].text;
    EXPECT_EQ(testing_rv::readFile(f.prog() / "INICIA.DBF"), garbage);
    EXPECT_FALSE(std::filesystem::exists(f.work() / "Params.dbf")) << "nothing else was made";
}

TEST_F(StartupTest, AStartupTableWithoutItsFieldsIsNotRewritten) {
    {
        tables::Engine e;
        // A valid table that lacks INICIA's fields must be reported as badly defined and not
        // rebuilt.
        ASSERT_TRUE(e.create((f.prog() / "INICIA.DBF").string(), {{"OTRO", 'C', 10, 0}}));
    }
    const std::string before = testing_rv::readFile(f.prog() / "INICIA.DBF");
    const auto r = start();
    EXPECT_FALSE(r.run);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].text.find("mal definida"), std::string::npos) << calls[0].text;
    EXPECT_EQ(testing_rv::readFile(f.prog() / "INICIA.DBF"), before);
}

TEST_F(StartupTest, ADataTableThatCannotBeReadIsNeverReplaced) {
    ASSERT_TRUE(start().run);
    db.closeAll();
    const std::string garbage(300, 'x');
    // Each of the three tables is broken alone. Its old bytes are put back after the check, so the
    // next round finds only its own file damaged.
    for (const char* file : {"Params.dbf", "Tablas.dbf", "SalMin.dbf"}) {
        SCOPED_TRACE(file);
        const auto path = f.work() / file;
        const std::string before = testing_rv::readFile(path);
        testing_rv::writeFile(path, garbage);
        tables::Engine e;
        shell::ProgramState s;
        s.programFolder = f.prog();
        kit::RecordingPrompter ui;
        datastore::NullMeterRunner meter;
        const auto r = shell::STARTUP(e, s, ui, meter);
        EXPECT_FALSE(r.run);
        ASSERT_EQ(ui.calls.size(), 1u);
        // An unreadable data table gets the exclusive-use message, and its bytes are kept rather
        // than replaced by a new empty table.
        EXPECT_EQ(ui.calls[0].text.rfind("La base de datos esta siendo usada en forma exclusiva "
                                         "por otro usuario. Por favor intente mas tarde\n\nTabla ",
                                         0),
                  0u)
            << ui.calls[0].text;
        EXPECT_EQ(testing_rv::readFile(path), garbage);
        testing_rv::writeFile(path, before);
    }
}

TEST_F(StartupTest, AMissingWorkingFolderEndsTheStartWithAMessage) {
    std::filesystem::remove_all(f.work());
    const auto r = start();
    EXPECT_FALSE(r.run);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "stop");
    EXPECT_EQ(calls[0].title, "¡ ATENCION !");
    // The message names the missing folder, and the start does not create it.
    EXPECT_EQ(calls[0].text, "No existe la carpeta de trabajo " + f.work().string());
    EXPECT_FALSE(std::filesystem::exists(f.work()));
}

TEST_F(StartupTest, AReadOnlyWorkingFolderWithoutTablesEndsTheStartWithAMessage) {
    // Permissions are not enforced for the superuser, so the table would be created and the test
    // would not apply.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    std::filesystem::permissions(f.work(), std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
    const auto r = start();
    EXPECT_FALSE(r.run);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.rfind("No pudo crearse la tabla", 0), 0u) << calls[0].text;
}

TEST_F(StartupTest, AParamsTableWithoutRecordsGivesAnEmptyNameAndGoesOn) {
    ASSERT_TRUE(start().run);
    db.closeAll();
    {
        tables::Engine e;
        ASSERT_TRUE(e.open((f.work() / "Params.dbf").string(), "Params"));
        // zap leaves Params with no records. The start must still run silently, with an empty name
        // and number 0.
        ASSERT_TRUE(e.area("Params").zap());
    }
    tables::Engine db2;
    shell::ProgramState st2;
    st2.programFolder = f.prog();
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    ASSERT_TRUE(shell::STARTUP(db2, st2, ui, meter).run);
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(st2.W_CNOMBRE, "");
    EXPECT_EQ(st2.W_NNUMNOTA.value(), 0);
}

TEST_F(StartupTest, NotaryNameAndNumberFromParams) {
    ASSERT_TRUE(start().run);
    db.closeAll();
    withTable("Params", [](tables::WorkArea& a) {
        ASSERT_TRUE(a.put("Nombre", std::string_view("  José Ñúñez ")));
        ASSERT_TRUE(a.put("Numero", 12.0));
    });
    tables::Engine db2;
    shell::ProgramState st2;
    st2.programFolder = f.prog();
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    ASSERT_TRUE(shell::STARTUP(db2, st2, ui, meter).run);
    // The stored name has its surrounding blanks trimmed and is upper-cased, accented letters
    // included.
    EXPECT_EQ(st2.W_CNOMBRE, "JOSÉ ÑÚÑEZ");
    EXPECT_EQ(st2.W_NNUMNOTA.value(), 12);
    EXPECT_EQ(shell::WINDOWTITLE(st2), "Lic. JOSÉ ÑÚÑEZ;    Notario Público No.     12");
    EXPECT_EQ(shell::MESSAGEBARTEXT(st2),
              "Sistema para cálculo de Enajenación y Adquisición de Bienes Inmuebles (2012) 2.01");
}

TEST_F(StartupTest, MinimumWageOfTheZoneInUse) {
    ASSERT_TRUE(start().run);
    struct Case {
        double zona;
        const char* want;
    } cases[] = {{1, " 50.10"}, {2, " 52.20"}, {3, " 54.30"}, {9, "0"}, {0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zona);
        // db is closed before each rewrite and reopened shared afterwards, so CARGASALARIODEF
        // reads the row this round wrote.
        db.closeAll();
        withTable("SalMin", [&](tables::WorkArea& a) {
            ASSERT_TRUE(a.put("A", 50.10));
            ASSERT_TRUE(a.put("B", 52.20));
            ASSERT_TRUE(a.put("C", 54.30));
            ASSERT_TRUE(a.put("Zona", c.zona));
        });
        ASSERT_TRUE(
            db.open((f.work() / "SalMin.dbf").string(), "SalMin", tables::OpenMode::Shared));
        const auto w = shell::CARGASALARIODEF(db);
        // The zero cases compare the number itself, not its formatted text.
        if (std::string(c.want) == "0")
            EXPECT_EQ(w.value(), 0);
        else
            EXPECT_EQ(format::STR(w), c.want);
    }
}

// SetUp runs one start so that every table exists, then closes them so the helpers can write
// through their own engine.
class StatusTextTest : public StartupTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(start().run);
        db.closeAll();
    }
    // Appends one TIndices year. Months not listed keep the blank record's zero, and deleted marks
    // the new record deleted.
    void year(double anio, const std::map<int, double>& inpc, const std::map<int, double>& rates,
              bool deleted = false) {
        withTable("TIndices", [&](tables::WorkArea& a) {
            ASSERT_TRUE(a.appendBlank());
            ASSERT_TRUE(a.put("Anio", anio));
            for (auto [m, v] : inpc) {
                ASSERT_TRUE(a.put(format::inpcField(m), v));
            }
            for (auto [m, v] : rates) {
                ASSERT_TRUE(a.put(format::rateField(m), v));
            }
            if (deleted) {
                ASSERT_TRUE(a.deleteRecord());
            }
        });
    }
    void header(const char* alias, double numero, const char* nombre, bool deleted = false) {
        withTable(alias, [&](tables::WorkArea& a) {
            ASSERT_TRUE(a.appendBlank());
            ASSERT_TRUE(a.put("Numero", numero));
            ASSERT_TRUE(a.put("Nombre", std::string_view(nombre)));
            if (deleted) {
                ASSERT_TRUE(a.deleteRecord());
            }
        });
    }
    // Starts on a new engine and state each time, so the texts are worked out from what is on
    // disk.
    shell::StatusTexts texts() {
        tables::Engine e;
        shell::ProgramState s;
        s.programFolder = f.prog();
        kit::RecordingPrompter ui;
        datastore::NullMeterRunner meter;
        auto r = shell::STARTUP(e, s, ui, meter);
        EXPECT_TRUE(r.run);
        return r.texts;
    }
};

TEST_F(StatusTextTest, LatestPublishedIndexAndRate) {
    // Stored out of year order: the tag decides.
    year(2012, {{1, 103.0}, {2, 103.551}}, {{1, 1.13}});
    year(2011, {{12, 102.5}}, {{12, 1.13}, {11, 0.5}});
    const auto t = texts();
    // 2012 is the latest year, and February is its last nonzero index month. The index is shown
    // with four decimals, so 103.551 becomes 103.5510, and the rate with two.
    EXPECT_EQ(t.inpc, "FEBRERO 2012 (103.5510)");
    EXPECT_EQ(t.tasa, "ENERO 2012 (1.13)");
}

TEST_F(StatusTextTest, AnUnpublishedYearFallsBackToTheYearBefore) {
    year(2011, {{11, 101.0}, {12, 102.25}}, {{10, 0.75}});
    year(2012, {}, {{3, 1.0}}); // indexes not yet published; a rate is
    year(2013, {}, {});
    const auto t = texts();
    // The index and the rate are searched on their own. 2013 is all zeros and 2012 has no index,
    // so the index comes from December 2011, while the rate stays in March 2012.
    EXPECT_EQ(t.inpc, "DICIEMBRE 2011 (102.2500)");
    EXPECT_EQ(t.tasa, "MARZO 2012 (1.00)");
}

TEST_F(StatusTextTest, TheSearchRunsFromDecemberBackwards) {
    year(2012, {{1, 100.0}, {2, 100.5}, {4, 101.0}}, {{5, 0.5}, {9, 0.25}}); // March left at 0
    const auto t = texts();
    // Starting from December, the search stops at the first nonzero month, April. March's gap and
    // the earlier months are never reached.
    EXPECT_EQ(t.inpc, "ABRIL 2012 (101.0000)");
    EXPECT_EQ(t.tasa, "SEPTIEMBRE 2012 (0.25)");
}

TEST_F(StatusTextTest, OnlyZerosOrDeletedYearsGiveTheDefaults) {
    year(2010, {}, {});
    // The deleted 2014 year is skipped, and 2010 has only zeros, so both texts fall back to their
    // defaults.
    year(2014, {{6, 120.0}}, {{6, 1.0}}, true);
    const auto t = texts();
    EXPECT_EQ(t.inpc, "NO HAY INDICES");
    EXPECT_EQ(t.tasa, "NO HAY TASAS");
}

TEST_F(StatusTextTest, LatestTariffAndAdjustmentTables) {
    header("Tablas", 3, "Tarifa 2012");
    header("Tablas", 10, "Tarifa 2014");
    header("Tablas", 5, "Tarifa 2013");
    header("TCongres", 4, "ajuste 2013");
    header("TCongres", 9, "ajuste 2015", true);
    const auto t = texts();
    // The highest table number, its name in upper case with its trailing blanks.
    EXPECT_EQ(t.tabla154, format::PADR("TARIFA 2014", 30));
    EXPECT_EQ(t.ajuste, format::PADR("AJUSTE 2013", 30));
}

TEST_F(StatusTextTest, AllTablesDeletedGiveNoTable) {
    header("Tablas", 3, "Tarifa 2012", true);
    const auto t = texts();
    EXPECT_EQ(t.tabla154, "NO HAY TABLA");
}

TEST(Startup, MonthFieldNames) {
    // monthName10 pads the name to ten characters, while inpcField gives the bare name and
    // rateField three letters followed by "Int".
    EXPECT_EQ(format::monthName10(9), "Septiembre");
    EXPECT_EQ(format::monthName10(5), "Mayo      ");
    EXPECT_EQ(format::inpcField(5), "Mayo");
    EXPECT_EQ(format::rateField(5), "MayInt");
    EXPECT_EQ(format::rateField(12), "DicInt");
}

TEST(Startup, AProgramFolderTooLongForTheStartupTableStillWorks) {
    TempProgramFolder base(false, false);
    // The long folder and its datos subfolder are made by hand, and only PREPARAINICIA runs.
    const auto prog = base.prog() / "una carpeta de programa con un nombre bastante largo";
    std::filesystem::create_directories(prog / "datos");
    // The working folder path is longer than 40 characters, yet the state and the engine's default
    // folder must still carry it whole.
    ASSERT_GT((prog / "datos").string().size(), 40u);
    tables::Engine db;
    shell::ProgramState st;
    st.programFolder = prog;
    ASSERT_TRUE(shell::PREPARAINICIA(db, st));
    EXPECT_EQ(st.W_CDIRTRABAJO, (prog / "datos").string());
    EXPECT_EQ(db.defaultFolder(), prog / "datos");
}

} // namespace
