/*
 * Updates the deductible expenses and improvements of a part to the sale date. While their latches
 * are open, each entered amount is first reduced by the non-taxed percentage and scaled by the
 * dwelling factor. It is then converted from old pesos, given its years to the sale, and
 * multiplied by the larger of the adjustment and INPC factors; improvements are depreciated before
 * that step. The public entry points pass a part to these shared engines, and the sums read the
 * updated amounts the engines leave in the state.
 */
#include "alienation/deductions.h"

#include "alienation/costbasis.h"

namespace alienation {

namespace {

void checkDates(reference::Env& env, const CalcState& s, Part part, Date first, Date last) {
    const bool land = part == Part::Land;
    auto outside = [&](Date d) { return d < first || d > last; };
    // Entries by kind, the first entry of a kind before its second.
    for (ExpenseKind k : kExpenseKinds) {
        for (bool second : {false, true}) {
            ConstExpenseRef e = expense(s, part, k, second);
            // An entry without an amount is not checked, so an empty row passes whatever its date.
            if (e.NIA != Number(0) && outside(e.DFE))
                env.ui.stop(
                    land ? "Hay fechas de deducciones de terreno que estan fuera de rango"
                         : "Hay fechas de deducciones de construccion que estan fuera de rango");
        }
    }
    ConstImprovementRef m = improvements(s, part);
    for (int i = 0; i < kSlots; ++i) {
        if (m.NIAMEJ[i] != Number(0) && outside(m.DFEMEJ[i]))
            env.ui.stop(land ? "Hay fechas de mejoras de terreno que estan fuera de rango"
                             : "Hay fechas de mejoras de construccion que estan fuera de rango");
    }
}

// 3 % a year off an improvement, never below 20 % of it. The product is taken as
// amount × 0.03 × years, in that order: on a half cent the other order can land on the
// neighbouring cent.
Number depreciatedImprovement(Number amount, Number years) {
    // Amount 10,000 for 10 years gives 10,000 − 3,000 = 7,000. For 30 years the 1,000 left falls
    // below the 2,000 floor, so the result is 2,000.
    const Number result = amount - ROUND(amount * Number::lit("0.03") * years, 2);
    const Number floor = ROUND(amount * Number::lit("0.20"), 2);
    return result < floor ? floor : result;
}

// Steps 1 and 2 of every entry: the non-taxed percentage and the dwelling factor act on
// the entered amount itself while their latches are open.
void scaleEntered(const CalcState& s, Number& amount) {
    // Order matters: amount 10,000 with WM_NTOTALEX 20 and WM_NFACCAS 0.5 becomes 8,000, then
    // 4,000. The entered amount is overwritten, so a pass made with a latch still open scales it
    // again.
    if (nonTaxedOpen(s)) amount = lessNonTaxed(amount, s.WM_NTOTALEX);
    if (dwellingOpen(s)) amount = ROUND(amount * s.WM_NFACCAS, 2);
}

void expenses(reference::Env& env, CalcState& s, Part part, Date acquired, Date sold) {
    checkDates(env, s, part, acquired, sold);
    // The date check runs before any amount changes, and every first entry of each kind is done
    // before the second ones.
    for (bool second : {false, true}) {
        for (ExpenseKind k : kExpenseKinds) {
            ExpenseRef e = expense(s, part, k, second);
            // The construction side leaves an entry without amount untouched.
            if (part == Part::Construction && e.NIA == Number(0)) continue;
            scaleEntered(s, e.NIA);
            // Entries dated before 1993 are divided by 1000 before any factor applies.
            e.NIM = currentPesos(e.NIA, e.DFE);
            e.NAN = yearsElapsed(e.DFE, s.WM_DFVENTA);
            e.NAJ = reference::FACTORAJUSTE(env, e.NAN, s.WM_DFVENTA, s.WM_NTABAJUSTE);
            e.NFI = reference::FACTORINPC(env, e.DFE, s.WM_DFVENTA, e.NIC, e.NIV);
            // The larger factor wins; equal factors give the INPC one.
            e.NME = betterFactor(e.NAJ, e.NFI);
            e.NCA = ROUND(e.NIM * e.NME, 2);
        }
    }
}

void improvementSlots(reference::Env& env, CalcState& s, Part part) {
    ImprovementRef m = improvements(s, part);
    for (int i = 0; i < kSlots; ++i) {
        // These are cleared before the skip, so an empty construction slot shows no depreciation
        // from an earlier run.
        m.NCODEM[i] = Number(0);
        m.NANDEM[i] = Number(0);
        if (part == Part::Construction && m.NIAMEJ[i] == Number(0)) continue;
        scaleEntered(s, m.NIAMEJ[i]);
        m.NIMMEJ[i] = currentPesos(m.NIAMEJ[i], m.DFEMEJ[i]);
        m.NANMEJ[i] = yearsElapsed(m.DFEMEJ[i], s.WM_DFVENTA);
        // Construction improvements are always depreciated; land ones when ticked.
        if (part == Part::Construction || m.LDEMEJ[i]) {
            m.NANDEM[i] = m.NANMEJ[i];
            m.NCODEM[i] = depreciatedImprovement(m.NIMMEJ[i], m.NANDEM[i]);
        } else {
            // An undepreciated land improvement is updated at its full current-peso amount.
            m.NCODEM[i] = m.NIMMEJ[i];
        }
        m.NAJMEJ[i] = reference::FACTORAJUSTE(env, m.NANMEJ[i], s.WM_DFVENTA, s.WM_NTABAJUSTE);
        m.NFIMEJ[i] =
            reference::FACTORINPC(env, m.DFEMEJ[i], s.WM_DFVENTA, m.NICMEJ[i], m.NIVMEJ[i]);
        m.NMEMEJ[i] = betterFactor(m.NAJMEJ[i], m.NFIMEJ[i]);
        m.NCAMEJ[i] = ROUND(m.NCODEM[i] * m.NMEMEJ[i], 2);
    }
}

Number sumImprovements(const CalcState& s, Part part) {
    ConstImprovementRef m = improvements(s, part);
    Number sum = 0;
    for (int i = 0; i < kSlots; ++i) sum = sum + m.NCAMEJ[i];
    return sum;
}

} // namespace

void VERIFICAFECHASGASTOSTERRENO(reference::Env& env, const CalcState& s, Date first, Date last) {
    checkDates(env, s, Part::Land, first, last);
}
void VERIFICAFECHASGASTOSCONSTRUCCION(reference::Env& env, const CalcState& s, Date first,
                                      Date last) {
    checkDates(env, s, Part::Construction, first, last);
}

void CALCULAOTROSGASTOSTERRENO(reference::Env& env, CalcState& s, Date acquired, Date sold) {
    expenses(env, s, Part::Land, acquired, sold);
}
void CALCULAOTROSGASTOSCONSTRUCCION(reference::Env& env, CalcState& s, Date acquired, Date sold) {
    expenses(env, s, Part::Construction, acquired, sold);
}

void CALCULAMEJORASTERRENO(reference::Env& env, CalcState& s) {
    improvementSlots(env, s, Part::Land);
}
void CALCULAMEJORASCONSTRUCCION(reference::Env& env, CalcState& s) {
    improvementSlots(env, s, Part::Construction);
}

Number SUMAMEJORASTERRENO(const CalcState& s) {
    return sumImprovements(s, Part::Land);
}
Number SUMAMEJORASCONSTRUCCION(const CalcState& s) {
    return sumImprovements(s, Part::Construction);
}

Number addExpenses(Number start, const CalcState& s, Part part, bool second) {
    for (ExpenseKind k : kExpenseKinds) start = start + expense(s, part, k, second).NCA;
    return start;
}

void clearUpdatedExpenses(CalcState& s, Part part) {
    // Only the updated amounts are cleared; entered amounts and factors stay.
    for (bool second : {false, true})
        for (ExpenseKind k : kExpenseKinds) expense(s, part, k, second).NCA = Number(0);
}

void reduceEnteredByNonTaxed(CalcState& s, Part part) {
    // Does nothing once the non-taxed latch is closed or the percentage is 0. Unlike the engines,
    // it leaves the dwelling factor aside, and zero amounts stay zero.
    if (!nonTaxedOpen(s)) return;
    for (bool second : {false, true})
        for (ExpenseKind k : kExpenseKinds) {
            Number& a = expense(s, part, k, second).NIA;
            a = lessNonTaxed(a, s.WM_NTOTALEX);
        }
    ImprovementRef m = improvements(s, part);
    // All twenty slots are reduced, empty construction ones included.
    for (int i = 0; i < kSlots; ++i) m.NIAMEJ[i] = lessNonTaxed(m.NIAMEJ[i], s.WM_NTOTALEX);
}

} // namespace alienation
