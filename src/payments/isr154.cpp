/*
 * Applies one art. 154 tariff table to a taxable amount and lays out the steps. openIsr154 lists
 * the Tablas rows and selects the first. chooseTabla re-reads a table's Vigencia and reruns
 * CALCULAISR154, which hands the amount and table number to reference::ISRTARIFA154TABLA and keeps
 * the breakdown it returns. isr154Label and RIMPISR154 only format that breakdown.
 */
#include "payments/isr154.h"

#include "payments/latepayment.h"
#include "payments/printlines.h"

namespace payments {

using format::Number;

CalIsr154 openIsr154(reference::Env& env) {
    CalIsr154 s;
    // Without a Tablas work area the list is empty and chosen stays -1, so a later computation
    // with a positive amount tells the user the table is missing.
    tables::WorkArea* h = env.db.find("Tablas");
    if (h == nullptr) return s;
    h->setOrder("numero");
    h->scan([&] {
        TablaItem item;
        item.numero = static_cast<int>(h->getN("Numero").value());
        item.vigencia = h->getD("Vigencia");
        // Example: table 7 gives text starting "0007  FECHA:"; chooseTabla reads those four digits
        // back.
        item.text = format::STRZERO(item.numero, 4) + "  FECHA:" + format::DTOC(item.vigencia);
        s.tablas.push_back(std::move(item));
    });
    if (!s.tablas.empty()) {
        s.chosen = 0;
        s.vigencia = s.tablas.front().vigencia;
        // Leaves the work area positioned on the first table's row, sought by its number in three
        // digits.
        h->seek(format::STRZERO(s.tablas.front().numero, 3));
    }
    return s;
}

void chooseTabla(reference::Env& env, CalIsr154& s, int index) {
    // Out-of-range indices, including any index on an empty list, are ignored and leave the state
    // unchanged.
    if (index < 0 || index >= static_cast<int>(s.tablas.size())) return;
    s.chosen = index;
    // The table is sought again by the number the item shows: another user may have
    // changed its date since the list was made.
    const int numero = static_cast<int>(format::VAL(s.tablas[index].text.substr(0, 4)).value());
    if (tables::WorkArea* h = env.db.find("Tablas")) {
        h->setOrder("numero");
        // If the seek fails, the previous Vigencia stays.
        if (h->seek(format::STRZERO(numero, 3))) s.vigencia = h->getD("Vigencia");
    }
    CALCULAISR154(env, s);
}

void CALCULAISR154(reference::Env& env, CalIsr154& s) {
    // Only the tax is cleared here; the other breakdown fields keep their earlier values, but
    // RIMPISR154 prints nothing for such an amount.
    if (s.WNINGGRAV <= Number(0)) {
        s.breakdown.WNIMPUESTO = Number(0);
        return;
    }
    if (s.chosen < 0) {
        env.ui.info("No existe la tabla de isr seleccionada");
        s.breakdown = reference::Tarifa154{};
        return;
    }
    // chosen is not -1 here, and only openIsr154 and chooseTabla set it, each to an index inside
    // the list.
    const int numero = s.tablas[static_cast<std::size_t>(s.chosen)].numero;
    reference::Tarifa154 step;
    reference::ISRTARIFA154TABLA(env, s.WNINGGRAV, numero, s.WM_NTABISR, step);
    // A failed step leaves `step` at zeros: the tax and its breakdown are cleared.
    s.breakdown = step;
}

std::string isr154Label(const CalIsr154& s) {
    return format::TRANSFORM(s.breakdown.WNIMPUESTO.value(), kAmountPicture);
}

std::vector<std::string> RIMPISR154(const CalIsr154& s) {
    // Same test as CALCULAISR154, so an amount that never reached the tariff step prints no lines.
    if (s.WNINGGRAV <= Number(0)) return {};
    const reference::Tarifa154& b = s.breakdown;
    const std::string rule = sp(56) + rep('-', 15);
    return {
        "Calculo del Impuesto",
        " ",
        "    Base del Impuesto:                                  " +
            pic(s.WNINGGRAV, "$999,999,999.99"),
        "(-) Limite Inferior:                                    " +
            pic(b.WNLIMITEINFERIOR, "999,9999,999.99"),
        rule,
        "(=) Excedente del Limite Inferior:                      " +
            pic(b.WNEXEDENTELIMITE, "$999,999,999.99"),
        "(X) Porcentaje para aplicarse sobre el limite inferior: " +
            pic(b.WNPORCENTAJE, " 999,999,999.99") + "%",
        rule,
        "(=) Impuesto marginal:                                  " +
            pic(b.WNIMARGINAL, "$999,999,999.99"),
        "(+) Cuota fija:                                         " +
            pic(b.WNCUOTA, " 999,999,999.99"),
        sp(56) + rep('=', 15),
        "(=) Impuesto:                                           " +
            pic(b.WNIMPUESTO, "$999,999,999.99"),
        rep('-', 75),
    };
}

} // namespace payments
