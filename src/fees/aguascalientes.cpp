/*
 * Computes and prints the Aguascalientes notary fees. The file-local table kRows gives each AgsRow
 * its key, caption, pricing kind and detail kind, indexed by the enum's integer value. CALCULAAGS
 * walks the rows in enum order: it prices the three 7-IV rows through the bracket tariff kArt7 and
 * the others per unit or by half, each with the surcharges of CALCULAHORASFUERA, and writes every
 * WNNETOART and WNTOTAL back into the AgsValues it is given. IMPRIMEARANCELESAGUASCALIENTS only
 * reads those stored fees, so the printout reflects the values as of the last CALCULAAGS.
 */
#include "fees/aguascalientes.h"

#include "fees/tariff.h"
#include "platform/format/codepage.h"

namespace fees {

namespace {

// Article 7-IV, bounds in minimum wages; the rate applies to the whole amount.
const Tariff kArt7 = {
    Unit::Vsm,
    Unit::Vsm,
    0,
    false,
    {
        {1500.99, 15},
        {4500.99, 15, RateOn::WholeAmount, 0.005},
        {13500.99, 20, RateOn::WholeAmount, 0.004},
        {kNoLimit, 35, RateOn::WholeAmount, 0.003},
    },
};

// CALCULAAGS prices the first three rows by their position, not by this field; among the other
// rows, Half means half the row's peso amount, and anything else goes through CALARTSM with
// vsmPerUnit.
enum class Pricing { Art7, PerUnit, Half };
// Chooses which text baseDetail builds under the row's fee line on the printout.
enum class Detail { Amount, Quantity, Commercial, Capital, Leaves, Signatures, Days };

struct RowInfo {
    const char* key;
    const char* caption; // printed before the dots
    Pricing pricing;
    Detail detail;
};

// Must list the rows in exactly the order of AgsRow, because info indexes it by the enum's integer
// value; the three 7-IV rows share one caption.
const RowInfo kRows[kAgsRows] = {
    {"71", "7-IV.- Actos o contratos en general, definitivos y estimables en dinero ",
     Pricing::Art7, Detail::Amount},
    {"72", "7-IV.- Actos o contratos en general, definitivos y estimables en dinero ",
     Pricing::Art7, Detail::Amount},
    {"73", "7-IV.- Actos o contratos en general, definitivos y estimables en dinero ",
     Pricing::Art7, Detail::Amount},
    {"11", "11- Documentos en que no se determino su valor ni hay datos para fijarlo",
     Pricing::PerUnit, Detail::Quantity},
    {"12", "12- Escritura de cancelación o extinción de obligaciones", Pricing::PerUnit,
     Detail::Quantity},
    {"13a", "13-a Poderes, substitución o protocolización Personas Físicas", Pricing::PerUnit,
     Detail::Quantity},
    {"13b", "13-b Poderes, substitución o protocolización Personas Morales", Pricing::PerUnit,
     Detail::Quantity},
    {"14", "14- Instrumentos que modifiquen el régimen de propiedad en condominio", Pricing::Half,
     Detail::Commercial},
    {"15", "15- Constitución de asociaciones civiles", Pricing::PerUnit, Detail::Quantity},
    {"16", "16- Aumentos de capital social en las sociedades mercantiles", Pricing::Half,
     Detail::Capital},
    {"17", "17- Testamentos públicos abiertos", Pricing::PerUnit, Detail::Leaves},
    {"18", "18- Razón y autorización del sobre de un testamento cerrado", Pricing::PerUnit,
     Detail::Quantity},
    {"19", "19- Protestos de documentos mercantiles", Pricing::PerUnit, Detail::Quantity},
    {"20", "20- Protocolización de documentos", Pricing::PerUnit, Detail::Leaves},
    {"21", "21- Certificación de hechos", Pricing::PerUnit, Detail::Quantity},
    {"22", "22- Certificación o reconocimiento de firmas", Pricing::PerUnit, Detail::Signatures},
    {"23", "23- Cotejo de documentos y expedición de la certificación", Pricing::PerUnit,
     Detail::Leaves},
    {"26", "26- Actos fuera del lugar de residencia", Pricing::PerUnit, Detail::Days},
    {"27", "27- Actos, contratos o convenios que se asienten en el Protocolo(...)",
     Pricing::PerUnit, Detail::Quantity},
};

// No bounds check: r must be one of the kAgsRows enumerators.
const RowInfo& info(AgsRow r) {
    return kRows[static_cast<int>(r)];
}

// Minimum wages per act of a row priced per unit. The extra leaves of row 23 add a
// thousandth of a wage each, as the tariff has it.
Number vsmPerUnit(const AgsValues& v, AgsRow r) {
    switch (r) {
    case AgsRow::R13A:
    case AgsRow::R18:
        return Number(10);
    case AgsRow::R11:
    case AgsRow::R12:
    case AgsRow::R13B:
        return Number(15);
    case AgsRow::R15:
        return Number(25);
    case AgsRow::R17:
        // With 5 leaves: 10 + (5 − 2) = 13 VSM per act; up to 2 leaves stays at 10.
        return v.WNART17FOJAS <= Number(2) ? Number(10) : Number(10) + (v.WNART17FOJAS - Number(2));
    case AgsRow::R20:
        // With 14 leaves: 10 + (14 − 10) × 0.5 = 12 VSM per act.
        return v.WNART20FOJAS <= Number(10)
                   ? Number(10)
                   : Number(10) + (v.WNART20FOJAS - Number(10)) * Number(0.5);
    case AgsRow::R22:
        return v.WNART22FIRMAS <= Number(2) ? Number(5) : Number(5) + (v.WNART22FIRMAS - Number(2));
    case AgsRow::R23:
        return v.WNART23FOJAS <= Number(1)
                   ? Number(1)
                   : Number(1) + (v.WNART23FOJAS - Number(1)) * Number(0.001);
    // CALCULAAGS calls this only for the per-unit rows, so the 7-IV and Half rows never take this
    // branch there.
    default: // 19, 21, 26, 27
        return Number(5);
    }
}

std::string count(Number v) {
    return format::TRANSFORM(v.value(), "999");
}

std::string baseDetail(const AgsValues& v, AgsRow r) {
    const AgsRowValues& x = v.row(r);
    switch (info(r).detail) {
    case Detail::Amount:
        return "Importe: " + printMoney(x.WNART);
    case Detail::Quantity:
        return "Cantidad: " + count(x.WNART);
    case Detail::Commercial:
        return "Valor comercial: " + printMoney(x.WNART);
    case Detail::Capital:
        return "Exedente o aumento de capital: " + printMoney(x.WNART);
    // Only rows 17, 20 and 23 carry Detail::Leaves in kRows, so any row other than 17 or 20 reads
    // the leaves of row 23.
    case Detail::Leaves: {
        const Number leaves = r == AgsRow::R17   ? v.WNART17FOJAS
                              : r == AgsRow::R20 ? v.WNART20FOJAS
                                                 : v.WNART23FOJAS;
        return "Fojas: " + count(leaves) + "  " + "Cantidad: " + count(x.WNART);
    }
    case Detail::Signatures:
        return "Firmas: " + count(v.WNART22FIRMAS) + "  " + "Cantidad: " + count(x.WNART);
    case Detail::Days:
        return "Dias: " + count(v.WNART26DIAS) + "  " +
               "Gastos de transportacion y Hospedaje: " + printMoney(v.WNART26TRANHOSPALIM);
    }
    // Reached only if detail holds a value outside the enumerators handled above.
    return {};
}

std::string feeLine(const std::string& caption, Number fee) {
    // Pads the caption with dots to 72 characters before ": " and the amount.
    return format::PADR(caption, 72, '.') + ": " + printMoney(fee);
}

} // namespace

const char* agsRowKey(AgsRow r) {
    return info(r).key;
}

// Example with base 1,000: out of hours adds 500, or 1,000 when the night box is also set; outside
// the office adds 5 VSM on top. A zero base returns no surcharge at all, including the
// outside-office part.
Number CALCULAHORASFUERA(Number base, bool fueraNotaria, bool fueraHora, bool de20a8,
                         Number W_NSALMINZONA) {
    Number s(0);
    if (base == Number(0)) return s;
    if (fueraHora) s = s + (de20a8 ? base : format::ROUND(base * Number(0.5), 2));
    if (fueraNotaria) s = s + VSM(5, W_NSALMINZONA);
    return s;
}

Number CALARTSM(Number vsmPerUnit, Number quantity, bool fueraNotaria, bool fueraHora, bool de20a8,
                Number W_NSALMINZONA) {
    // Rounds only after both products: 1.01 VSM × 3 acts × 103.74 = 314.3322, kept as 314.33.
    const Number b = format::ROUND(vsmPerUnit * quantity * W_NSALMINZONA, 2);
    return b + CALCULAHORASFUERA(b, fueraNotaria, fueraHora, de20a8, W_NSALMINZONA);
}

Number CALART7(Number amount, bool fueraNotaria, bool fueraHora, bool de20a8,
               Number W_NSALMINZONA) {
    // The surcharges are taken on the bracket fee, not on the peso amount.
    const Number b = BRACKETFEE(kArt7, amount, W_NSALMINZONA);
    return b + CALCULAHORASFUERA(b, fueraNotaria, fueraHora, de20a8, W_NSALMINZONA);
}

Totals CALCULAAGS(AgsValues& v, Number W) {
    v.WNTOTAL = Number(0);

    // The greatest of the three 7-IV fees is the principal act, charged in full; the
    // other two are charged at half. Of equal greatest fees the first is principal.
    Number f[3];
    // Each 7-IV row is priced with its own surcharges before the principal is chosen, so halving
    // also halves those surcharges.
    for (int i = 0; i < 3; ++i) {
        const AgsRowValues& x = v.rows[i];
        f[i] = CALART7(x.WNART, x.WLFUERANOTART, x.WLFUERAHORA, x.WLDE20A8, W);
    }
    // Fees {100, 300, 300}: row 71 loses to 72, and 72 ≥ 73, so principal is 1 and row 73 is
    // halved; {300, 300, 100} gives 0.
    const int principal = f[0] >= f[1] && f[0] >= f[2] ? 0 : f[1] >= f[2] ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        v.rows[i].WNNETOART = f[i] * (i == principal ? Number(1) : Number(0.5));

    for (int i = 3; i < kAgsRows; ++i) {
        const AgsRow r = static_cast<AgsRow>(i);
        AgsRowValues& x = v.rows[i];
        if (info(r).pricing == Pricing::Half) {
            // E.g. an amount of 12,345.60 gives a base of 6,172.80; the surcharges then apply to
            // that half.
            const Number b = format::ROUND(x.WNART * Number(0.5), 2);
            x.WNNETOART = b + CALCULAHORASFUERA(b, x.WLFUERANOTART, x.WLFUERAHORA, x.WLDE20A8, W);
        } else if (r == AgsRow::R26) {
            // Row 26 takes its quantity from WNART26DIAS and prices with all three boxes forced
            // off, so its row flags never change its fee.
            x.WNNETOART = CALARTSM(vsmPerUnit(v, r), v.WNART26DIAS, false, false, false, W);
        } else {
            x.WNNETOART =
                CALARTSM(vsmPerUnit(v, r), x.WNART, x.WLFUERANOTART, x.WLFUERAHORA, x.WLDE20A8, W);
        }
    }

    // Row 26's expenses are added after its day fee, then row 27 and the free concepts.
    Number total(0);
    for (int i = 0; i < kAgsRows; ++i) {
        total = total + v.rows[i].WNNETOART;
        // Adding the expenses right after row 26's day fee matches the printout, which shows row
        // 26's fee with its expenses.
        if (static_cast<AgsRow>(i) == AgsRow::R26) total = total + v.WNART26TRANHOSPALIM;
    }
    // Both free concepts are added as they stand; the printout lists only those above 0.
    total = total + v.WNOTROCONC1 + v.WNOTROCONC2;
    v.WNTOTAL = total;
    // FEETOTALS derives VAT and the grand total from the stored WNTOTAL.
    return FEETOTALS(v.WNTOTAL);
}

std::vector<std::string> IMPRIMEARANCELESAGUASCALIENTS(const AgsValues& v) {
    std::vector<std::string> lines;
    for (int i = 0; i < kAgsRows; ++i) {
        const AgsRow r = static_cast<AgsRow>(i);
        const AgsRowValues& x = v.rows[i];
        // A row with a zero stored fee gets neither a fee line nor a detail line.
        if (x.WNNETOART == Number(0)) continue;
        const Number fee = r == AgsRow::R26 ? x.WNNETOART + v.WNART26TRANHOSPALIM : x.WNNETOART;
        lines.push_back(feeLine(info(r).caption, fee));
        std::string detail = baseDetail(v, r);
        // Row 26 is priced with the boxes off in CALCULAAGS, so its tags are not printed either.
        if (r != AgsRow::R26) {
            if (x.WLFUERANOTART) detail += " [Fuera de notaria]";
            if (x.WLFUERAHORA) {
                detail += " [Fuera de horario normal]";
                if (x.WLDE20A8) detail += "  [De 20 a 8 horas del dia siguiente]";
            }
        }
        // Skips the detail line only when baseDetail produced nothing but blanks.
        if (!format::ALLTRIM(detail).empty()) lines.push_back(detail);
        lines.emplace_back();
    }
    // text refers to v's strings, which outlive this loop.
    const struct {
        const char* caption;
        const std::string& text;
        Number amount;
    } concepts[] = {{"Otro Concepto 1", v.WCOTROCONC1, v.WNOTROCONC1},
                    {"Otro Concepto 2", v.WCOTROCONC2, v.WNOTROCONC2}};
    for (const auto& c : concepts) {
        if (!(c.amount > Number(0))) continue;
        lines.push_back(feeLine(c.caption, c.amount));
        // The concept text is printed as characters 1–100, then 101–200 of the text padded to 200.
        lines.push_back(firstChars(c.text, 100));
        lines.push_back(lastChars(c.text, 200, 100));
        lines.emplace_back();
    }
    // The totals block sits 64 blanks in and recomputes VAT from WNTOTAL.
    appendTotals(lines, v.WNTOTAL, 64, {"Subtotal: ", "IVA:      ", "Total:    "});
    return lines;
}

} // namespace fees
