// Inflation update factor, updated amount and surcharges, on the published INPC of 2011
// and 2012 and the 1.13 % monthly surcharge rate of those years.
#include "reference/inflation.h"

#include "reftables.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using format::Date;
using format::Number;
using reftest::D;
using reftest::RefTables;

namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

// Adds the 2011 and 2012 records with the INPC2011 and INPC2012 indexes and the RATES113 rates.
// Each record is committed and unlocked by addYear, so FACT and INTERES can lock it later. Most
// cases start from these two years and then zero single fields to force a fall-back.
void published(RefTables& t) {
    t.addYear(2011, reftest::INPC2011, reftest::RATES113);
    t.addYear(2012, reftest::INPC2012, reftest::RATES113);
}

// ---- Update factor ----

struct FactCase {
    const char* what;
    // Runs after published() when it is not null. It zeroes index fields in place to stand for
    // months that are not yet published.
    std::function<void(RefTables&)> tweak;
    const char* mode;
    Date start, end;
    double factor;
    // WVAR1 and WVAR2 are expected to hold these texts. The test seeds them with "old1" and
    // "old2", so those values mean FACT never wrote that variable.
    const char* var1;
    const char* var2;
    // The UI calls FACT is expected to make, as (kind, text) pairs in order. They are compared
    // with what takeCalls drains.
    Calls calls;
};

// Each factor: newer / older as a 9-decimal text, cut after the fourth decimal, at least 1.
const FactCase kFactCases[] = {
    // Due 15/01/2012: older December 2011 (103.551). Paid 10/03/2012: newer February 2012
    // (104.496). 104.496 / 103.551 = 1.009125938 -> 1.0091.
    {"late payment: month before the due month over month before the payment",
     nullptr,
     "ACTUAL",
     D(2012, 1, 15),
     D(2012, 3, 10),
     1.0091,
     "INPC Diciembre  2011    103.551000000000",
     "INPC Febrero    2012    104.496000000000",
     {}},
    // February 2012 unpublished: January 2012 (104.284) / 103.551 = 1.007078638 -> 1.0070
    // (rounding would give 1.0071).
    {"late payment, the month before unpublished: one month further back",
     [](RefTables& t) { t.setYearField(2012, "Febrero", 0); },
     "ACTUAL",
     D(2012, 1, 15),
     D(2012, 3, 10),
     1.0070,
     "INPC Diciembre  2011    103.551000000000",
     "INPC Enero      2012    104.284000000000",
     {}},
    // Due 15/03/2011: older February 2011 (100.604); paid in February 2012 with January
    // unpublished: December 2011 (103.551). 1.029293070 -> 1.0292.
    {"payment in February, January 0: December of the previous year",
     [](RefTables& t) { t.setYearField(2012, "Enero", 0); },
     "ACTUAL",
     D(2011, 3, 15),
     D(2012, 2, 20),
     1.0292,
     "INPC Febrero    2011    100.604000000000",
     "INPC Diciembre  2011    103.551000000000",
     {}},
    // Paid in January 2012: December 2011. 1.0292 as above.
    {"payment in January: December of the previous year",
     nullptr,
     "ACTUAL",
     D(2011, 3, 15),
     D(2012, 1, 20),
     1.0292,
     "INPC Febrero    2011    100.604000000000",
     "INPC Diciembre  2011    103.551000000000",
     {}},
    // December 2011 unpublished: November 2011 (102.707) / 100.604 = 1.020903741 -> 1.0209.
    {"payment in January, December 0: November",
     [](RefTables& t) { t.setYearField(2011, "Diciembre", 0); },
     "ACTUAL",
     D(2011, 3, 15),
     D(2012, 1, 20),
     1.0209,
     "INPC Febrero    2011    100.604000000000",
     "INPC Noviembre  2011    102.707000000000",
     {}},
    // Appraisal of 20/06/2011 referred to 15/09/2012: September 2012 (105.743) over May 2011
    // (100.046) = 1.056943806 -> 1.0569.
    {"appraisal: the reference month itself",
     nullptr,
     "AVALUO",
     D(2011, 6, 20),
     D(2012, 9, 15),
     1.0569,
     "INPC Mayo       2011    100.046000000000",
     "INPC Septiembre 2012    105.743000000000",
     {}},
    // September 2012 unpublished: August 2012 (105.279) / 100.046 = 1.052305939 -> 1.0523.
    {"appraisal, reference month 0: the month before",
     [](RefTables& t) { t.setYearField(2012, "Septiembre", 0); },
     "AVALUO",
     D(2011, 6, 20),
     D(2012, 9, 15),
     1.0523,
     "INPC Mayo       2011    100.046000000000",
     "INPC Agosto     2012    105.279000000000",
     {}},
    // Referred to January 2012: January 2012 (104.284) / 100.046 = 1.042360514 -> 1.0423.
    {"appraisal referred to January",
     nullptr,
     "AVALUO",
     D(2011, 6, 20),
     D(2012, 1, 15),
     1.0423,
     "INPC Mayo       2011    100.046000000000",
     "INPC Enero      2012    104.284000000000",
     {}},
    // January 2012 unpublished: December 2011 (103.551) / 100.046 = 1.035033884 -> 1.0350.
    {"appraisal referred to January, January 0: December of the previous year",
     [](RefTables& t) { t.setYearField(2012, "Enero", 0); },
     "AVALUO",
     D(2011, 6, 20),
     D(2012, 1, 15),
     1.0350,
     "INPC Mayo       2011    100.046000000000",
     "INPC Diciembre  2011    103.551000000000",
     {}},
    // Due 15/04/2011 (March 2011, 100.797), paid 10/06/2011 (May 2011, 100.046): below 1.
    {"a newer index below the older: 1 and no message",
     nullptr,
     "ACTUAL",
     D(2011, 4, 15),
     D(2011, 6, 10),
     1,
     "INPC Marzo      2011    100.797000000000",
     "INPC Mayo       2011    100.046000000000",
     {}},
    {"an older index of 0: the warning and 1",
     [](RefTables& t) { t.setYearField(2011, "Febrero", 0); },
     "ACTUAL",
     D(2011, 3, 15),
     D(2012, 3, 10),
     1,
     "INPC Febrero    2011      0.000000000000",
     "INPC Febrero    2012      0.000000000000",
     {{"alert", "Falta algun INPC"}}},
    {"a newer index of 0: the warning and 1",
     [](RefTables& t) {
         // February alone would fall back to January 2012. Zeroing January too makes the fall-back
         // read 0, which brings the alert. WVAR2 then records the January reading of 0.
         t.setYearField(2012, "Febrero", 0);
         t.setYearField(2012, "Enero", 0);
     },
     "ACTUAL",
     D(2011, 3, 15),
     D(2012, 3, 10),
     1,
     "INPC Febrero    2011    100.604000000000",
     "INPC Enero      2012      0.000000000000",
     {{"alert", "Falta algun INPC"}}},
    {"the older year has no record",
     nullptr,
     "ACTUAL",
     D(2010, 5, 15),
     D(2012, 3, 10),
     0,
     "old1",
     "old2",
     {{"info", "NO EXISTE LA TABLA DE INPC"}}},
    {"a January due date needs the previous year",
     nullptr,
     "ACTUAL",
     D(2011, 1, 15),
     D(2012, 3, 10),
     0,
     "old1",
     "old2",
     {{"info", "NO EXISTE LA TABLA DE INPC"}}},
    {"the newer year has no record",
     nullptr,
     "ACTUAL",
     D(2011, 3, 15),
     D(2013, 3, 10),
     0,
     "INPC Febrero    2011    100.604000000000",
     "old2",
     {{"info", "NO EXISTE LA TABLA DE INPC"}}},
    {"a January payment needs the previous year",
     nullptr,
     "ACTUAL",
     D(2011, 3, 15),
     D(2011, 1, 10),
     0,
     "INPC Febrero    2011    100.604000000000",
     "old2",
     {{"info", "NO EXISTE LA TABLA DE INPC"}}},
    {"an empty date",
     nullptr,
     "ACTUAL",
     Date(),
     D(2012, 3, 10),
     0,
     "old1",
     "old2",
     {{"info", "NO EXISTE LA TABLA DE INPC"}}},
    {"an empty payment date",
     nullptr,
     "ACTUAL",
     D(2012, 3, 10),
     Date(),
     0,
     "old1",
     "old2",
     {{"info", "NO EXISTE LA TABLA DE INPC"}}},
};

TEST(Fact, PublishedIndexes) {
    // Each case gets a fresh RefTables, so a tweak never leaks into the next case.
    for (const FactCase& c : kFactCases) {
        SCOPED_TRACE(c.what);
        RefTables t;
        published(t);
        if (c.tweak) c.tweak(t);
        // WNFACT starts at 0 and the texts start as sentinels, so the checks below show which
        // variables FACT overwrote.
        reference::UpdateVars v{Number(0), "old1", "old2"};
        Number f = reference::FACT(t.env, c.mode, c.start, c.end, v);
        EXPECT_DOUBLE_EQ(f.value(), c.factor);
        EXPECT_EQ(v.WVAR1, c.var1);
        EXPECT_EQ(v.WVAR2, c.var2);
        EXPECT_EQ(t.takeCalls(), c.calls);
        // FACT locks the TIndices records it reads. This holds that every path, including the
        // failing ones, leaves no record locked.
        EXPECT_FALSE(t.anyIndexLock()) << "every lock is released";
    }
}

TEST(Fact, AppraisalReferredToAJanuaryWithoutThePreviousYear) {
    // AVALUO to 10/01/2012 with January 2012 unpublished and no 2011 record: the
    // fall-back record is missing.
    RefTables t;
    // A copy of the 2012 indexes with January (index 0) zeroed. No 2011 record is added, so the
    // December fall-back has nowhere to go.
    reftest::Months m = reftest::INPC2012;
    m[0] = 0;
    t.addYear(2012, m);
    reference::UpdateVars v{Number(0), "old1", "old2"};
    EXPECT_EQ(reference::FACT(t.env, "AVALUO", D(2012, 5, 1), D(2012, 1, 10), v).value(), 0);
    // April 2012 is the month before the May due date. It was read and written before the newer
    // lookup failed, while WVAR2 keeps its sentinel.
    EXPECT_EQ(v.WVAR1, "INPC Abril      2012    104.228000000000");
    EXPECT_EQ(v.WVAR2, "old2");
    EXPECT_EQ(t.takeCalls(), (Calls{{"info", "NO EXISTE LA TABLA DE INPC"}}));
    EXPECT_FALSE(t.anyIndexLock());
}

TEST(Fact, TheFourDecimalsAreCutFromTheNineDecimalText) {
    struct Case {
        const char* what;
        double older, newer, factor;
    } cases[] = {
        // 127.8443541 / 103.5512345 = 1.23459999987; its 9-decimal text reads 1.234600000.
        {"carried by the 9-decimal text", 103.5512345, 127.8443541, 1.2346},
        // 104.496 / 14 = 7.4639999999999995 in binary; the text reads 7.464000000.
        {"a binary quotient just below the decimal", 14, 104.496, 7.4640},
        // 104.556 / 100.604 = 1.039282732: cut, not rounded.
        {"cut, not rounded", 100.604, 104.556, 1.0392},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefTables t;
        // Value-initialised, so every month other than the two set below is 0.
        reftest::Months m{};
        // For ACTUAL, a due date of 15/02/2030 takes the month before it, January. A payment of
        // 10/04/2030 takes the month before it, March. That is why the two figures go to indexes 0
        // and 2.
        m[0] = c.older; // January: older index of a due date in February
        m[2] = c.newer; // March: newer index of a payment in April
        t.addYear(2030, m);
        reference::UpdateVars v;
        Number f = reference::FACT(t.env, "ACTUAL", D(2030, 2, 15), D(2030, 4, 10), v);
        EXPECT_DOUBLE_EQ(f.value(), c.factor);
        // The factor comes back as a Number carrying four decimals, not just a value close to four
        // decimals.
        EXPECT_EQ(f.decs(), 4);
    }
}

// ---- Updated amount ----

TEST(CalculaActualizacion, AmountTimesTheFactorRoundedToCents) {
    {
        SCOPED_TRACE("1,000.00 with a factor of 1.0453");
        RefTables t;
        reftest::Months m{};
        m[0] = 100;    // January 2030
        m[2] = 104.53; // March 2030: 104.53 / 100 = 1.0453
        t.addYear(2030, m);
        reference::UpdateVars v;
        // The factor is stored in v.WNFACT. The result is the amount times that factor at two
        // decimals: 1000.00 x 1.0453 = 1045.30.
        Number u = reference::CALCULAACTUALIZACION(t.env, Number::lit("1000.00"), D(2030, 2, 15),
                                                   D(2030, 4, 10), v);
        EXPECT_DOUBLE_EQ(v.WNFACT.value(), 1.0453);
        EXPECT_DOUBLE_EQ(u.value(), 1045.30);
        EXPECT_EQ(u.decs(), 2);
    }
    {
        // Tax of 10,000.00 due 17/03/2011 and paid 18/04/2012: factor March 2012 (104.556)
        // over February 2011 (100.604) = 1.0392; updated 10,392.00.
        SCOPED_TRACE("published indexes");
        RefTables t;
        published(t);
        reference::UpdateVars v;
        Number u = reference::CALCULAACTUALIZACION(t.env, Number::lit("10000.00"), D(2011, 3, 17),
                                                   D(2012, 4, 18), v);
        EXPECT_DOUBLE_EQ(v.WNFACT.value(), 1.0392);
        EXPECT_DOUBLE_EQ(u.value(), 10392.00);
        // The newer index is March 2012, the month before the April payment.
        EXPECT_EQ(v.WVAR2, "INPC Marzo      2012    104.556000000000");
        // Surcharges as the callers take them: the updated amount times the percentage.
        // 14 months at 1.13 % (March 2011 to April 2012, the 18th being past the 17th)
        // = 15.82 %; 10,392.00 x 15.82 / 100 = 1,644.0144 -> 1,644.01; total 12,036.01.
        Number p = reference::INTERES(t.env, D(2011, 3, 17), D(2012, 4, 18));
        EXPECT_NEAR(p.value(), 15.82, 1e-9);
        // The surcharge is rounded to cents before it is added, so the total is 10,392.00 +
        // 1,644.01.
        Number r = format::ROUND(u * p / Number(100), 2);
        EXPECT_DOUBLE_EQ(r.value(), 1644.01);
        EXPECT_DOUBLE_EQ((u + r).value(), 12036.01);
        // A full successful path makes no UI call at all.
        EXPECT_TRUE(t.ui.calls.empty());
    }
}

// Due dates before 1990 take the December 1989 index whatever their own month would have been.
TEST(CalculaActualizacion, StartsBefore1990CountFromDecember1989) {
    RefTables t;
    reftest::Months m1989{};
    m1989[11] = 14; // December 1989 (a figure of this test)
    reftest::Months m1987{};
    // June 1987 is the month a 15/07/1987 due date would normally want. Setting it to 1 would make
    // a wrong pick show in the factor.
    m1987[5] = 1; // June 1987, which must not be used
    t.addYear(1987, m1987);
    t.addYear(1989, m1989);
    published(t);
    // For 1987 the date is moved. For 20/01/1990, December 1989 is already the month before. For
    // 31/12/1989 the month would be November 1989, which is 0 here, so only the move gives 14.
    for (Date due : {D(1987, 7, 15), D(1990, 1, 20), D(1989, 12, 31)}) {
        SCOPED_TRACE(format::DTOC(due));
        reference::UpdateVars v;
        // Paid 10/03/2012: February 2012 (104.496) / 14 = 7.4640; 100 -> 746.40.
        Number u = reference::CALCULAACTUALIZACION(t.env, Number(100), due, D(2012, 3, 10), v);
        EXPECT_EQ(v.WVAR1, "INPC Diciembre  1989     14.000000000000");
        EXPECT_DOUBLE_EQ(v.WNFACT.value(), 7.4640);
        EXPECT_DOUBLE_EQ(u.value(), 746.40);
    }
    // A due date in 1990 itself is not moved: due in March 1990 wants February 1990.
    reference::UpdateVars v;
    // No 1990 record exists, so the lookup fails with the info message and both the result and
    // WNFACT are 0.
    EXPECT_EQ(reference::CALCULAACTUALIZACION(t.env, Number(100), D(1990, 3, 1), D(2012, 3, 10), v)
                  .value(),
              0);
    EXPECT_EQ(t.takeCalls(), (Calls{{"info", "NO EXISTE LA TABLA DE INPC"}}));
    EXPECT_EQ(v.WNFACT.value(), 0);
}

// ---- Surcharges ----

// Rates that tell every month apart: year 2010 + k has the rate k + month / 100.
reftest::Months tagged(int k) {
    // With tagged(k) stored for year 2009 + k, as at the addYear calls below, every (year, month)
    // pair carries a distinct rate. A wrong or missing month then shows up in the sum.
    reftest::Months r{};
    // i is zero-based, so the month number is i + 1. For example, tagged(2) gives March the rate
    // 2.03.
    for (int i = 0; i < 12; ++i) r[static_cast<std::size_t>(i)] = k + (i + 1) / 100.0;
    return r;
}

// Mirrors tagged() for the years as added below. rate(2011, 3) = 2 + 0.03 = 2.03, the value
// tagged(2) put in March.
double rate(int year, int month) {
    return (year - 2009) + month / 100.0;
}

struct InteresCase {
    const char* what;
    Date due, paid;
    // The months whose rates INTERES must add. The list is empty when no surcharge is due.
    std::vector<std::pair<int, int>> months; // (year, month) summed, in order
};

TEST(Interes, SumsTheCompletedMonths) {
    // The cases pin the counting rule. The due month counts once payment falls after the due date.
    // Each later month counts only when the payment day passes the due day, as 17/04 against 18/04
    // shows. A January payment on or before the due day adds nothing of the payment year.
    const InteresCase cases[] = {
        {"paid on the due day a month later: the due month",
         D(2012, 3, 17),
         D(2012, 4, 17),
         {{2012, 3}}},
        {"a day later: the next month too", D(2012, 3, 17), D(2012, 4, 18), {{2012, 3}, {2012, 4}}},
        {"paid on the due date", D(2012, 3, 17), D(2012, 3, 17), {}},
        {"paid before the due date", D(2012, 3, 17), D(2012, 2, 10), {}},
        {"paid later in the due month", D(2012, 3, 17), D(2012, 3, 20), {{2012, 3}}},
        {"28 is not past 31", D(2011, 1, 31), D(2011, 2, 28), {{2011, 1}}},
        {"across years",
         D(2010, 11, 10),
         D(2012, 2, 20),
         {{2010, 11},
          {2010, 12},
          {2011, 1},
          {2011, 2},
          {2011, 3},
          {2011, 4},
          {2011, 5},
          {2011, 6},
          {2011, 7},
          {2011, 8},
          {2011, 9},
          {2011, 10},
          {2011, 11},
          {2011, 12},
          {2012, 1},
          {2012, 2}}},
        {"into January before the day: nothing of the end year",
         D(2010, 11, 10),
         D(2012, 1, 5),
         {{2010, 11},
          {2010, 12},
          {2011, 1},
          {2011, 2},
          {2011, 3},
          {2011, 4},
          {2011, 5},
          {2011, 6},
          {2011, 7},
          {2011, 8},
          {2011, 9},
          {2011, 10},
          {2011, 11},
          {2011, 12}}},
        {"into January on the day: nothing of the end year either",
         D(2010, 11, 10),
         D(2012, 1, 10),
         {{2010, 11},
          {2010, 12},
          {2011, 1},
          {2011, 2},
          {2011, 3},
          {2011, 4},
          {2011, 5},
          {2011, 6},
          {2011, 7},
          {2011, 8},
          {2011, 9},
          {2011, 10},
          {2011, 11},
          {2011, 12}}},
        {"next year, end month before the due month",
         D(2011, 11, 10),
         D(2012, 2, 20),
         {{2011, 11}, {2011, 12}, {2012, 1}, {2012, 2}}},
        {"paid in an earlier year than due", D(2012, 6, 15), D(2011, 3, 10), {}},
    };
    // One set of tables serves every case, because INTERES only reads them.
    RefTables t;
    t.addYear(2010, {}, tagged(1));
    t.addYear(2011, reftest::INPC2011, tagged(2));
    t.addYear(2012, reftest::INPC2012, tagged(3));
    for (const InteresCase& c : cases) {
        SCOPED_TRACE(c.what);
        double expected = 0;
        for (auto [y, m] : c.months) expected += rate(y, m);
        Number p = reference::INTERES(t.env, c.due, c.paid);
        // The expected sum is built by adding doubles, so it is compared with a tolerance. The
        // next test checks exactness.
        EXPECT_NEAR(p.value(), expected, 1e-9);
        EXPECT_TRUE(t.ui.calls.empty());
        EXPECT_FALSE(t.anyIndexLock());
    }
}

TEST(Interes, RatesAreSummedExactlyAndNotRounded) {
    RefTables t;
    t.addYear(2010, {}, reftest::RATES113);
    published(t);
    // Due 10/11/2010, paid 20/02/2012: 16 months at 1.13 % = 18.08 %, the double nearest
    // to the decimal sum (adding the doubles one by one drifts away from it).
    Number p = reference::INTERES(t.env, D(2010, 11, 10), D(2012, 2, 20));
    // Exact equality: the result must be the double nearest to 18.08, not a sum drifted by binary
    // addition.
    EXPECT_EQ(p.value(), 18.08);

    // Nine months at 1.13 % (January to September 2011): 10.17 %. Added as doubles they
    // make 10.169999999999998, and the surcharge on 150.00 then rounds 15.25499... down
    // to 15.25 instead of 15.255 up to 15.26.
    double drift = 0;
    // Shows that plain double addition of nine 1.13 values misses 10.17. The test is only
    // meaningful while this holds.
    for (int i = 0; i < 9; ++i) drift += 1.13;
    ASSERT_NE(drift, 10.17);
    Number nine = reference::INTERES(t.env, D(2011, 1, 15), D(2011, 9, 20));
    EXPECT_EQ(nine.value(), 10.17);
    // 150.00 x 0.1017 = 15.255 exactly, which rounds up to 15.26. The drifted 10.169999... would
    // give 15.25.
    EXPECT_DOUBLE_EQ(format::ROUND(Number::lit("150.00") * (nine / Number(100)), 2).value(), 15.26);

    // Rates with more decimals keep every one of them.
    t.setYearField(2011, "EneInt", 0.1234567);
    t.setYearField(2011, "FebInt", 2.0000001);
    EXPECT_EQ(reference::INTERES(t.env, D(2011, 1, 15), D(2011, 2, 20)).value(), 2.1234568);
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(Interes, MissingYears) {
    struct Case {
        const char* what;
        std::vector<int> years;
        Date due, paid;
        const char* message;
    } cases[] = {
        {"start year", {2011, 2012}, D(2009, 11, 10), D(2012, 2, 20), "NO EXISTE LA TABLA DE INPC"},
        {"a year between",
         {2010, 2012},
         D(2010, 11, 10),
         D(2012, 2, 20),
         "NO EXISTE LA TABLA DE INPC"},
        {"end year", {2011, 2012}, D(2011, 11, 10), D(2013, 2, 20), "NO HAY TABLA DE INPC"},
        {"end year, nothing of it counted",
         {2011, 2012},
         D(2011, 11, 10),
         D(2013, 1, 5),
         "NO HAY TABLA DE INPC"},
        {"the one year",
         {2011, 2012},
         D(2013, 3, 10),
         D(2013, 6, 20),
         "NO EXISTE LA TABLA DE INPC"},
        {"an empty due date", {2011, 2012}, Date(), D(2012, 6, 20), "NO EXISTE LA TABLA DE INPC"},
        {"an empty payment date", {2011, 2012}, D(2012, 6, 20), Date(), "NO HAY TABLA DE INPC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefTables t;
        // Only rates are stored; the INPC fields stay 0, since INTERES does not use them here.
        for (int y : c.years) t.addYear(y, {}, reftest::RATES113);
        EXPECT_EQ(reference::INTERES(t.env, c.due, c.paid).value(), 0);
        EXPECT_EQ(t.takeCalls(), (Calls{{"info", c.message}}));
        EXPECT_FALSE(t.anyIndexLock());
    }
}

// ---- Records held by another user ----

// A second process that opens TIndices shared, locks the record of one year and holds it
// until told to go.
class OtherUser {
public:
    // Forks a child that locks one TIndices year record and keeps it until the destructor runs.
    // The constructor returns only after the child reports whether it got the lock.
    OtherUser(const std::filesystem::path& folder, int year) {
        // up carries the child's one-byte status to the parent. down carries the parent's release
        // byte to the child.
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) throw std::runtime_error("pipe");
        mPid = fork();
        if (mPid == 0) {
            // Each side closes the pipe ends it does not use. Then a read sees end of file if the
            // other side dies instead of blocking for ever.
            close(up[0]);
            close(down[1]);
            char ok = 'n';
            {
                // The child uses its own Engine, so the lock belongs to another process, as it
                // would for a second user.
                tables::Engine db;
                db.setDefaultFolder(folder);
                if (db.open("Tindices", "TIndices", tables::OpenMode::Shared).ok &&
                    db.area("TIndices").addIndex("Tindices").ok) {
                    tables::WorkArea& a = db.area("TIndices");
                    a.setOrder("Anio");
                    // The record is found through the Anio tag by the four-digit year, the same
                    // key format setYearField uses.
                    if (a.seek(format::STRZERO(year, 4)) && a.lock()) ok = 'y';
                }
                // Reports 'y' only when the open, tag, seek and lock all succeeded. Anything else
                // reports 'n'.
                [[maybe_unused]] ssize_t w = write(up[1], &ok, 1);
                char go;
                // Blocks until the parent writes the release byte or closes its end. The lock is
                // held the whole time.
                [[maybe_unused]] ssize_t r = read(down[0], &go, 1);
            }
            // The inner scope has already destroyed the Engine. _exit then ends the child without
            // running static destructors copied from the parent, such as the one that removes the
            // template folder.
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        mUp = up[0];
        mDown = down[1];
        char ok = 'n';
        // A short read, as when the child died, counts as failure just as an 'n' does.
        if (read(mUp, &ok, 1) != 1 || ok != 'y') mFailed = true;
    }
    // Releases the child and reaps it. After this the record lock is gone.
    ~OtherUser() {
        char go = 'g';
        [[maybe_unused]] ssize_t w = write(mDown, &go, 1);
        close(mDown);
        close(mUp);
        int st = 0;
        waitpid(mPid, &st, 0);
    }
    // True only when the child confirmed it holds the lock. The test asserts this before relying
    // on it.
    bool holding() const { return !mFailed; }

private:
    pid_t mPid = -1;
    int mUp = -1, mDown = -1;
    bool mFailed = false;
};

TEST(Busy, ARecordLockedElsewhereAnswersZeroAtOnce) {
    RefTables t;
    t.addYear(2010, {}, reftest::RATES113);
    published(t);
    // The child holds the 2012 record, while 2010 and 2011 stay free for this process.
    OtherUser other(t.folder, 2012);
    ASSERT_TRUE(other.holding());

    const Calls busy = {{"info", "La tabla esta ocupada por otro usuario. Intente mas tarde"}};
    // The whole block must finish well within five seconds. That shows a busy record makes each
    // call give up at once instead of waiting.
    const auto start = std::chrono::steady_clock::now();
    {
        SCOPED_TRACE("FACT, the newer index's record");
        reference::UpdateVars v{Number(0), "old1", "old2"};
        // ACTUAL due 15/03/2011 reads February 2011 first and locks the 2011 record. The 2012
        // record for April is busy, so WVAR2 keeps its sentinel.
        EXPECT_EQ(reference::FACT(t.env, "ACTUAL", D(2011, 3, 15), D(2012, 5, 10), v).value(), 0);
        EXPECT_EQ(t.takeCalls(), busy);
        EXPECT_EQ(v.WVAR2, "old2");
        EXPECT_FALSE(t.anyIndexLock()) << "the 2011 lock taken first is released";
    }
    {
        SCOPED_TRACE("FACT, the older index's record");
        reference::UpdateVars v{Number(0), "old1", "old2"};
        // AVALUO with a May 2012 start needs April 2012 for the older index, which is busy, so
        // WVAR1 is never written.
        EXPECT_EQ(reference::FACT(t.env, "AVALUO", D(2012, 5, 15), D(2012, 9, 10), v).value(), 0);
        EXPECT_EQ(t.takeCalls(), busy);
        EXPECT_EQ(v.WVAR1, "old1");
    }
    {
        SCOPED_TRACE("CALCULAACTUALIZACION passes the failure on");
        reference::UpdateVars v;
        EXPECT_EQ(
            reference::CALCULAACTUALIZACION(t.env, Number(1000), D(2011, 3, 15), D(2012, 5, 10), v)
                .value(),
            0);
        EXPECT_EQ(v.WNFACT.value(), 0);
        EXPECT_EQ(t.takeCalls(), busy);
    }
    {
        SCOPED_TRACE("INTERES, the end year");
        // The start year 2010 and the middle year 2011 are free. The busy end year still fails the
        // whole sum and leaves no lock behind.
        EXPECT_EQ(reference::INTERES(t.env, D(2010, 11, 10), D(2012, 2, 20)).value(), 0);
        EXPECT_EQ(t.takeCalls(), busy);
        EXPECT_FALSE(t.anyIndexLock());
    }
    {
        SCOPED_TRACE("INTERES, the one year");
        EXPECT_EQ(reference::INTERES(t.env, D(2012, 1, 10), D(2012, 2, 20)).value(), 0);
        EXPECT_EQ(t.takeCalls(), busy);
    }
    {
        SCOPED_TRACE("a year the other user does not hold");
        // January to March 2011 at 1.13 % each is 3.39 %, read entirely from the free 2011 record.
        EXPECT_NEAR(reference::INTERES(t.env, D(2011, 1, 10), D(2011, 3, 20)).value(), 3.39, 1e-9);
        EXPECT_TRUE(t.ui.calls.empty());
        reference::UpdateVars v;
        // Due 15/03/2011 wants February 2011 (100.604), paid 10/06/2011 May 2011
        // (100.046): below 1.
        EXPECT_EQ(reference::FACT(t.env, "ACTUAL", D(2011, 3, 15), D(2011, 6, 10), v).value(), 1);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
