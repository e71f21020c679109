/*
 * Tests HASREINDEXACION, the command that packs each catalogued table and rebuilds its index while
 * reporting progress to a ReindexView. The fixture creates the tables, adds an INICIA table in the
 * program folder and leaves deleted rows in Tablas and Con_Tab, then opens everything with
 * ABREARCHIVOS as the program does before the command runs. The tests check the order and progress
 * shown, the removal of leftover temporary index files, and that a table held by another engine or
 * process stops the rebuild with a stop box, leaving only INICIA open.
 */
#include "datastore/catalogue.h"
#include "datastore/reindex.h"
#include "platform/format/codepage.h"
#include "platform/tables/cdx.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records what the dialog would show.
class RecordingView : public datastore::ReindexView {
public:
    // statuses, names and the two history vectors keep every call in order; the four ints keep
    // only the last value, with -1 meaning never set.
    std::vector<std::string> statuses;
    std::vector<std::string> names;
    int overallMax = -1, overall = -1, tableMax = -1, table = -1;
    std::vector<int> tableMaxes;
    std::vector<int> tablePositions;
    void setStatus(const std::string& t) override { statuses.push_back(t); }
    void setTableName(const std::string& t) override { names.push_back(t); }
    void setOverallRange(int m) override { overallMax = m; }
    void setOverall(int p) override { overall = p; }
    void setTableRange(int m) override {
        tableMax = m;
        tableMaxes.push_back(m);
    }
    void setTable(int p) override {
        table = p;
        tablePositions.push_back(p);
    }
    void pump() override {}
};

// A missing index file counts as zero tags.
std::size_t tagCount(const std::filesystem::path& cdx) {
    if (!std::filesystem::exists(cdx)) return 0;
    return tables::cdx::readCdx(cdx, false).tags.size();
}

class ReindexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
        // A separate engine writes the rows and is closed before db opens the tables, so none of
        // its handles is still open when the command runs.
        tables::Engine setup;
        const std::vector<tables::FieldDef> ini = {
            {"NomEmpresa", 'C', 60, 0}, {"DirTrabajo", 'C', 40, 0}, {"UrlActua", 'C', 100, 0}};
        ASSERT_TRUE(setup.create((f.prog() / "INICIA.DBF").string(), ini));
        // Two tariff tables and their rows; table 2 and one row deleted in the editor.
        ASSERT_TRUE(setup.open((f.work() / "Tablas.dbf").string(), "Tablas"));
        ASSERT_TRUE(setup.area("Tablas").addIndex("Tablas"));
        for (double n : {1.0, 2.0, 3.0}) {
            ASSERT_TRUE(setup.area("Tablas").appendBlank());
            ASSERT_TRUE(setup.area("Tablas").put("Numero", n));
        }
        // Record 2 holds number 2; once packed, Tablas has two records and seeking 002 fails.
        setup.area("Tablas").go(2);
        ASSERT_TRUE(setup.area("Tablas").deleteRecord());
        ASSERT_TRUE(setup.open((f.work() / "Con_Tab.dbf").string(), "Con_Tab"));
        ASSERT_TRUE(setup.area("Con_Tab").addIndex("Con_Tab"));
        for (double n : {1.0, 1.0, 2.0}) {
            ASSERT_TRUE(setup.area("Con_Tab").appendBlank());
            ASSERT_TRUE(setup.area("Con_Tab").put("Numero", n));
        }
        setup.area("Con_Tab").go(3);
        ASSERT_TRUE(setup.area("Con_Tab").deleteRecord());
        setup.closeAll();
        // The program has its tables open, as when the command runs.
        kit::RecordingPrompter quiet;
        datastore::NullMeterRunner meter;
        ASSERT_TRUE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), quiet, meter));
    }
    testing_rv::TempProgramFolder f;
    tables::Engine db;
    RecordingView view;
    kit::RecordingPrompter ui;
};

TEST_F(ReindexTest, PacksAndRebuildsEveryTableInOrder) {
    EXPECT_TRUE(datastore::HASREINDEXACION(db, f.work(), view, f.prog(), ui));
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(view.statuses, (std::vector<std::string>{"INDEXANDO", "Proceso efectuado"}));
    // One name per table in processing order; the final empty name clears the label when the work
    // is done.
    EXPECT_EQ(view.names, (std::vector<std::string>{"Tablas", "Con_Tab", "TCongres", "Con_TCon",
                                                    "TIndices", "F15CAgs", "Presup", ""}));
    EXPECT_EQ(view.overallMax, 7);
    // Seven tables give an overall range of 7, and the bar ends full.
    EXPECT_EQ(view.overall, 7);
    EXPECT_EQ(view.tableMaxes, (std::vector<int>{2, 1, 2, 3, 3, 3, 3}));
    // Each tag moves the table's bar; the bar goes back to 0 after each table.
    EXPECT_EQ(view.tablePositions,
              (std::vector<int>{1, 2, 0, 1, 0, 1, 2, 0, 1, 0, 1, 0, 1, 0, 1, 0}));

    // Only the start-up table is open again.
    EXPECT_EQ(db.aliases(), (std::vector<std::string>{"INICIA"}));

    EXPECT_EQ(tagCount(f.work() / "Tablas.cdx"), 2u);
    EXPECT_EQ(tagCount(f.work() / "TCongres.cdx"), 2u);
    EXPECT_EQ(tagCount(f.work() / "Con_TCon.cdx"), 1u);
    EXPECT_EQ(tagCount(f.prog() / "Presup.cdx"), 1u);

    tables::Engine check;
    ASSERT_TRUE(check.open((f.work() / "Tablas.dbf").string(), "Tablas"));
    EXPECT_EQ(check.area("Tablas").recCount(), 2u) << "the deleted record is gone";
    ASSERT_TRUE(check.area("Tablas").addIndex("Tablas"));
    EXPECT_TRUE(check.area("Tablas").seek("003"));
    EXPECT_FALSE(check.area("Tablas").seek("002"));
    ASSERT_TRUE(check.open((f.work() / "Con_Tab.dbf").string(), "Con_Tab"));
    EXPECT_EQ(check.area("Con_Tab").recCount(), 2u);
}

TEST_F(ReindexTest, TemporaryIndexFilesLeftByAStoppedWriterGo) {
    // Each leftover file carries an index file's name plus a suffix ending in .tmp, in either
    // folder and in either letter case; the rebuild must delete every one.
    const std::vector<std::filesystem::path> stale = {f.work() / "Tablas.cdx.0a1b2c3d0001.tmp",
                                                      f.work() / "TINDICES.CDX.99aa00ff0002.tmp",
                                                      f.prog() / "Presup.cdx.12345678abcd.tmp"};
    for (const auto& p : stale) testing_rv::writeFile(p, std::string(600, 'k'));
    kit::RecordingPrompter ui;
    ASSERT_TRUE(datastore::HASREINDEXACION(db, f.work(), view, f.prog(), ui));
    for (const auto& p : stale) EXPECT_FALSE(std::filesystem::exists(p)) << p;
}

TEST_F(ReindexTest, ATableHeldByAnotherProgramStopsTheRebuild) {
    // Another program holds the adjustment tables.
    tables::Engine other;
    // The other engine lives in this process and keeps TCongres open shared with its tag added;
    // the index bytes are saved to show later that the rebuild left them alone.
    ASSERT_TRUE(
        other.open((f.work() / "TCongres.dbf").string(), "TCongres", tables::OpenMode::Shared));
    ASSERT_TRUE(other.area("TCongres").addIndex("TCongres"));
    const std::string heldIndex = testing_rv::readFile(f.work() / "TCongres.cdx");

    EXPECT_FALSE(datastore::HASREINDEXACION(db, f.work(), view, f.prog(), ui));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "stop");
    EXPECT_EQ(ui.calls[0].text,
              "Hay archivos ocupados por otros usuarios. Por favor intente mas tarde");
    EXPECT_EQ(ui.calls[0].title, "¡ ATENCION !");
    EXPECT_EQ(view.statuses.back(), "ERROR EN EL PROCESO TCONGRES");
    EXPECT_EQ(view.names.back(), "TCongres");
    // Tablas and Con_Tab were finished before TCongres, so the overall bar stops at 2.
    EXPECT_EQ(view.overall, 2);
    EXPECT_EQ(db.aliases(), (std::vector<std::string>{"INICIA"}));

    // The two tables before it were rebuilt; the ones after it wait for the next rebuild;
    // the held table keeps the index file its user works with.
    EXPECT_EQ(tagCount(f.work() / "Tablas.cdx"), 2u);
    EXPECT_EQ(tagCount(f.work() / "Con_Tab.cdx"), 1u);
    EXPECT_EQ(testing_rv::readFile(f.work() / "TCongres.cdx"), heldIndex);
    EXPECT_FALSE(std::filesystem::exists(f.work() / "Con_TCon.cdx"));
    EXPECT_FALSE(std::filesystem::exists(f.work() / "Tindices.cdx"));
    EXPECT_TRUE(std::filesystem::exists(f.prog() / "F15CAgs.cdx")) << "program-folder indexes stay";

    // The opening that follows gives the tables without index files their tags
    // back; so does a rebuild once the other program lets go.
    other.closeAll();
    kit::RecordingPrompter quiet;
    datastore::NullMeterRunner meter;
    ASSERT_TRUE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), quiet, meter));
    // The order name is compared upper-cased, so the tag's letter case does not matter.
    EXPECT_EQ(format::UPPER(db.area("Con_TCon").orderName()), "NUMERO");
    RecordingView again;
    EXPECT_TRUE(datastore::HASREINDEXACION(db, f.work(), again, f.prog(), ui));
    EXPECT_EQ(tagCount(f.work() / "Con_TCon.cdx"), 1u);
    EXPECT_EQ(tagCount(f.work() / "Tindices.cdx"), 1u);
}

TEST_F(ReindexTest, FailureNamesEachTableAsListed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Tablas", "ERROR EN EL PROCESO TABLAS"},     {"Con_Tab", "ERROR EN EL PROCESO CON_TAB"},
        {"Con_TCon", "ERROR EN EL PROCESO CON_TCON"}, {"TIndices", "ERROR EN EL PROCESO TINDICES"},
        {"F15CAgs", "ERROR EN EL PROCESO F15CAgs"},   {"Presup", "ERROR EN EL PROCESO PRESUP"}};
    // db lets go of its tables, so the exclusive open below is the only holder of each table.
    db.closeAll();
    for (const auto& [alias, text] : cases) {
        SCOPED_TRACE(alias);
        const auto& t = datastore::CATALOGUEENTRY(alias);
        tables::Engine other;
        ASSERT_TRUE(other.open(datastore::TABLEPATH(t, f.work(), f.prog()).string(), alias,
                               tables::OpenMode::Exclusive));
        RecordingView v;
        kit::RecordingPrompter p;
        EXPECT_FALSE(datastore::HASREINDEXACION(db, f.work(), v, f.prog(), p));
        // The status shows the alias upper-cased, except F15CAgs, which keeps its case.
        EXPECT_EQ(v.statuses.back(), text);
        ASSERT_EQ(p.calls.size(), 1u);
        EXPECT_EQ(p.calls[0].text,
                  "Hay archivos ocupados por otros usuarios. Por favor intente mas tarde");
    }
}

// A child process holds a table open until the parent lets it go.
class HolderProcess {
public:
    // Two pipes link parent and child: the child reports through ready whether its open succeeded,
    // then blocks reading release until the parent closes the other end. If either pipe cannot be
    // made, no child is forked and holding() stays false.
    HolderProcess(const std::filesystem::path& table, tables::OpenMode mode) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        mPid = ::fork();
        if (mPid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            char c = 0;
            {
                // The engine lives in an inner block so its table is closed before _exit, which
                // runs no destructors or exit handlers and keeps the child out of the test
                // framework's teardown.
                tables::Engine e;
                c = e.open(table.string(), "held", mode) ? 'y' : 'n';
                if (::write(ready[1], &c, 1) != 1) ::_exit(2);
                // read returns 0 only once the parent's write end is closed, by release() or by
                // the parent ending.
                while (::read(release[0], &c, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // The parent keeps only the write end of release; closing its unused ends lets the child
        // see end of file.
        mRelease = release[1];
        char c = 0;
        // A child that failed to open, or died before writing, gives 'n' or end of file, so
        // holding stays false.
        mHolding = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~HolderProcess() { release(); }
    bool holding() const { return mHolding; }
    // A second call does nothing, since both handles are reset to -1; closing release ends the
    // child's wait, and waitpid returns once the child has exited and let go of the table.
    void release() {
        if (mRelease >= 0) ::close(mRelease);
        mRelease = -1;
        if (mPid > 0) ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
    int mRelease = -1;
    bool mHolding = false;
};

TEST_F(ReindexTest, ATableHeldByAnotherProcessStopsTheRebuild) {
    // A forked child would share the open files (and their locks) of this process.
    db.closeAll();
    HolderProcess other(f.work() / "TCongres.dbf", tables::OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(datastore::HASREINDEXACION(db, f.work(), view, f.prog(), ui));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text,
              "Hay archivos ocupados por otros usuarios. Por favor intente mas tarde");
    EXPECT_EQ(view.statuses.back(), "ERROR EN EL PROCESO TCONGRES");
    EXPECT_EQ(tagCount(f.work() / "Tablas.cdx"), 2u);
    EXPECT_EQ(tagCount(f.work() / "Con_Tab.cdx"), 1u);
    EXPECT_EQ(db.aliases(), (std::vector<std::string>{"INICIA"}));
    // The child closes its table and exits here, so the second rebuild can succeed.
    other.release();
    RecordingView again;
    EXPECT_TRUE(datastore::HASREINDEXACION(db, f.work(), again, f.prog(), ui));
}

} // namespace
