/*
 * Small shared terms of the alienation calculations: whole years between dates, old-to-new peso
 * conversion, the larger of two factors, the latch tests, and the non-taxed and depreciation
 * reductions.
 */
#include "alienation/costbasis.h"

namespace alienation {

namespace {

// 1 January 1993: the new peso.
bool beforeNewPeso(Date d) {
    return d < Date::fromYMD(1993, 1, 1);
}

} // namespace

Number yearsElapsed(Date from, Date sold) {
    if (sold.year() == from.year()) return Number(1);
    int years = sold.year() - from.year();
    // One year less while the anniversary is still ahead: from 2010-06-15 to a sale on 2015-06-14
    // gives 5 − 1 = 4.
    if (sold.month() < from.month() || (sold.month() == from.month() && sold.day() < from.day()))
        --years;
    return Number(years);
}

Number yearsHeld(Date acquired, Date sold) {
    Number years = yearsElapsed(acquired, sold);
    return years <= Number(0) ? Number(1) : years;
}

Number currentPesos(Number amount, Date dated) {
    return beforeNewPeso(dated) ? ROUND(amount / Number(1000), 2) : amount;
}

Number betterFactor(Number adjustment, Number inpc) {
    return adjustment > inpc ? adjustment : inpc;
}

bool nonTaxedOpen(const CalcState& s) {
    return s.WM_NTOTALEX != Number(0) && !s.WM_LCALEX;
}

bool dwellingOpen(const CalcState& s) {
    return s.WM_LESCASA && !s.WM_LCALCAS;
}

Number lessNonTaxed(Number amount, Number percentage) {
    return ROUND(amount * (Number(100) - percentage) / Number(100), 2);
}

Number depreciated(Number cost, Number years) {
    // Cost 10,000 held 30 years gives 10,000 − 9,000 = 1,000, which is below the floor of 2,000,
    // so the result is 2,000.
    const Number result = cost - ROUND(years * Number::lit("0.03") * cost, 2);
    const Number floor = ROUND(cost * Number::lit("0.20"), 2);
    return result < floor ? floor : result;
}

} // namespace alienation
