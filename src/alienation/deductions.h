#pragma once
// The deductible expenses and improvements of the variants with deductions: the date
// check, the expense engine (ten dated entries per part) and the improvement engine
// (twenty slots per part), each bringing its amounts to the sale date like the cost.
#include "alienation/calcstate.h"
#include "reference/factors.h"

namespace alienation {

// Stop box for every entry or slot with an amount whose date is outside first..last.
void VERIFICAFECHASGASTOSTERRENO(reference::Env& env, const CalcState& s, Date first, Date last);
void VERIFICAFECHASGASTOSCONSTRUCCION(reference::Env& env, const CalcState& s, Date first,
                                      Date last);

// The ten expense entries of a part, updated to WM_DFVENTA. The two dates serve only
// the date check.
void CALCULAOTROSGASTOSTERRENO(reference::Env& env, CalcState& s, Date acquired, Date sold);
void CALCULAOTROSGASTOSCONSTRUCCION(reference::Env& env, CalcState& s, Date acquired, Date sold);

// The twenty improvement slots of a part.
void CALCULAMEJORASTERRENO(reference::Env& env, CalcState& s);
void CALCULAMEJORASCONSTRUCCION(reference::Env& env, CalcState& s);

// Sum of the twenty updated improvements of a part, not rounded.
Number SUMAMEJORASTERRENO(const CalcState& s);
Number SUMAMEJORASCONSTRUCCION(const CalcState& s);

// start + the five updated amounts of the first (or second) entries of a part, added
// one by one in the order GNA, GNV, AV, CMA, CMV.
Number addExpenses(Number start, const CalcState& s, Part part, bool second);

// Sets the ten updated expense amounts of a part to 0.
void clearUpdatedExpenses(CalcState& s, Part part);

// Applies the non-taxed percentage to every entered expense and improvement amount of a
// part, as the engines would; for a run that stops before the engines but closes the
// latch.
void reduceEnteredByNonTaxed(CalcState& s, Part part);

} // namespace alienation
