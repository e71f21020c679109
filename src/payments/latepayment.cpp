/*
 * Computes a late payment and lays out its printout. CALCULAPAGO clears the last result and checks
 * the dates and the amount. It then updates the amount with reference::CALCULAACTUALIZACION and
 * charges the reference::INTERES rate on the updated amount. pagoLabels and RIMPPAGO only format
 * what it leaves in PagoExt. Every path returns true and leaves figures that agree with each other
 * for the labels and the printout.
 */
#include "payments/latepayment.h"

#include "payments/monthlabels.h"
#include "payments/printlines.h"

namespace payments {

using format::Number;

PagoExt PagoExt::opened(format::Date today) {
    PagoExt s;
    s.WDFINI = today;
    s.WDFFIN = today;
    return s;
}

bool CALCULAPAGO(reference::Env& env, PagoExt& s) {
    // Nothing of the previous recomputation may survive into this one.
    s.WNCANACT = Number(0);
    s.WNINTERES = Number(0);
    s.vars = reference::UpdateVars{};

    if (s.WDFINI.empty() || s.WDFFIN.empty()) {
        env.ui.info("Capture la fecha de vencimiento y la fecha de pago");
        // Returns with the results at zero; the amount entered stays as typed.
        return true;
    }
    if (s.WNCANTIDAD < Number(0)) {
        env.ui.info("El importe del pago no puede ser negativo");
        s.WNCANTIDAD = Number(0.0, 12, 2);
    }
    // Equal dates do not take this branch and go through the normal update.
    if (s.WDFFIN < s.WDFINI) {
        // Paid before it was due: the payment is not late.
        env.ui.info("La fecha de pago es anterior a la fecha de vencimiento: "
                    "no hay actualizacion ni recargos");
        // A factor of 1 makes the printout's difference 0 and its updated amount equal to the
        // original, matching the labels. The fraction lines stay empty because vars was reset
        // above.
        s.vars.WNFACT = Number(1);
        s.WNCANACT = format::ROUND(s.WNCANTIDAD, 2);
        return true;
    }

    s.WNCANACT = reference::CALCULAACTUALIZACION(env, s.WNCANTIDAD, s.WDFINI, s.WDFFIN, s.vars);
    // A failed update has told its failure and left 0; the surcharges on 0 are 0, and
    // the index table is not asked a second time for the same failure.
    if (s.vars.WNFACT == Number(0)) {
        s.vars.WVAR1.clear(); // half a fraction would only mislead on paper
        s.vars.WVAR2.clear();
        return true;
    }
    // The surcharges are charged on the updated amount.
    const Number rate = reference::INTERES(env, s.WDFINI, s.WDFFIN);
    // Example: an updated 1052.30 at a rate of 3.5 gives 1052.30 × 0.035 = 36.8305, rounded to
    // 36.83, for a total of 1089.13.
    s.WNINTERES = format::ROUND(s.WNCANACT * (rate / Number(100)), 2);
    return true;
}

std::array<std::string, 6> pagoLabels(const PagoExt& s) {
    auto f = [](Number n) { return format::TRANSFORM(n.value(), kAmountPicture); };
    // The updated amount fills two labels in a row; the last label is the updated amount plus
    // surcharges.
    return {f(s.WNCANTIDAD), f(s.WNCANACT - s.WNCANTIDAD), f(s.WNCANACT), f(s.WNCANACT),
            f(s.WNINTERES),  f(s.WNCANACT + s.WNINTERES)};
}

std::vector<std::string> RIMPPAGO(const PagoExt& s) {
    const Number fact = s.vars.WNFACT;
    const Number amount = s.WNCANTIDAD;
    Lines l(73);
    l.set(1, sp(5) + rep('-', 69));
    l.set(3, sp(30) + "Pagos Extemporaneos");
    l.set(5, sp(5) + rep('=', 69));
    l.set(7, sp(7) + "Importe Original del Pago:     " + pic(amount, kLinePicture));
    l.set(9, sp(7) + "Fecha de Vencimiento: " + format::DTOC(s.WDFINI));
    l.set(11, sp(7) + "Fecha de Pago:        " + format::DTOC(s.WDFFIN));
    l.set(13, sp(5) + rep('-', 69));
    l.set(15, sp(7) + "Importe Original:              " + pic(amount, kLinePicture));
    // The difference and the first updated line use the unrounded product fact * amount, while the
    // later updated line and the total use the rounded WNCANACT.
    l.set(17,
          sp(7) + "Diferencia:                    " + pic(fact * amount - amount, kLinePicture));
    l.set(19, sp(39) + rep('-', 16));
    l.set(21, sp(7) + "Cantidad Actualizada:          " + pic(fact * amount, kLinePicture));
    l.set(23, sp(5) + rep('-', 69));
    l.set(25, sp(7) + "Cantidad Actualizada:          " + pic(s.WNCANACT, kLinePicture));
    l.set(27, sp(7) + "Recargos:                      " + pic(s.WNINTERES, kLinePicture));
    l.set(29, sp(39) + rep('-', 16));
    l.set(31,
          sp(7) + "Total a Pagar:                 " + pic(s.WNCANACT + s.WNINTERES, kLinePicture));
    l.set(33, sp(39) + rep('-', 16));
    l.set(35, sp(5) + rep('=', 69));
    l.set(38, sp(10) + "Actualizacion");
    l.set(40, sp(10) + "=============");
    l.set(43, sp(19) + "INPC Mes anterior al mas reciente");
    l.set(45, sp(10) + "Factor = ---------------------------------");
    l.set(47, sp(19) + "INPC Mes anterior al mas antiguo");
    l.set(50, sp(10) + "Mes mas reciente cumplido desde vencimiento: " +
                  recentMonthLabel(s.WDFINI, s.WDFFIN));
    // true applies the floor: a due date before 1990 shows "Diciembre 1989" as the oldest month,
    // in agreement with the footnote set below.
    l.set(52, sp(10) + "Mes mas antiguo o mes de vencimiento: " + oldMonthLabel(s.WDFINI, true));
    l.set(54, sp(19) + s.vars.WVAR2);
    l.set(56, sp(10) +
                  "Factor = -------------------- =  ------------ = " + pic(fact, "999999.9999999"));
    l.set(58, sp(19) + s.vars.WVAR1);
    l.set(60, sp(7) + rep('=', 66));
    l.set(62, sp(19) + "Importe Original: " + pic(amount, kLinePicture4));
    l.set(64, sp(19) + "x Factor     :            " + pic(fact, "99999.9999"));
    l.set(66, sp(37) + rep('-', 18));
    l.set(68, sp(14) + "Cantidad Actualizada:   " + pic(amount * fact, kLinePicture4));
    l.set(70, sp(7) + rep('=', 66));
    // The emptiness test comes first; without the footnote the last printout line stays empty.
    if (!s.WDFINI.empty() && s.WDFINI.year() < 1990)
        l.set(73,
              sp(5) + "** Se tomo, de acuerdo con la ley, Diciembre de 89 como mes mas antiguo.");
    return l.take();
}

} // namespace payments
