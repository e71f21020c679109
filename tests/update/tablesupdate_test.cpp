// The table update end to end, against a server on 127.0.0.1: the archive fetched,
// the tables replaced and every table open again; broken archives change nothing.
#include "support/catalogue_tables.h"
#include "updatefixture.h"

#include <map>

namespace {

namespace fs = std::filesystem;
using testing_rv::readFile;
using testing_rv::UpdateFixture;
using testing_rv::ZipEntry;
using update::Next;

// Expected prompter texts, matched exactly against ui.calls.
const std::string kDone = "Actualizacion de tablas efectuada";
const std::string kUnpack = "No pudo descomprimirse el archivo de tablas";
const std::string kNoNet = "No hay internet disponible para buscar actualizaciones";

class TablesUpdate : public UpdateFixture {
protected:
    // A second temporary program folder where replacement tables and archives are built, away from
    // the folder under test.
    testing_rv::TempProgramFolder other{false, true};

    // A TIndices made elsewhere with one record for `year`; its files' bytes by name.
    std::map<std::string, std::string> newIndices(int year, double enero) {
        // A separate Engine, so the fixture's db keeps its own tables open while the new table is
        // made.
        tables::Engine e;
        rvtest::makeCatalogueTable(e, other.work(), "TIndices");
        tables::WorkArea& a = e.area("TIndices");
        EXPECT_TRUE(a.appendBlank());
        EXPECT_TRUE(a.put("Anio", format::Number(year, 4, 0)));
        EXPECT_TRUE(a.put("Enero", format::Number(enero, 12, 4)));
        EXPECT_TRUE(a.commit());
        // The table is closed before its files are read, so the bytes taken are those of a closed
        // table.
        e.closeAll();
        std::map<std::string, std::string> files;
        // Keys are the file names as created, e.g. "Tindices.dbf", which the broken-archive test
        // looks up with at().
        for (const auto& f : fs::directory_iterator(other.work()))
            files[f.path().filename().string()] = readFile(f.path());
        return files;
    }

    // Serves tablas.zip with the given entries (names upper-cased, as another system packs them).
    void serveTables(std::vector<ZipEntry> entries) {
        // The archive is built in the other folder and only its bytes are served, so the program
        // folder holds no tablas.zip until the update fetches it.
        const fs::path zip = other.prog() / "tablas.zip";
        ASSERT_TRUE(testing_rv::makeZip(zip, entries));
        server().put("Corvana/tablas.zip", readFile(zip));
    }

    std::map<std::string, std::string> workFiles() const {
        std::map<std::string, std::string> m;
        // tablas.zip is skipped because the update leaves the fetched archive behind; the map is
        // compared before and after to show no file changed.
        for (const auto& f : fs::recursive_directory_iterator(folder.prog()))
            if (f.is_regular_file() && f.path().filename() != "tablas.zip")
                m[fs::relative(f.path(), folder.prog()).string()] = readFile(f.path());
        return m;
    }

    // Orders by Anio and goes to the bottom, so it returns Enero of the latest year, or -1 when
    // the table has no record.
    double latestEnero() {
        tables::WorkArea& a = db.area("TIndices");
        a.setOrder("Anio");
        a.goBottom();
        return a.eof() ? -1 : a.getN("Enero").value();
    }
};

std::string upper(std::string s) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative char
    // values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST_F(TablesUpdate, ReplacesTheTablesAndReopensEveryTable) {
    std::vector<ZipEntry> entries;
    // Names go in upper-cased, e.g. "Tindices.dbf" becomes "TINDICES.DBF"; the last check of this
    // test shows they replaced the existing files.
    for (const auto& [name, bytes] : newIndices(2013, 110.25)) entries.push_back({upper(name), bytes});
    serveTables(entries);
    // The second run meets the tables the first run reopened and the archive it left in the work
    // folder.
    for (int run = 1; run <= 2; ++run) { // the ribbon command may run it again
        SCOPED_TRACE(run);
        ui.calls.clear();
        EXPECT_EQ(update::ACTUALIZATABLAS(work(), prog(), env), Next::Continue);
        EXPECT_EQ(texts("info"), std::vector<std::string>{kDone});
        EXPECT_TRUE(texts("stop").empty());
        expectAllOpen();
        EXPECT_DOUBLE_EQ(latestEnero(), 110.25);
        EXPECT_TRUE(fs::exists(work() / "tablas.zip"));
    }
    // The program goes on working with the new table.
    tables::WorkArea& a = db.area("TIndices");
    // Adding a 2014 record after the update shows the reopened table can still be written and
    // ordered.
    ASSERT_TRUE(a.appendBlank());
    ASSERT_TRUE(a.put("Anio", format::Number(2014, 4, 0)));
    ASSERT_TRUE(a.commit());
    a.setOrder("Anio");
    a.goBottom();
    EXPECT_EQ(a.getN("Anio").value(), 2014);
    // Case-insensitive matching replaced the files instead of adding upper-case twins.
    EXPECT_FALSE(fs::exists(work() / "TINDICES.DBF"));
}

TEST_F(TablesUpdate, ABrokenOrHostileArchiveChangesNothing) {
    const auto fresh = newIndices(2013, 110.25);
    const std::string marker(300, 'M');
    // Each archive pairs a valid table with one entry that leads out of the folder: a parent path,
    // an absolute path, or a link to /etc. The whole archive must be refused, good table included.
    const std::vector<std::vector<ZipEntry>> archives = {
        {{"Tindices.dbf", fresh.at("Tindices.dbf")}, {"../fuera.txt", "x"}},
        {{"Tindices.dbf", fresh.at("Tindices.dbf")}, {"/tmp/rv-fuera.txt", "x"}},
        {{"Tindices.dbf", fresh.at("Tindices.dbf")}, {"enlace", "/etc", ZipEntry::Link}},
    };
    // A single snapshot taken before the loop: every refused archive must leave the folder equal
    // to it.
    const auto before = workFiles();
    for (const auto& entries : archives) {
        SCOPED_TRACE(entries.back().name);
        serveTables(entries);
        ui.calls.clear();
        EXPECT_EQ(update::ACTUALIZATABLAS(work(), prog(), env), Next::Continue);
        EXPECT_EQ(texts("stop"), std::vector<std::string>{kUnpack});
        EXPECT_TRUE(texts("info").empty()); // no success after a failure
        expectAllOpen();
        EXPECT_EQ(workFiles(), before);
        EXPECT_FALSE(fs::exists(prog().parent_path() / "fuera.txt"));
        EXPECT_FALSE(fs::exists("/tmp/rv-fuera.txt"));
    }
    // A damaged entry.
    const fs::path zip = other.prog() / "tablas.zip";
    // The damaged entry follows a good table, so a failure found partway through the archive must
    // still leave the folder as it was.
    ASSERT_TRUE(testing_rv::makeZip(zip, {{"Tindices.dbf", fresh.at("Tindices.dbf")}, {"b.txt", marker}}, true));
    ASSERT_TRUE(testing_rv::damage(zip, marker));
    server().put("Corvana/tablas.zip", readFile(zip));
    ui.calls.clear();
    EXPECT_EQ(update::ACTUALIZATABLAS(work(), prog(), env), Next::Continue);
    EXPECT_EQ(texts("stop"), std::vector<std::string>{kUnpack});
    EXPECT_EQ(workFiles(), before);
    expectAllOpen();
}

TEST_F(TablesUpdate, NoArchiveOnTheServerLeavesTheTablesOpenAndUntouched) {
    // The .raw suffix serves this exact 404 response. The update must answer it with the
    // no-internet alert, and the unchanged TIndices pointer shows the tables were never closed and
    // reopened.
    server().put("Corvana/tablas.zip.raw", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nno existe");
    tables::WorkArea* before = db.find("TIndices");
    EXPECT_EQ(update::ACTUALIZATABLAS(work(), prog(), env), Next::Continue);
    EXPECT_EQ(texts("alert"), std::vector<std::string>{kNoNet});
    EXPECT_EQ(db.find("TIndices"), before);
    EXPECT_FALSE(fs::exists(work() / "tablas.zip"));
}

} // namespace
