// The INPC factor right after the start-up rebuilt a damaged index of TIndices: the
// figures are those of the published indexes, never the 1 of a missing index.
#include "datastore/catalogue.h"
#include "reference/factors.h"
#include "reftables.h"
#include "support/tables.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using format::Number;
using rvtest::D;

// Writes in binary and truncates, so an empty string leaves a zero-length file.
void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The working folder of a first start, with 2011 and 2012 in TIndices.
struct Start {
    // Program folder with the working tables in its "datos" subfolder.
    rvtest::TempFolder prog{"rv_inpc_repaired_"};
    std::filesystem::path work = prog.path() / "datos";
    tables::Engine db;
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;

    // Creates the working tables with CREAARCHIVOS, appends 2011 and 2012 with all twelve months,
    // and commits. It then closes every table, so open() performs a real start-up.
    Start() {
        std::filesystem::create_directories(work);
        // The shipped report table.
        db.create((prog.path() / "Report.dbf").string(), {{"MODE", 'C', 10, 0}});
        EXPECT_TRUE(datastore::CREAARCHIVOS(db, work, prog.path()));
        EXPECT_TRUE(db.open((work / "Tindices.dbf").string(), "TIndices"));
        tables::WorkArea& a = db.area("TIndices");
        for (auto [year, months] :
             {std::pair{2011, reftest::INPC2011}, std::pair{2012, reftest::INPC2012}}) {
            EXPECT_TRUE(a.appendBlank());
            EXPECT_TRUE(a.put("Anio", static_cast<double>(year)));
            for (int m = 0; m < 12; ++m) EXPECT_TRUE(a.put(rvtest::kMonths[m], months[m]));
        }
        EXPECT_TRUE(a.commit());
        db.closeAll();
    }
    // Runs the start-up open, recording its prompts in ui.
    bool open() { return datastore::ABREARCHIVOS(db, work, prog.path(), ui, meter); }
};

TEST(FactorInpcRepaired, FiguresAfterTheIndexIsRebuilt) {
    // Four kinds of damage to the TIndices index: a zero-length file, filler bytes, no file, and a
    // folder in its place.
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>>
        damages = {
            {"empty", [](const auto& cdx) { writeFile(cdx, ""); }},
            {"garbage", [](const auto& cdx) { writeFile(cdx, std::string(2048, '\x5a')); }},
            {"missing", [](const auto& cdx) { std::filesystem::remove(cdx); }},
            {"folder",
             [](const auto& cdx) {
                 std::filesystem::remove(cdx);
                 std::filesystem::create_directory(cdx);
             }},
        };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        // A fresh Start for each case keeps one damage from carrying into the next.
        Start s;
        // Only the index is damaged; the table's records stay intact.
        damage(s.work / "Tindices.cdx");
        ASSERT_TRUE(s.open());
        reference::Env env{s.db, s.ui};
        Number older(-1), newer(-1);
        // September 2012 (105.743) over March 2011 (100.797): 1.04906892 -> 1.0491.
        EXPECT_DOUBLE_EQ(
            reference::FACTORINPC(env, D(2011, 3, 15), D(2012, 10, 20), older, newer).value(),
            1.0491);
        EXPECT_DOUBLE_EQ(older.value(), 100.797);
        EXPECT_DOUBLE_EQ(newer.value(), 105.743);
        // December 2011 (103.551) / 100.797 = 1.02732224 -> 1.0273.
        EXPECT_DOUBLE_EQ(
            reference::FACTORINPC(env, D(2011, 3, 15), D(2012, 1, 15), older, newer).value(),
            1.0273);
        // The rebuild must happen silently. On failure the first prompt's text is streamed to show
        // what was asked.
        EXPECT_TRUE(s.ui.calls.empty()) << s.ui.calls[0].text;
    }
}

} // namespace
