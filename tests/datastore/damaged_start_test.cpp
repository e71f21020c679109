// Start-up over damaged files: an index that is empty, garbage, a folder or short of a
// tag is rebuilt from the catalogue and the start goes on; a table that is truncated,
// claims more records than it holds, lacks a field or is no DBF stops the start with
// message 1, the table's name and what is wrong with it.
#include "datastore/catalogue.h"
#include "platform/tables/cdx.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace {

using testing_rv::TempProgramFolder;
namespace fs = std::filesystem;

// This is the fixed first part of every stop message; each case's detail follows it after a blank
// line.
const std::string kMessage1 = "La base de datos esta siendo usada en forma exclusiva por otro "
                              "usuario. Por favor intente mas tarde";

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A table of the working folder rebuilt with other fields, its records dropped.
void remakeTable(const TempProgramFolder& f, const std::string& alias,
                 const std::function<void(std::vector<tables::FieldDef>&)>& change) {
    // The catalogue's own field list is copied, changed by the caller, and written over the
    // working-folder file of the same name, so the remade table holds no records.
    const auto& t = datastore::CATALOGUEENTRY(alias);
    auto fields = t.fields;
    change(fields);
    tables::Engine db;
    ASSERT_TRUE(db.create((f.work() / t.file).string(), fields));
}

void patchByte(const fs::path& p, std::size_t at, char value) {
    // The whole file is read, one byte is replaced and the file is written back; the assertion
    // keeps the offset inside the file.
    std::string bytes = testing_rv::readFile(p);
    ASSERT_LT(at, bytes.size());
    bytes[at] = value;
    testing_rv::writeFile(p, bytes);
}

// A few records in Con_Tab, so that damage to its records can be made.
void fillConTab(const TempProgramFolder& f) {
    tables::Engine db;
    ASSERT_TRUE(db.open((f.work() / "Con_Tab.dbf").string(), "Con_Tab"));
    // The index is opened before the appends so the three records also enter its tag; commit
    // writes them to disk before the engine goes.
    ASSERT_TRUE(db.area("Con_Tab").addIndex("Con_Tab"));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(db.area("Con_Tab").appendBlank());
        ASSERT_TRUE(db.area("Con_Tab").put("Numero", static_cast<double>(i)));
    }
    ASSERT_TRUE(db.area("Con_Tab").commit());
}

// starts says whether ABREARCHIVOS should succeed; detail is used only when it fails, and rebuilt
// only when it succeeds after rebuilding one table's index; each is empty otherwise.
struct Case {
    const char* what;
    std::function<void(const TempProgramFolder&)> damage;
    bool starts;
    std::string detail;  // the text after message 1 when the start stops
    std::string rebuilt; // the table named in the meter when an index is rebuilt
};

TEST(DamagedStart, EachCaseShowsItsMessageAndStartsOrStops) {
    const std::vector<Case> cases = {
        {"empty index",
         [](const TempProgramFolder& f) { testing_rv::writeFile(f.work() / "Tindices.cdx", ""); },
         true, "", "TIndices"},
        {"index of garbage",
         [](const TempProgramFolder& f) {
             testing_rv::writeFile(f.work() / "Tindices.cdx", std::string(3000, 'x'));
         },
         true, "", "TIndices"},
        {"a folder where the index belongs",
         [](const TempProgramFolder& f) {
             fs::remove(f.work() / "Tindices.cdx");
             // A directory takes the index file's name, so the path cannot be read as an index
             // file.
             fs::create_directory(f.work() / "Tindices.cdx");
         },
         true, "", "TIndices"},
        {"missing index", [](const TempProgramFolder& f) { fs::remove(f.work() / "TCongres.cdx"); },
         true, "", "TCongres"},
        {"index without the tag Vigencia",
         [](const TempProgramFolder& f) {
             // This is a valid index file holding only the NUMERO tag; the Tablas catalogue entry
             // also lists VIGENCIA, so the file is short of a tag.
             tables::cdx::TagData t;
             t.name = "NUMERO";
             t.keyExpr = "strZero(Numero,3)";
             t.forExpr = "! deleted()";
             t.keyLength = 3;
             ASSERT_TRUE(tables::cdx::writeCdx(f.work() / "Tablas.cdx", {t}));
         },
         true, "", "Tablas"},
        {"index whose tag has another key",
         [](const TempProgramFolder& f) {
             tables::cdx::TagData t;
             t.name = "ANIO";
             // The tag name is the same but the key uses str instead of strZero, so it differs
             // from the catalogue key and counts as damaged.
             t.keyExpr = "str(Anio,4)";
             t.forExpr = "! deleted()";
             t.keyLength = 4;
             ASSERT_TRUE(tables::cdx::writeCdx(f.work() / "Tindices.cdx", {t}));
         },
         true, "", "TIndices"},
        {"table cut in the middle of a record",
         [](const TempProgramFolder& f) {
             fillConTab(f);
             // With three records present, dropping 30 bytes leaves the file shorter than the
             // header's record count implies.
             fs::resize_file(f.work() / "Con_Tab.dbf",
                             fs::file_size(f.work() / "Con_Tab.dbf") - 30);
         },
         false,
         "Tabla Con_Tab: El archivo Con_Tab.dbf no es una tabla DBF válida: el número de "
         "registros no corresponde al tamaño del archivo",
         ""},
        {"record count past the end",
         [](const TempProgramFolder& f) {
             fillConTab(f);
             // Offset 4 of a DBF header starts its little-endian record count; setting the low
             // byte to 9 claims nine records where three are stored.
             patchByte(f.work() / "Con_Tab.dbf", 4, 9);
         },
         false,
         "Tabla Con_Tab: El archivo Con_Tab.dbf no es una tabla DBF válida: el número de "
         "registros no corresponde al tamaño del archivo",
         ""},
        {"wrong version byte",
         [](const TempProgramFolder& f) { patchByte(f.work() / "SalMin.dbf", 0, 0x7F); }, false,
         "Tabla SalMin: El archivo SalMin.dbf no es una tabla DBF válida: tipo de archivo "
         "desconocido",
         ""},
        {"Params without Nombre",
         [](const TempProgramFolder& f) {
             // Field 1 is Nombre, the second field of Params.
             remakeTable(f, "Params", [](auto& fl) { fl.erase(fl.begin() + 1); });
         },
         false, "Tabla Params: La tabla Params no tiene el campo Nombre", ""},
        {"SalMin without Zona",
         [](const TempProgramFolder& f) {
             // Zona is the last field of SalMin, so pop_back removes exactly that field.
             remakeTable(f, "SalMin", [](auto& fl) { fl.pop_back(); });
         },
         false, "Tabla SalMin: La tabla SalMin no tiene el campo Zona", ""},
        {"Tablas without Numero (its index goes with it)",
         [](const TempProgramFolder& f) {
             remakeTable(f, "Tablas", [](auto& fl) { fl.erase(fl.begin()); });
         },
         false, "Tabla Tablas: La tabla Tablas no tiene el campo Numero", ""},
        {"a number field of text",
         [](const TempProgramFolder& f) {
             // The field keeps the catalogue's name and width for Zona but has type C.
             remakeTable(f, "SalMin", [](auto& fl) { fl.back() = {"Zona", 'C', 1, 0}; });
         },
         false, "Tabla SalMin: El campo Zona de la tabla SalMin es C1 y debe ser N1", ""},
        {"fewer decimals",
         [](const TempProgramFolder& f) {
             // Factor is field 3 of Con_TCon, after Numero, LInf and LSup; it keeps width 20 but
             // has two decimals instead of four.
             remakeTable(f, "Con_TCon", [](auto& fl) { fl[3] = {"Factor", 'N', 20, 2}; });
         },
         false, "Tabla Con_TCon: El campo Factor de la tabla Con_TCon es N20.2 y debe ser N20.4",
         ""},
        {"a narrower text",
         [](const TempProgramFolder& f) {
             // Only the width of Nombre changes, shrinking from 150 to 40.
             remakeTable(f, "Params", [](auto& fl) { fl[1].width = 40; });
         },
         false, "Tabla Params: El campo Nombre de la tabla Params es C40 y debe ser C150", ""},
        {"wider fields and one more serve",
         [](const TempProgramFolder& f) {
             // Nombre widens to 200, Numero goes from N6 to N10 and an extra field is appended;
             // the start still succeeds, even though the remade Params has lost its seed record.
             remakeTable(f, "Params", [](auto& fl) {
                 fl[1].width = 200;
                 fl[0].width = 10;
                 fl.push_back({"Extra", 'C', 5, 0});
             });
         },
         true, "", ""},
    };
    // Each case gets a fresh folder: a first creation, the damage, a second creation that must
    // still succeed, and then the opening whose outcome the case sets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder f;
        tables::Engine db;
        ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
        c.damage(f);
        ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
        kit::RecordingPrompter ui;
        datastore::NullMeterRunner meter;
        const bool started = datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter);
        EXPECT_EQ(started, c.starts);
        // A failed start shows exactly one stop call, whose text ends with the case's detail.
        if (!c.starts) {
            ASSERT_EQ(ui.calls.size(), 1u);
            EXPECT_EQ(ui.calls[0].kind, "stop");
            EXPECT_EQ(ui.calls[0].title, "¡ ATENCION !");
            EXPECT_EQ(ui.calls[0].text, kMessage1 + "\n\n" + c.detail);
            continue;
        }
        EXPECT_TRUE(ui.calls.empty());
        // A successful start opens all fourteen tables.
        EXPECT_EQ(db.aliases().size(), 14u);
        if (!c.rebuilt.empty()) {
            // A rebuild adds one meter text naming the table between two plain ones, so exactly
            // one table's indexes were rebuilt in the case.
            const std::vector<std::string> shown = {
                "Abriendo Archivos...",
                "Abriendo Archivos...\nReconstruyendo los índices de " + c.rebuilt,
                "Abriendo Archivos..."};
            EXPECT_EQ(meter.texts, shown);
        } else {
            // With no rebuild, the meter showed only its opening text.
            EXPECT_EQ(meter.texts, std::vector<std::string>{"Abriendo Archivos..."});
        }
        // Every table with tags has every tag of the catalogue, first one in control.
        for (const auto& t : datastore::CATALOGUE()) {
            if (t.tags.empty()) continue;
            SCOPED_TRACE(t.alias);
            tables::WorkArea& a = db.area(t.alias);
            for (const auto& tag : t.tags) {
                EXPECT_EQ(upper(a.tagKey(tag.name)), upper(tag.key)) << tag.name;
            }
            EXPECT_EQ(upper(a.orderName()), upper(t.tags[0].name));
        }
    }
}

// A tag lost with records in the table: the rebuilt tag finds them.
TEST(DamagedStart, RebuiltTagFindsTheRecords) {
    TempProgramFolder f;
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    ASSERT_TRUE(db.open((f.work() / "Tindices.dbf").string(), "TIndices"));
    ASSERT_TRUE(db.area("TIndices").addIndex("Tindices"));
    // The years are appended out of key order, so records 1, 2 and 3 hold 2012, 2010 and 2011.
    for (int y : {2012, 2010, 2011}) {
        ASSERT_TRUE(db.area("TIndices").appendBlank());
        ASSERT_TRUE(db.area("TIndices").put("Anio", static_cast<double>(y)));
    }
    db.closeAll();
    // Emptying the index after closing loses every tag while the records stay.
    testing_rv::writeFile(f.work() / "Tindices.cdx", "");
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    // The opening alone, with no second creation, rebuilds the tag.
    ASSERT_TRUE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter));
    tables::WorkArea& a = db.area("TIndices");
    // The ANIO key is strZero(Anio,4), so seeking "2011" finds record 3.
    EXPECT_TRUE(a.seek("2011"));
    EXPECT_EQ(a.recno(), 3u);
    // goTop follows the rebuilt ANIO order, so the first record is 2010 (record 2), not 2012,
    // which comes first by record number.
    a.goTop();
    EXPECT_EQ(a.getN("Anio").value(), 2010);
}

// A table held by another program: message 1 says which and why.
TEST(DamagedStart, ABusyTableIsNamedWithTheEngineReason) {
    TempProgramFolder f;
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    tables::Engine other;
    // AuxAdq is among the tables ABREARCHIVOS opens exclusively, so another engine holding it open
    // makes that open fail with the engine's reason.
    ASSERT_TRUE(other.open((f.work() / "AuxAdq.dbf").string(), "AuxAdq"));
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    EXPECT_FALSE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text,
              kMessage1 + "\n\nTabla AuxAdq: La tabla AuxAdq.dbf está abierta por otro usuario");
}

// Stale temporary index files of a writer that was stopped go at an exclusive open.
TEST(DamagedStart, StaleTemporaryIndexFilesAreRemovedOnExclusiveOpen) {
    TempProgramFolder f;
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    // These are temporary names for the Tablas index and table, plus one for Con_Tab that must
    // survive.
    const auto staleCdx = f.work() / "Tablas.cdx.1a2b3c4d0001.tmp";
    const auto staleDbf = f.work() / "Tablas.dbf.tmpAbC123";
    const auto other = f.work() / "Con_Tab.cdx.1a2b3c4d0002.tmp";
    for (const auto& p : {staleCdx, staleDbf, other}) testing_rv::writeFile(p, "x");
    // A shared open removes none of them.
    ASSERT_TRUE(db.open((f.work() / "Tablas.dbf").string(), "Tablas", tables::OpenMode::Shared));
    EXPECT_TRUE(fs::exists(staleCdx)) << "a shared open leaves them: another copy may write";
    db.closeAll();
    // An open with no mode given removes the stale Tablas files but leaves Con_Tab's.
    ASSERT_TRUE(db.open((f.work() / "Tablas.dbf").string(), "Tablas"));
    EXPECT_FALSE(fs::exists(staleCdx));
    EXPECT_FALSE(fs::exists(staleDbf));
    EXPECT_TRUE(fs::exists(other)) << "another table's are its own";
}

// A first start stopped at random moments, then a normal start: every table and
// every tag is there and the figures' tables work.
TEST(DamagedStart, AKilledFirstStartIsFollowedByACompleteStart) {
    // The seed is random on each run, so the children are killed at different moments each time;
    // the delay drawn below appears in failure messages.
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 12; ++round) {
        TempProgramFolder f;
        // The delay before the kill ranges from 0 to 199 999 microseconds.
        const int delayUs = static_cast<int>(rng() % 200000);
        SCOPED_TRACE("killed after " + std::to_string(delayUs) + " us");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child runs a whole first start and leaves with _exit, which skips exit handlers and
        // stdio flushing, so it never returns into its copy of the test framework.
        if (child == 0) {
            tables::Engine db;
            datastore::CREAARCHIVOS(db, f.work(), f.prog());
            kit::RecordingPrompter ui;
            datastore::NullMeterRunner meter;
            datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter);
            ::_exit(0);
        }
        // After the delay the child is killed with SIGKILL wherever it has got to, and waitpid
        // reaps it before the folder is used again.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        tables::Engine db;
        // A normal start over whatever the killed one left must create and open every table
        // without a stop message; if it fails, that message's text is shown.
        ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
        kit::RecordingPrompter ui;
        datastore::NullMeterRunner meter;
        ASSERT_TRUE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter))
            << (ui.calls.empty() ? "" : ui.calls[0].text);
        EXPECT_EQ(db.aliases().size(), 14u);
        for (const auto& t : datastore::CATALOGUE()) {
            SCOPED_TRACE(t.alias);
            tables::WorkArea& a = db.area(t.alias);
            for (const auto& tag : t.tags) EXPECT_EQ(upper(a.tagKey(tag.name)), upper(tag.key));
        }
        // The seeds are present exactly once: one Params record and one SalMin record with zone 3;
        // the SalMin count is asserted so that goTop and getN read a real record.
        EXPECT_EQ(db.area("Params").recCount(), 1u);
        ASSERT_EQ(db.area("SalMin").recCount(), 1u);
        db.area("SalMin").goTop();
        EXPECT_EQ(db.area("SalMin").getN("Zona").value(), 3);
        // No temporary file from an interrupted write remains in the working folder.
        for (const auto& e : fs::directory_iterator(f.work()))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

} // namespace
