// The late-payment calculator: recomputation, labels, bad input and the printout lines,
// over the example INPC years of paymentsfixture.h and 1.13 % monthly surcharges.
#include "payments/latepayment.h"

#include "payments/monthlabels.h"
#include "paymentsfixture.h"

#include <gtest/gtest.h>

using format::Date;
using format::Number;
using reftest::D;
using reftest::RefTables;

namespace {

payments::PagoExt pago(double amount, Date due, Date paid) {
    payments::PagoExt s = payments::PagoExt::opened(due);
    s.WNCANTIDAD = Number(amount, 12, 2);
    s.WDFFIN = paid;
    return s;
}

} // namespace

TEST(MonthLabels, RecentAndOldMonths) {
    struct Case {
        Date due, paid;
        const char* recent;
        const char* old;
    } cases[] = {
        // 10 is less than 15: May is not complete, April is the last month.
        {D(2010, 3, 15), D(2010, 5, 10), "Abril 2010", "Marzo 2010"},
        {D(2010, 3, 15), D(2010, 5, 15), "Mayo 2010", "Marzo 2010"},
        // Back from January into December of the year before.
        {D(2009, 12, 20), D(2010, 1, 5), "Diciembre 2009", "Diciembre 2009"},
        {D(2010, 6, 9), D(2010, 6, 9), "Junio 2010", "Junio 2010"},
        // Before 1990 the index series starts in December 1989.
        {D(1988, 7, 15), D(1990, 3, 20), "Marzo 1990", "Diciembre 1989"},
        {D(1990, 1, 1), D(1990, 1, 1), "Enero 1990", "Enero 1990"},
        {Date(), D(2010, 1, 5), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format::DTOC(c.due) + " -> " + format::DTOC(c.paid));
        EXPECT_EQ(payments::recentMonthLabel(c.due, c.paid), c.recent);
        EXPECT_EQ(payments::oldMonthLabel(c.due, true), c.old);
    }
    // Without the 1990 rule (appraisals) the old month is the start date's own month.
    EXPECT_EQ(payments::oldMonthLabel(D(1988, 7, 15), false), "Julio 1988");
}

TEST(CalculaPago, UpdateThenSurchargesOnTheUpdatedAmount) {
    RefTables t;
    paytest::examples(t);
    // Due 15/03/2010, paid 10/05/2010: factor April 2010 (97.512) over February 2010
    // (97.134) = 1.003891531 -> 1.0038; 10,000.00 -> 10,038.00. Surcharges for March and
    // April (the 10th does not complete May): 2.26 % of 10,038.00 = 226.8588 -> 226.86.
    payments::PagoExt s = pago(10000, D(2010, 3, 15), D(2010, 5, 10));
    EXPECT_TRUE(payments::CALCULAPAGO(t.env, s));
    EXPECT_DOUBLE_EQ(s.vars.WNFACT.value(), 1.0038);
    EXPECT_DOUBLE_EQ(s.WNCANACT.value(), 10038.00);
    EXPECT_DOUBLE_EQ(s.WNINTERES.value(), 226.86);
    EXPECT_EQ(s.vars.WVAR1, "INPC Febrero    2010     97.134000000000");
    EXPECT_EQ(s.vars.WVAR2, "INPC Abril      2010     97.512000000000");
    const auto labels = payments::pagoLabels(s);
    EXPECT_EQ(labels[0], "$       10,000.00");
    EXPECT_EQ(labels[1], "$           38.00");
    EXPECT_EQ(labels[2], "$       10,038.00");
    EXPECT_EQ(labels[3], "$       10,038.00");
    EXPECT_EQ(labels[4], "$          226.86");
    EXPECT_EQ(labels[5], "$       10,264.86");
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(CalculaPago, SurchargesAddTheRatesExactly) {
    RefTables t;
    paytest::examples(t);
    // January to September 2011: 9 x 1.13 = 10.17 % exactly (added as doubles the nine
    // rates give 10.169999999999998). The factor is August 2011 (100.680) over December
    // 2010 (99.742) = 1.0094; 148.60 -> 149.99684 -> 150.00; 150.00 x 10.17 % = 15.255
    // -> 15.26, where the drifting sum would have rounded down to 15.25.
    payments::PagoExt s = pago(148.60, D(2011, 1, 15), D(2011, 9, 20));
    payments::CALCULAPAGO(t.env, s);
    EXPECT_DOUBLE_EQ(s.vars.WNFACT.value(), 1.0094);
    EXPECT_DOUBLE_EQ(s.WNCANACT.value(), 150.00);
    EXPECT_DOUBLE_EQ(s.WNINTERES.value(), 15.26);
}

TEST(CalculaPago, BadInputNeverLeavesAnEarlierFigure) {
    RefTables t;
    paytest::examples(t);
    payments::PagoExt s = pago(10000, D(2010, 3, 15), D(2010, 5, 10));
    payments::CALCULAPAGO(t.env, s);
    ASSERT_GT(s.WNINTERES.value(), 0);

    struct Case {
        const char* what;
        double amount;
        Date due, paid;
        double canact, interes, fact;
        std::vector<std::string> messages;
    } cases[] = {
        {"amount 0: every amount is zero, the factor stands",
         0,
         D(2010, 3, 15),
         D(2010, 5, 10),
         0,
         0,
         1.0038,
         {}},
        {"negative amount: told, and taken as 0",
         -500,
         D(2010, 3, 15),
         D(2010, 5, 10),
         0,
         0,
         1.0038,
         {"El importe del pago no puede ser negativo"}},
        {"paid before it was due: no update, no surcharges",
         10000,
         D(2010, 5, 10),
         D(2010, 3, 15),
         10000,
         0,
         1,
         {"La fecha de pago es anterior a la fecha de vencimiento: no hay actualizacion ni "
          "recargos"}},
        {"empty due date",
         10000,
         Date(),
         D(2010, 3, 15),
         0,
         0,
         0,
         {"Capture la fecha de vencimiento y la fecha de pago"}},
        {"empty payment date",
         10000,
         D(2010, 3, 15),
         Date(),
         0,
         0,
         0,
         {"Capture la fecha de vencimiento y la fecha de pago"}},
        // The index table tells its failure once; the surcharges are not asked for.
        {"a year without INPC",
         10000,
         D(2010, 3, 15),
         D(2014, 5, 10),
         0,
         0,
         0,
         {"NO EXISTE LA TABLA DE INPC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from a full earlier result every time.
        payments::PagoExt r = s;
        r.WNCANTIDAD = Number(c.amount, 12, 2);
        r.WDFINI = c.due;
        r.WDFFIN = c.paid;
        EXPECT_TRUE(payments::CALCULAPAGO(t.env, r));
        EXPECT_DOUBLE_EQ(r.WNCANACT.value(), c.canact);
        EXPECT_DOUBLE_EQ(r.WNINTERES.value(), c.interes);
        EXPECT_DOUBLE_EQ(r.vars.WNFACT.value(), c.fact);
        EXPECT_GE(r.WNCANTIDAD.value(), 0);
        std::vector<std::string> shown;
        for (const auto& [kind, text] : t.takeCalls()) shown.push_back(text);
        EXPECT_EQ(shown, c.messages);
        if (c.fact == 0) {
            EXPECT_EQ(r.vars.WVAR1, "");
            EXPECT_EQ(r.vars.WVAR2, "");
        }
        EXPECT_FALSE(t.anyIndexLock());
    }
}

TEST(RimpPago, Golden) {
    RefTables t;
    paytest::examples(t);
    struct Case {
        const char* golden;
        double amount;
        Date due, paid;
    } cases[] = {
        {"pago_2010", 10000, D(2010, 3, 15), D(2010, 5, 10)},
        // Due in 1988: counted from December 1989, and the note of line 73.
        // Factor February 1990 (7.399) over December 1989 (6.815) = 1.0856; 21 months of
        // surcharges (July 1988 to March 1990) = 23.73 %.
        {"pago_1988", 1234567.89, D(1988, 7, 15), D(1990, 3, 20)},
        {"pago_cero", 0, D(2009, 12, 20), D(2010, 1, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        payments::PagoExt s = pago(c.amount, c.due, c.paid);
        payments::CALCULAPAGO(t.env, s);
        const auto lines = payments::RIMPPAGO(s);
        ASSERT_EQ(lines.size(), 73u);
        EXPECT_TRUE(paytest::matchesGolden(c.golden, lines));
        EXPECT_EQ(lines[72].empty(), c.due.year() >= 1990);
    }
}
