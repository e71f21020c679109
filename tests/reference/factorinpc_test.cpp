// The INPC factor of the cost basis, on the published INPC of 2011 and 2012.
#include "reference/factors.h"

#include "reftables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using format::Date;
using format::Number;
using reftest::D;
using reftest::RefTables;

namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

struct Case {
    const char* what;
    std::function<void(RefTables&)> tweak; // changes to the published figures
    Date acquisition, sale;
    double factor;
    double older, newer; // -1: the destination is not assigned
    Calls calls;
};

// Every factor below is the newer index over the older one, rounded half up to 4
// decimals, and at least 1.
const Case kCases[] = {
    // Sale October 2012: the month before, September 2012 (105.743), over March 2011
    // (100.797): 1.04906892... -> 1.0491.
    {"month before the sale over the acquisition month",
     nullptr,
     D(2011, 3, 15),
     D(2012, 10, 20),
     1.0491,
     100.797,
     105.743,
     {}},
    // Sale 15 January 2012: December 2011 (103.551) / 100.797 = 1.02732224 -> 1.0273.
    {"January sale: December of the previous year",
     nullptr,
     D(2011, 3, 15),
     D(2012, 1, 15),
     1.0273,
     100.797,
     103.551,
     {}},
    // December 2011 unpublished: November 2011 (102.707) / 100.797 = 1.01894898 -> 1.0189.
    {"January sale, December 0: November",
     [](RefTables& t) { t.setYearField(2011, "Diciembre", 0); },
     D(2011, 3, 15),
     D(2012, 1, 15),
     1.0189,
     100.797,
     102.707,
     {}},
    // Sale 10 February 2012: January 2012 (104.284) / 100.797 = 1.03459428 -> 1.0346.
    {"February sale: January",
     nullptr,
     D(2011, 3, 15),
     D(2012, 2, 10),
     1.0346,
     100.797,
     104.284,
     {}},
    // January 2012 unpublished: December 2011, 1.0273 as above.
    {"February sale, January 0: December of the previous year",
     [](RefTables& t) { t.setYearField(2012, "Enero", 0); },
     D(2011, 3, 15),
     D(2012, 2, 10),
     1.0273,
     100.797,
     103.551,
     {}},
    // Sale in April 2012: March 2012 (104.556) / 100.797 = 1.03729278 -> 1.0373.
    {"April sale: March", nullptr, D(2011, 3, 15), D(2012, 4, 20), 1.0373, 100.797, 104.556, {}},
    // March unpublished: February 2012 (104.496) / 100.797 = 1.03669752 -> 1.0367.
    {"April sale, March 0: February of the same year",
     [](RefTables& t) { t.setYearField(2012, "Marzo", 0); },
     D(2011, 3, 15),
     D(2012, 4, 20),
     1.0367,
     100.797,
     104.496,
     {}},
    // Acquisition February 2011 (100.604), sale April 2012 (March 2012, 104.556):
    // 1.03928273 -> 1.0393 (rounded, where the update factor of a late payment cuts it).
    {"rounded, not cut", nullptr, D(2011, 2, 1), D(2012, 4, 10), 1.0393, 100.604, 104.556, {}},
    // Sale June 2011: May 2011 (100.046) below March 2011 (100.797): 0.99254 -> 1.
    {"a newer index below the older gives 1",
     nullptr,
     D(2011, 3, 10),
     D(2011, 6, 10),
     1,
     100.797,
     100.046,
     {}},
    {"an older index of 0 gives 1 and hands the 0 back",
     [](RefTables& t) { t.setYearField(2011, "Julio", 0); },
     D(2011, 7, 15),
     D(2011, 10, 10),
     1,
     0,
     100.927,
     {}},
    {"a newer index of 0 gives 1 and hands the 0 back",
     [](RefTables& t) {
         t.setYearField(2012, "Abril", 0);
         t.setYearField(2012, "Marzo", 0);
     },
     D(2011, 3, 15),
     D(2012, 5, 10),
     1,
     100.797,
     0,
     {}},
    {"an empty acquisition date", nullptr, Date(), D(2012, 5, 10), 1, -1, -1, {}},
    {"an empty sale date", nullptr, D(2011, 3, 15), Date(), 1, -1, -1, {}},
    {"January sale without the previous year's record",
     nullptr,
     D(2011, 3, 15),
     D(2011, 1, 15),
     1,
     -1,
     -1,
     {{"info", "No existe indice"}, {"info", "2010"}}},
    {"acquisition year without record",
     nullptr,
     D(2009, 3, 15),
     D(2012, 5, 10),
     1,
     -1,
     -1,
     {{"info", "No existe indice"}, {"info", "2009"}}},
    {"sale year without record",
     nullptr,
     D(2011, 3, 15),
     D(2013, 5, 10),
     1,
     -1,
     -1,
     {{"info", "No existe indice"}, {"info", "2013"}}},
};

TEST(FactorInpc, PublishedIndexes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RefTables t;
        t.addYear(2011, reftest::INPC2011);
        t.addYear(2012, reftest::INPC2012);
        if (c.tweak) c.tweak(t);
        Number older(-1), newer(-1);
        Number f = reference::FACTORINPC(t.env, c.acquisition, c.sale, older, newer);
        EXPECT_DOUBLE_EQ(f.value(), c.factor);
        EXPECT_DOUBLE_EQ(older.value(), c.older);
        EXPECT_DOUBLE_EQ(newer.value(), c.newer);
        EXPECT_EQ(t.takeCalls(), c.calls);
        if (c.factor > 1) {
            EXPECT_EQ(f.decs(), 4);
        }
    }
}

TEST(FactorInpc, FebruarySaleReachesForThePreviousYear) {
    // Only 2012 is stored and January 2012 is unpublished: the fall-back needs 2011.
    RefTables t;
    reftest::Months m = reftest::INPC2012;
    m[0] = 0;
    t.addYear(2012, m);
    Number older(-1), newer(-1);
    EXPECT_EQ(reference::FACTORINPC(t.env, D(2012, 3, 1), D(2012, 2, 10), older, newer).value(), 1);
    EXPECT_EQ(t.takeCalls(), (Calls{{"info", "No existe indice"}, {"info", "2011"}}));
    EXPECT_EQ(older.value(), -1);
}

} // namespace
