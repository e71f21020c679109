// The referred-appraisal calculator: the appraisal factor, the 80 % label, bad input and
// the printout lines.
#include "payments/appraisal.h"

#include "paymentsfixture.h"

#include <gtest/gtest.h>

using format::Date;
using format::Number;
using reftest::D;
using reftest::RefTables;

namespace {

// Builds an appraisal opened on `on`, with the amount set to 12 digits and 2 decimals and the
// referred date set.
payments::AvaRef avaluo(double amount, Date on, Date referred) {
    payments::AvaRef s = payments::AvaRef::opened(on);
    s.WNCANTIDAD = Number(amount, 12, 2);
    s.WDFFIN = referred;
    return s;
}

} // namespace

TEST(CalculaAvaRef, ReferredValueAndEightyPercent) {
    RefTables t;
    // Loads the example INPC table that the dates below are read from.
    paytest::examples(t);
    // Appraisal of 20/06/2011 referred to 15/09/2012: September 2012 (105.743) over May
    // 2011 (100.046) = 1.056943806 -> 1.0569. 1,000,000.05 x 1.0569 = 1,056,900.052845
    // -> 1,056,900.05; 80 % of it = 845,520.04.
    payments::AvaRef s = avaluo(1000000.05, D(2011, 6, 20), D(2012, 9, 15));
    EXPECT_TRUE(payments::CALCULAAVAREF(t.env, s));
    // The factor keeps four decimals before it multiplies the amount.
    EXPECT_DOUBLE_EQ(s.vars.WNFACT.value(), 1.0569);
    EXPECT_DOUBLE_EQ(s.WNCANACT.value(), 1056900.05);
    EXPECT_EQ(s.vars.WVAR1, "INPC Mayo       2011    100.046000000000");
    EXPECT_EQ(s.vars.WVAR2, "INPC Septiembre 2012    105.743000000000");
    const auto labels = payments::avarefLabels(s);
    EXPECT_EQ(labels[0], "$    1,000,000.05");
    // 56,900.00 is the rise: 1,056,900.05 − 1,000,000.05.
    EXPECT_EQ(labels[1], "$       56,900.00");
    EXPECT_EQ(labels[2], "$    1,056,900.05");
    EXPECT_EQ(labels[3], "$      845,520.04");
    // A good calculation shows no message.
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(CalculaAvaRef, TheReferredValueIsNeverBelowTheAppraisal) {
    RefTables t;
    paytest::examples(t);
    struct Case {
        const char* what;
        Date on, referred;
        double fact, canact;
    } cases[] = {
        // May 2010 (96.898) over February 2010 (97.134) is below 1.
        {"a lower index", D(2010, 3, 15), D(2010, 5, 10), 1, 5000},
        // The same date: March 2010 (97.824) over February 2010 = 1.007103589 -> 1.0071.
        {"the same date", D(2010, 3, 15), D(2010, 3, 15), 1.0071, 5035.50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        payments::AvaRef s = avaluo(5000, c.on, c.referred);
        // The return value is unused; these cases check only the results.
        payments::CALCULAAVAREF(t.env, s);
        EXPECT_DOUBLE_EQ(s.vars.WNFACT.value(), c.fact);
        // The factor never goes below 1, so the referred value is at least the amount; in the
        // second case 5,000 × 1.0071 = 5,035.50.
        EXPECT_DOUBLE_EQ(s.WNCANACT.value(), c.canact);
    }
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(CalculaAvaRef, BadInputGivesZerosOrTheFactorOfTheRule) {
    RefTables t;
    paytest::examples(t);
    // This is computed once so every case starts from a factor of 1.0569; the zero and negative
    // cases expect that factor left as it was while the referred value goes to 0.
    payments::AvaRef earlier = avaluo(1000000.05, D(2011, 6, 20), D(2012, 9, 15));
    payments::CALCULAAVAREF(t.env, earlier);
    struct Case {
        const char* what;
        double amount;
        Date on, referred;
        double fact, canact;
        std::vector<std::string> messages;
    } cases[] = {
        {"amount 0", 0, D(2011, 6, 20), D(2012, 9, 15), 1.0569, 0, {}},
        {"negative amount",
         -1,
         D(2011, 6, 20),
         D(2012, 9, 15),
         1.0569,
         0,
         {"El monto del avaluo no puede ser negativo"}},
        {"empty date",
         100,
         Date(),
         D(2012, 9, 15),
         0,
         0,
         {"Capture la fecha del avaluo y la fecha referida"}},
        {"a year without INPC",
         100,
         D(2011, 6, 20),
         D(2015, 9, 15),
         0,
         0,
         {"NO EXISTE LA TABLA DE INPC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case copies the computed state and then replaces only the amount and the dates.
        payments::AvaRef s = earlier;
        s.WNCANTIDAD = Number(c.amount, 12, 2);
        s.WDFINI = c.on;
        s.WDFFIN = c.referred;
        payments::CALCULAAVAREF(t.env, s);
        EXPECT_DOUBLE_EQ(s.vars.WNFACT.value(), c.fact);
        EXPECT_DOUBLE_EQ(s.WNCANACT.value(), c.canact);
        std::vector<std::string> shown;
        // Only the message texts are compared; their kind is dropped.
        for (const auto& [kind, text] : t.takeCalls()) shown.push_back(text);
        EXPECT_EQ(shown, c.messages);
    }
    // An unpublished month: "Falta algun INPC" and the factor 1.
    t.setYearField(2012, "Septiembre", 0);
    t.setYearField(2012, "Agosto", 0);
    payments::AvaRef s = avaluo(100, D(2011, 6, 20), D(2012, 9, 15));
    payments::CALCULAAVAREF(t.env, s);
    EXPECT_DOUBLE_EQ(s.vars.WNFACT.value(), 1);
    // With a factor of 1, the referred value equals the 100 entered.
    EXPECT_DOUBLE_EQ(s.WNCANACT.value(), 100);
    const auto calls = t.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, "Falta algun INPC");
}

TEST(RimpAvaRef, Golden) {
    RefTables t;
    paytest::examples(t);
    struct Case {
        const char* golden;
        double amount;
        Date on, referred;
    } cases[] = {
        {"avaluo_2011", 1000000.05, D(2011, 6, 20), D(2012, 9, 15)},
        // The labels name April (the 10th does not complete May) and March, while the
        // factor reads May over February.
        {"avaluo_2010", 250000, D(2010, 3, 15), D(2010, 5, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        payments::AvaRef s = avaluo(c.amount, c.on, c.referred);
        payments::CALCULAAVAREF(t.env, s);
        const auto lines = payments::RIMPAVAREF(s);
        // Both printouts have the same 56 lines, whatever the figures.
        ASSERT_EQ(lines.size(), 56u);
        // Each printout is checked against the golden file named in its case.
        EXPECT_TRUE(paytest::matchesGolden(c.golden, lines));
    }
}
