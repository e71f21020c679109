#pragma once
// The terms every alienation calculation shares: years held, current pesos, the
// better of the two factors, the non-taxed percentage, the construction depreciation.
#include "alienation/calcstate.h"

namespace alienation {

// Years held from an acquisition date to the sale date: the difference of the
// calendar years, 1 less when the anniversary has not come yet; the same year counts
// 1, and a result of 0 or less becomes 1.
Number yearsHeld(Date acquired, Date sold);

// Whole years from an expense or improvement to the sale: the same count without the
// minimum of 1, so a date in a later year than the sale gives 0 or fewer years.
Number yearsElapsed(Date from, Date sold);

// An amount dated before 1 January 1993 is in old pesos: divided by 1000, rounded.
Number currentPesos(Number amount, Date dated);

// The adjustment factor when strictly greater than the INPC factor, else the INPC factor.
Number betterFactor(Number adjustment, Number inpc);

// Whether the non-taxed percentage and the dwelling factor still have to act on the
// entered amounts (their latches are open).
bool nonTaxedOpen(const CalcState& s);
bool dwellingOpen(const CalcState& s);

// amount × (100 − percentage) ÷ 100, rounded to 2 decimals.
Number lessNonTaxed(Number amount, Number percentage);

// Depreciation of 3 % a year: cost − (years × 0.03 × cost, rounded to 2), never below
// 20 % of the cost rounded to 2.
Number depreciated(Number cost, Number years);

} // namespace alienation
