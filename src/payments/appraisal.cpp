/*
 * Computes a referred appraisal and lays out its printout. CALCULAAVAREF clears the previous
 * result, checks the inputs, asks reference::FACT for the INPC factor between the two dates and
 * multiplies it by the amount. avarefLabels and RIMPAVAREF only format the AvaRef it leaves
 * behind, so both must be rebuilt after each recomputation. A factor of 0 shows up as zero amounts
 * and blank fraction lines.
 */
#include "payments/appraisal.h"

#include "payments/latepayment.h"
#include "payments/monthlabels.h"
#include "payments/printlines.h"

namespace payments {

using format::Number;

AvaRef AvaRef::opened(format::Date today) {
    AvaRef s;
    s.WDFINI = today;
    s.WDFFIN = today;
    return s;
}

bool CALCULAAVAREF(reference::Env& env, AvaRef& s) {
    // Reset before any check, so an early return below leaves zeros instead of the previous
    // figures.
    s.WNCANACT = Number(0);
    s.vars = reference::UpdateVars{};
    if (s.WDFINI.empty() || s.WDFFIN.empty()) {
        env.ui.info("Capture la fecha del avaluo y la fecha referida");
        return true;
    }
    if (s.WNCANTIDAD < Number(0)) {
        env.ui.info("El monto del avaluo no puede ser negativo");
        // The negative amount is replaced with a zero of width 12 and 2 decimals and the
        // computation goes on with it, giving zeros.
        s.WNCANTIDAD = Number(0.0, 12, 2);
    }
    s.vars.WNFACT = reference::FACT(env, "AVALUO", s.WDFINI, s.WDFFIN, s.vars);
    // Example: factor 1.0523 times 1000.00 gives 1052.30 after rounding to 2 decimals.
    s.WNCANACT = format::ROUND(s.vars.WNFACT * s.WNCANTIDAD, 2);
    if (s.vars.WNFACT == Number(0)) {
        // After a table failure: half a fraction would only mislead on paper.
        s.vars.WVAR1.clear();
        s.vars.WVAR2.clear();
    }
    return true;
}

std::array<std::string, 4> avarefLabels(const AvaRef& s) {
    auto f = [](Number n) { return format::TRANSFORM(n.value(), kAmountPicture); };
    // 80 % of the referred value, which is already rounded to 2 decimals; the product
    // itself is not rounded, only shown through the picture.
    return {f(s.WNCANTIDAD), f(s.WNCANACT - s.WNCANTIDAD), f(s.WNCANACT),
            f(s.WNCANACT * Number(0.8))};
}

std::vector<std::string> RIMPAVAREF(const AvaRef& s) {
    const Number fact = s.vars.WNFACT;
    const Number amount = s.WNCANTIDAD;
    Lines l(56);
    l.set(1, sp(5) + rep('-', 69));
    l.set(3, sp(30) + "Avaluos referidos");
    l.set(5, sp(5) + rep('=', 69));
    l.set(7, sp(7) + "Monto del Avaluo:        :     " + pic(amount, kLinePicture));
    l.set(9, sp(7) + "Fecha del avaluo:     " + format::DTOC(s.WDFINI));
    l.set(11, sp(7) + "Fecha referida:       " + format::DTOC(s.WDFFIN));
    l.set(13, sp(5) + rep('-', 69));
    // The appraised amount is repeated here as the first operand of the difference below.
    l.set(15, l.at(7));
    // The difference and the referred line use the unrounded product fact * amount, not the
    // rounded WNCANACT the screen labels use.
    l.set(17,
          sp(7) + "Diferencia:                    " + pic(fact * amount - amount, kLinePicture));
    l.set(19, sp(39) + rep('-', 16));
    l.set(21, sp(7) + "Avaluo Referido:               " + pic(fact * amount, kLinePicture));
    l.set(24, sp(10) + "Actualizacion");
    l.set(26, sp(10) + "=============");
    l.set(29, sp(19) + "INPC Mes mas reciente");
    l.set(31, sp(10) + "Factor = ---------------------------------");
    l.set(33, sp(19) + "INPC Mes anterior al mas antiguo");
    l.set(36, sp(10) + "Mes mas reciente cumplido: " + recentMonthLabel(s.WDFINI, s.WDFFIN));
    // false: the appraisal month is taken as it is, without the December 1989 floor used for late
    // payments.
    l.set(38, sp(10) + "Mes mas antiguo          : " + oldMonthLabel(s.WDFINI, false));
    // WVAR2 goes above the printed fraction bar and WVAR1 below it; both are empty after a factor
    // of 0.
    l.set(40, sp(19) + s.vars.WVAR2);
    l.set(42, sp(10) +
                  "Factor = -------------------- =  ------------ = " + pic(fact, "999999.9999999"));
    l.set(44, sp(19) + s.vars.WVAR1);
    l.set(46, sp(7) + rep('=', 66));
    l.set(48, sp(19) + "Avaluo:           " + pic(amount, kLinePicture4));
    l.set(50, sp(19) + "x Factor     :            " + pic(fact, "99999.9999"));
    l.set(52, sp(37) + rep('-', 18));
    l.set(54, sp(14) + "Avaluo Referido:        " + pic(amount * fact, kLinePicture));
    // 80 % of the referred value rounded to 2 decimals, not of the raw product.
    l.set(56, sp(14) + "80%:                    " +
                  pic(format::ROUND(amount * fact, 2) * Number(0.8), kLinePicture4));
    return l.take();
}

} // namespace payments
