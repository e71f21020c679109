#include "reference/factors.h"

#include "datastore/messages.h"
#include "platform/format/months.h"

#include <string>
#include <vector>

namespace reference {

namespace {

using format::Number;

// The rows of one table in a row table ("Con_Tab", "Con_TCon"), read in stored order
// through tag numero. The scope used to reach them is lifted again before returning.
template <typename Row, typename Read>
std::vector<Row> readRows(tables::WorkArea& rows, int numero, Read read) {
    std::vector<Row> out;
    const std::string key = format::STRZERO(numero, 3);
    rows.setOrder("numero");
    rows.setScopeTop(key);
    rows.setScopeBottom(key);
    rows.goTop();
    while (!rows.eof()) {
        out.push_back(read(rows));
        rows.skip(1);
    }
    rows.clearScope();
    return out;
}

struct AdjustRow {
    Number LInf, LSup, Factor;
};

struct TariffRow {
    Number LInf, LSup, Cuota, POrc;
};

} // namespace

std::optional<int> TABLAENVIGOR(Env& env, std::string_view headerAlias, format::Date d) {
    tables::WorkArea* h = env.db.find(headerAlias);
    if (h == nullptr) return std::nullopt;

    h->setOrder("Vigencia");
    h->goTop();
    if (h->eof()) {
        h->setOrder("numero");
        return std::nullopt;
    }
    const format::Date oldest = h->getD("Vigencia");
    h->skip(1);
    if (h->eof()) {
        // A single table is in force at every date.
        h->goTop();
    } else {
        bool chosen = false;
        while (!h->eof()) {
            // The test is against the oldest date, not the previous header: a date before
            // every table (or the empty date) never stops the walk and so gets the newest.
            if (d >= oldest && d < h->getD("Vigencia")) {
                h->skip(-1);
                chosen = true;
                break;
            }
            h->skip(1);
        }
        // Of tables with equal dates the tag keeps the one stored later last.
        if (!chosen) h->goBottom();
    }

    const int numero = static_cast<int>(h->getN("Numero").value());
    // Callers that seek a table by number afterwards rely on this order and position.
    h->setOrder("numero");
    if (!h->seek(format::STRZERO(numero, 3))) return std::nullopt;
    return numero;
}

format::Number FACTORAJUSTE(Env& env, format::Number years, format::Date d,
                            format::Number& WM_NTABAJUSTE) {
    const std::optional<int> numero = TABLAENVIGOR(env, "TCongres", d);
    tables::WorkArea* rows = env.db.find("Con_TCon");
    if (!numero || rows == nullptr) {
        env.ui.alert("No existe la tabla solicitada");
        return Number(0);
    }
    WM_NTABAJUSTE = env.db.area("TCongres").getN("Numero");

    const std::vector<AdjustRow> table =
        readRows<AdjustRow>(*rows, *numero, [](tables::WorkArea& r) {
            return AdjustRow{r.getN("LInf"), r.getN("LSup"), r.getN("Factor")};
        });
    for (const AdjustRow& row : table) {
        if (row.LInf <= years && years <= row.LSup) return row.Factor;
    }
    return Number(0);
}

format::Number FACTORINPC(Env& env, format::Date a, format::Date s, format::Number& older,
                          format::Number& newer) {
    if (a.empty() || s.empty()) return Number(1);

    tables::WorkArea* t = env.db.find("TIndices");
    // Seeks a year record; a missing one ends the routine with its two messages.
    auto seekYear = [&](int year) {
        if (t != nullptr) {
            t->setOrder("Anio");
            if (t->seek(format::STRZERO(year, 4))) return true;
        }
        env.ui.info("No existe indice");
        env.ui.info(format::STRZERO(year, 4));
        return false;
    };

    if (!seekYear(a.year())) return Number(1);
    const Number olderIndex = t->getN(format::inpcField(a.month()));

    // The newer index is the month before the sale, one month further back when that
    // one has not been published yet.
    const int m = s.month();
    const int y = s.year();
    Number newerIndex;
    if (m == 1) {
        if (!seekYear(y - 1)) return Number(1);
        newerIndex = t->getN("Diciembre");
        if (newerIndex == Number(0)) newerIndex = t->getN("Noviembre");
    } else if (m == 2) {
        if (!seekYear(y)) return Number(1);
        newerIndex = t->getN("Enero");
        if (newerIndex == Number(0)) {
            if (!seekYear(y - 1)) return Number(1);
            newerIndex = t->getN("Diciembre");
        }
    } else {
        if (!seekYear(y)) return Number(1);
        newerIndex = t->getN(format::inpcField(m - 1));
        if (newerIndex == Number(0)) newerIndex = t->getN(format::inpcField(m - 2));
    }

    // Division by a zero index gives 0, which the floor below turns into 1.
    Number factor = format::ROUND(newerIndex / olderIndex, 4);
    if (factor < Number(1)) factor = Number(1);

    older = olderIndex;
    newer = newerIndex;
    return factor;
}

format::Number ISRTARIFA154(Env& env, format::Number base, format::Date d,
                            format::Number& WM_NTABISR, Tarifa154& breakdown) {
    const std::optional<int> numero = TABLAENVIGOR(env, "Tablas", d);
    if (!numero) {
        env.ui.info("No existe la tabla de isr seleccionada");
        return Number(0);
    }
    return ISRTARIFA154TABLA(env, base, *numero, WM_NTABISR, breakdown);
}

format::Number ISRTARIFA154TABLA(Env& env, format::Number base, int numero,
                                 format::Number& WM_NTABISR, Tarifa154& breakdown) {
    tables::WorkArea* header = env.db.find("Tablas");
    tables::WorkArea* rows = env.db.find("Con_Tab");
    if (header != nullptr) header->setOrder("numero");
    if (header == nullptr || rows == nullptr || !header->seek(format::STRZERO(numero, 3))) {
        env.ui.info("No existe la tabla de isr seleccionada");
        return Number(0);
    }
    WM_NTABISR = header->getN("Numero");
    const int rengs = static_cast<int>(header->getN("Rengs").value());

    const std::vector<TariffRow> table =
        readRows<TariffRow>(*rows, numero, [](tables::WorkArea& r) {
            return TariffRow{r.getN("LInf"), r.getN("LSup"), r.getN("Cuota"), r.getN("POrc")};
        });
    if (table.empty()) {
        datastore::ERRORADMI(env.ui, 99);
        return Number(0);
    }

    // The walk covers the header's Rengs rows. A header whose count disagrees with its
    // rows (not one the editor made) is walked over the rows it really has.
    const int count = static_cast<int>(table.size());
    const int limit = (rengs >= 1 && rengs <= count) ? rengs : count;
    int applied = -1;
    for (int i = 0; i < limit; ++i) {
        if (table[i].LInf <= base && base <= table[i].LSup) {
            applied = i;
            break;
        }
    }
    if (applied < 0) {
        // No bracket holds the base: above the top bracket the last row applies; in a gap
        // between brackets the bracket below it, and below the first bracket the first row.
        applied = 0;
        for (int i = 0; i < limit; ++i) {
            if (table[i].LInf <= base) applied = i;
        }
    }
    const TariffRow& row = table[static_cast<std::size_t>(applied)];

    const Number excess = base - row.LInf;
    const Number marginal = format::ROUND(excess * (row.POrc / Number(100)), 2);
    const Number tax = marginal + row.Cuota;

    breakdown.WNLIMITEINFERIOR = row.LInf;
    breakdown.WNEXEDENTELIMITE = excess;
    breakdown.WNPORCENTAJE = row.POrc;
    breakdown.WNIMARGINAL = marginal;
    breakdown.WNCUOTA = row.Cuota;
    breakdown.WNIMPUESTO = tax;
    return tax;
}

} // namespace reference
