// The rows of the two work tables: what a count field and the equal-shares box do to them.
#include "fixture.h"

#include "acquisition/rows.h"

using namespace acquisition;
using namespace acquisition::testing;

namespace {

// A row as rowsOf reads it: the name without trailing blanks, and the share as a double.
struct Row {
    std::string Nombre;
    double AProp;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Row& r) {
    return o << "{" << r.Nombre << ", " << r.AProp << "}";
}

std::vector<Row> rowsOf(tables::WorkArea& a) {
    std::vector<Row> out;
    a.goTop();
    while (!a.eof()) {
        // On an all-blank name, find_last_not_of gives npos, and npos + 1 wraps to 0, so the name
        // becomes empty.
        out.push_back({a.getC("Nombre").substr(0, a.getC("Nombre").find_last_not_of(' ') + 1),
                       a.getN("AProp").value()});
        a.skip(1);
    }
    // Returns the table to its first row, as the routines under test leave it.
    a.goTop();
    return out;
}

// startRows drops every existing row. It leaves one blank acquirer at 100 and one blank seller at
// 0.
TEST(AcquisitionRows, ANewCalculationHasOneSellerAndOneAcquirerAtAHundred) {
    AcqTables t;
    t.acquirers({{50, "VIEJO"}, {50, "OTRO"}});
    t.sellers({{0, "VIEJO"}});
    ASSERT_TRUE(startRows(t.db));
    EXPECT_EQ(rowsOf(t.adq()), (std::vector<Row>{{"", 100}}));
    EXPECT_EQ(rowsOf(t.ven()), (std::vector<Row>{{"", 0}}));
}

TEST(AcquisitionRows, ACountChangeKeepsTheRowsThatStay) {
    struct Case {
        const char* name;
        double count;
        bool equal;
        std::vector<Row> expected;
    };
    // Growing appends blank rows at 0, and shrinking drops rows from the end. With the box ticked,
    // each remaining row gets 100 divided by the count. A count of zero or below empties the
    // table.
    const std::vector<Case> cases = {
        {"grow unticked", 3, false, {{"UNO", 60}, {"DOS", 40}, {"", 0}}},
        {"grow ticked", 3, true, {{"UNO", 33.3333}, {"DOS", 33.3333}, {"", 33.3333}}},
        {"shrink", 1, false, {{"UNO", 60}}},
        {"shrink ticked", 1, true, {{"UNO", 100}}},
        // The same count changes nothing, ticked or not: shares typed after the box
        // was ticked stay.
        {"same count", 2, true, {{"UNO", 60}, {"DOS", 40}}},
        {"zero", 0, true, {}},
        {"negative", -4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcqTables t;
        t.acquirers({{60, "UNO"}, {40, "DOS"}});
        // The count arrives as a Number three wide without decimals, the shape of the count field.
        ASSERT_TRUE(VADQA(t.db, Number(c.count, 3, 0), c.equal));
        EXPECT_EQ(rowsOf(t.adq()), c.expected);
        EXPECT_EQ(rowCount(t.adq()), c.expected.size());
    }
}

TEST(AcquisitionRows, TheSellerCountKeepsTheSellersThatStay) {
    AcqTables t;
    t.sellers({{0, "UNO"}, {0, "DOS"}, {0, "TRES"}});
    // Seller rows keep a share of 0. Shrinking drops the last seller, and growing appends blank
    // ones.
    ASSERT_TRUE(VVENA(t.db, Number(2)));
    EXPECT_EQ(rowsOf(t.ven()), (std::vector<Row>{{"UNO", 0}, {"DOS", 0}}));
    ASSERT_TRUE(VVENA(t.db, Number(4)));
    EXPECT_EQ(rowsOf(t.ven()), (std::vector<Row>{{"UNO", 0}, {"DOS", 0}, {"", 0}, {"", 0}}));
    // After a count change, the seller table is left on record 1.
    EXPECT_EQ(t.ven().recno(), 1u);
}

TEST(AcquisitionRows, EqualSharesAreAHundredOverTheRowsOrZero) {
    // Each share is 100 / n kept to four decimals: 100 / 3 = 33.3333 and 100 / 7 = 14.2857.
    const std::pair<int, double> cases[] = {{1, 100}, {2, 50}, {3, 33.3333}, {7, 14.2857}};
    for (const auto& [n, share] : cases) {
        SCOPED_TRACE(n);
        AcqTables t;
        std::vector<Person> people;
        // Starting every share at 12.5 shows that each old share is replaced.
        for (int i = 0; i < n; ++i) people.push_back({12.5, "X"});
        t.acquirers(people);
        ASSERT_TRUE(CALCULAPORCIGUALESA(t.db, true));
        for (const Row& r : rowsOf(t.adq())) EXPECT_DOUBLE_EQ(r.AProp, share);
        // Unticking the box sets every share to 0.
        ASSERT_TRUE(CALCULAPORCIGUALESA(t.db, false));
        for (const Row& r : rowsOf(t.adq())) EXPECT_DOUBLE_EQ(r.AProp, 0);
    }
    // With no rows, ticking the box still succeeds.
    AcqTables empty;
    empty.acquirers({});
    EXPECT_TRUE(CALCULAPORCIGUALESA(empty.db, true));
}

// Each routine reports failure when the table it needs is closed.
TEST(AcquisitionRows, WithoutTheTablesTheRoutinesFail) {
    AcqTables t;
    t.db.close("AuxAdqA");
    t.db.close("AuxVenA");
    EXPECT_FALSE(VADQA(t.db, Number(2), false));
    EXPECT_FALSE(VVENA(t.db, Number(2)));
    EXPECT_FALSE(CALCULAPORCIGUALESA(t.db, true));
    EXPECT_FALSE(startRows(t.db));
}

} // namespace
