/*
 * Tests three datastore helpers: splitting memo text into lines, limiting a table's index to the
 * rows of one number and lifting that limit, and moving the order mark between browse columns when
 * a header is clicked. The scope and header tests first create the program's tables in a temporary
 * folder with CREAARCHIVOS and open them through a tables::Engine.
 */
#include "datastore/browseheader.h"
#include "datastore/catalogue.h"
#include "datastore/lines.h"
#include "datastore/scope.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace {

using datastore::CONVIERTEMEMOENARRAY;
using V = std::vector<std::string>;

// An empty line, and an empty text, come back as the quoted blank rather than an empty string, and
// a final line end adds one such line; a CR with no LF after it is not a line end.
TEST(LineSplitter, CrLfLfAndMixedTexts) {
    struct Case {
        const char* name;
        std::string text;
        V lines;
    } cases[] = {
        {"CR LF ends, last line empty", "a\r\nb\r\n", {"a", "b", "' '"}},
        {"LF ends", "2012/02\n2012/03\n2.01", {"2012/02", "2012/03", "2.01"}},
        {"empty text", "", {"' '"}},
        {"no line feed", "solo una linea", {"solo una linea"}},
        {"empty lines in between", "a\n\nb\n", {"a", "' '", "b", "' '"}},
        // A CR anywhere makes every end two characters: the LF-only line loses its last one.
        {"mixed", "uno\r\ndos\ntres\r\n", {"uno", "do", "tres", "' '"}},
        {"CR LF without an end", "x\r\ny", {"x", "y"}},
        {"bare CR only", "a\rb", {"a\rb"}},
        {"an LF alone in a CR text", "\r\n\n", {"' '", "' '", "' '"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CONVIERTEMEMOENARRAY(c.text), c.lines);
    }
}

// Fills Con_Tab, opened exclusively and ordered by its Con_Tab tag, with five rows whose numbers
// are out of order, so the three 7s sit together only in the index.
class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
        ASSERT_TRUE(
            db.open((f.work() / "Con_Tab.dbf").string(), "Con_Tab", tables::OpenMode::Exclusive));
        auto& a = db.area("Con_Tab");
        ASSERT_TRUE(a.addIndex("Con_Tab"));
        // Rows of tables 1, 7 (three rows) and 12.
        for (double n : {7.0, 1.0, 7.0, 12.0, 7.0}) {
            ASSERT_TRUE(a.appendBlank());
            ASSERT_TRUE(a.put("Numero", n));
        }
    }
    testing_rv::TempProgramFolder f;
    tables::Engine db;
};

TEST_F(ScopeTest, LimitsToOneTableAndLiftsTheLimit) {
    auto& a = db.area("Con_Tab");
    // The bounds are three-digit texts like the index keys; on success the pointer is left on the
    // first row in the scope, and keyCount counts only scoped rows.
    EXPECT_TRUE(datastore::FILTRAARCHIVO(db, "Con_Tab", "007", "007"));
    EXPECT_EQ(a.getN("Numero").value(), 7);
    EXPECT_EQ(a.keyCount(), 3u);
    int seen = 0;
    a.scan([&] {
        EXPECT_EQ(a.getN("Numero").value(), 7);
        ++seen;
    });
    EXPECT_EQ(seen, 3);

    EXPECT_TRUE(datastore::QUITAFILTROARCHIVO(db, "Con_Tab"));
    EXPECT_EQ(a.keyCount(), 5u);
    EXPECT_EQ(a.getN("Numero").value(), 1);
}

TEST_F(ScopeTest, AnEmptyScopeStaysAndLeavesTheTableAtEndOfFile) {
    auto& a = db.area("Con_Tab");
    // No row has number 3, so the call returns false, yet the scope stays in force until it is
    // lifted.
    EXPECT_FALSE(datastore::FILTRAARCHIVO(db, "Con_Tab", "003", "003"));
    EXPECT_TRUE(a.eof());
    a.goTop();
    EXPECT_TRUE(a.eof()) << "the scope is still in force";
    EXPECT_EQ(a.keyCount(), 0u);
    EXPECT_TRUE(datastore::QUITAFILTROARCHIVO(db, "Con_Tab"));
    EXPECT_EQ(a.keyCount(), 5u);
    EXPECT_FALSE(a.eof());
}

class FakeBrowse : public datastore::HeaderBrowse {
public:
    // at() throws for a column outside the list, so a wrong column number fails the test instead
    // of touching another column.
    std::vector<int> bitmaps; // column c at c - 1
    int refreshes = 0;
    int columnCount() const override { return static_cast<int>(bitmaps.size()); }
    int headerBitmap(int c) const override { return bitmaps.at(static_cast<std::size_t>(c - 1)); }
    void setHeaderBitmap(int c, int b) override { bitmaps.at(static_cast<std::size_t>(c - 1)) = b; }
    void refresh() override { ++refreshes; }
};

TEST(HeaderHelper, MarksTheClickedColumnAndSetsTheOrder) {
    testing_rv::TempProgramFolder f;
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    ASSERT_TRUE(db.open((f.work() / "Tablas.dbf").string(), "Tablas", tables::OpenMode::Shared));
    ASSERT_TRUE(db.area("Tablas").addIndex("Tablas"));
    ASSERT_EQ(db.area("Tablas").order(), 1);

    FakeBrowse b;
    b.bitmaps = {2, 0, 1, 0}; // columns 1 and 3 choose an order; 2 and 4 show no mark
    // With 2 and 1, column 1 goes from 2 to 1 and column 3, marked before, from 1 to 2; the table
    // takes order 2, columns holding 0 are left alone, and the browse is redrawn once.
    datastore::CHECA_INDICESTXB(2, 1, b, db, "Tablas");
    EXPECT_EQ(b.bitmaps, (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ(db.area("Tablas").order(), 2);
    EXPECT_EQ(b.refreshes, 1);

    datastore::CHECA_INDICESTXB(1, 3, b, db, "Tablas");
    EXPECT_EQ(b.bitmaps, (std::vector<int>{2, 0, 1, 0}));
    EXPECT_EQ(db.area("Tablas").order(), 1);
}

} // namespace
