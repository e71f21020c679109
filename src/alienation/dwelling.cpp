/*
 * Applies the 1,500,000-UDI dwelling exemption and works out the excess land beyond three times
 * the built area. dwellingStep turns the excess of the base price over the exempt amount into the
 * factor WM_NFACCAS and scales the case's costs and prices by it. udiNotice computes the same
 * excess for the UDI field's dialog and picks the land cost and price to prorate. CALCULAEXCEDENTE
 * turns those into hand-over values for a following land-only run, which takeExcessLand loads and
 * clearExcessLand empties.
 */
#include "alienation/dwelling.h"

#include "shell/state/programstate.h"

namespace alienation {

namespace {

Number excessOver(Number price, Number udi) {
    return ROUND(price - Number(kExemptUdis, 10, 0) * udi, 4);
}

// The amounts the dwelling factor scales in each case.
std::vector<Number*> scaledAmounts(CalcState& s, CaseKind kind) {
    switch (kind) {
    case CaseKind::SoloConstruccion:
        return {&s.WM_NCACOSTOCOMPRACONST, &s.WM_NPRECIOVENTA_1525};
    case CaseKind::TerrConstMisma8020:
        return {&s.WM_NCACOSTOCOMPRA, &s.WM_NPRECIOVENTA_1525};
    case CaseKind::TerrConstMisma:
        return {&s.WM_NCATCOSTOCOMPRA, &s.WM_NCACCOSTOCOMPRA, &s.WM_NPRECIOVENTA_1525};
    case CaseKind::TerrConst:
        return {&s.WM_NCATCOSTOCOMPRA, &s.WM_NCACCOSTOCOMPRA, &s.WM_NPRECITERRENOVENTA,
                &s.WM_NPRECIOVENTA_1525};
    case CaseKind::SoloTerreno:
        // Land only: the factor is set, but no amount is scaled here.
        break;
    }
    return {};
}

} // namespace

Number dwellingBasePrice(const CalcState& s, CaseKind kind) {
    if (kind == CaseKind::TerrConst) return s.WM_NPRECITERRENOVENTA + s.WM_NPRECIOVENTA_1525;
    return s.WM_NPRECIOVENTA_1525;
}

bool dwellingStep(kit::Prompter& ui, CalcState& s, CaseKind kind) {
    if (!s.WM_LESCASA || s.WM_LCALCAS) return true;
    const Number price = dwellingBasePrice(s, kind);
    // The unscaled price is kept before any scaling.
    s.WM_NVTAORI = price;
    if (!s.WM_LEXENT) {
        // No right to the exemption means factor 1, so later scaling leaves amounts as they are.
        s.WM_NFACCAS = Number(1);
        return true;
    }
    const Number excess = excessOver(price, s.WM_NVALUDI);
    if (excess <= Number(0)) {
        ui.info("El precio de venta es menor a 1500000 udis. El calculo esta excento por "
                "articulo 109-15 a) de L.I.S.R.");
        return false;
    }
    // A UDI value of 7 gives a limit of 10,500,000. A price of 14,000,000 then leaves 3,500,000, a
    // factor of 0.25 shown as 25%, and each amount of the case is multiplied by it.
    s.WM_NFACCAS = ROUND(excess / price, 8);
    ui.info("Los valores se ajustaran a " +
            format::TRANSFORM((s.WM_NFACCAS * Number(100)).value(), "999.9999%"));
    for (Number* amount : scaledAmounts(s, kind)) *amount = ROUND(*amount * s.WM_NFACCAS, 2);
    return true;
}

UdiNotice udiNotice(CalcState& s, Handover& program, CaseKind kind) {
    UdiNotice n;
    n.price = dwellingBasePrice(s, kind);
    program.WM_NCONSUP = n.price;
    switch (kind) {
    case CaseKind::TerrConstMisma8020:
        s.WNCOMPRA = s.WM_NCACOSTOCOMPRA;
        s.WNVENTA = s.WM_NPRECIOVENTA_1525;
        break;
    case CaseKind::TerrConstMisma:
        s.WNCOMPRA = s.WM_NCATCOSTOCOMPRA;
        s.WNVENTA = s.WM_NPRECIOVENTA_1525;
        break;
    case CaseKind::TerrConst:
        s.WNCOMPRA = s.WM_NCATCOSTOCOMPRA;
        s.WNVENTA = s.WM_NPRECITERRENOVENTA;
        break;
    case CaseKind::SoloConstruccion:
    case CaseKind::SoloTerreno:
        break;
    }
    n.excess = excessOver(n.price, s.WM_NVALUDI);
    // The limit is rounded to 2 decimals and the excess to 4, so difference and excess can differ
    // slightly.
    n.limit = ROUND(Number(kExemptUdis, 10, 0) * s.WM_NVALUDI, 2);
    n.difference = n.price - n.limit;
    n.exempt = n.excess <= Number(0);
    if (n.exempt) {
        n.message = "Exedente menor o igual a cero. El calculo esta excento por articulo 109-15 "
                    "a) de L.I.S.R.";
    } else {
        const Number ratio = ROUND(n.excess / n.price, 8);
        n.message = "Los valores de Adquisicion, venta y otras deducciones se ajustaran al " +
                    format::TRANSFORM((ratio * Number(100)).value(), "999,99%");
    }
    // Only an exempt combined case goes on to ask for the land and built areas.
    n.asksAreas = n.exempt && kind != CaseKind::SoloConstruccion && kind != CaseKind::SoloTerreno;
    return n;
}

ExcessNotice CALCULAEXCEDENTE(CalcState& s, Handover& program, CaseKind kind) {
    ExcessNotice n;
    n.land = s.WM_NSUPTERR;
    n.builtTimes3 = Number(3) * s.WM_NSUPCONS;
    // Land of 500 m² and built area of 100 m² give 500 − 300 = 200 m² of excess.
    program.WM_NDIF = s.WM_NSUPTERR - n.builtTimes3;
    if (program.WM_NDIF <= Number(0)) {
        program.WM_DADQSUP = Date();
        program.WM_DENASUP = Date();
        program.WM_NADQSUP = Number(0);
        program.WM_NENASUP = Number(0);
        program.WM_NDIF = Number(0);
        n.message =
            "La diferencia es menor o igual a cero. El calculo esta exento por art 129 RISR";
    } else {
        // TerrConst takes WM_DTFCOMPRA; every other case takes WM_DCFCOMPRA.
        program.WM_DADQSUP = kind == CaseKind::TerrConst ? s.WM_DTFCOMPRA : s.WM_DCFCOMPRA;
        program.WM_DENASUP = s.WM_DFVENTA;
        // A land area of 0 prorates nothing: dividing by zero gives 0.
        program.WM_NADQSUP = ROUND(s.WNCOMPRA / s.WM_NSUPTERR, 2) * program.WM_NDIF;
        // The price is taken per square metre, rounded, then multiplied by the excess: WNVENTA
        // 1,000,000 over 500 m² is 2,000, and 2,000 × 200 gives 400,000.
        program.WM_NENASUP = ROUND(s.WNVENTA / s.WM_NSUPTERR, 2) * program.WM_NDIF;
        n.message = "La diferencia es mayor a cero se pasara a calculo de solo terreno con los "
                    "siguientes valores";
        n.costText = format::TRANSFORM(program.WM_NADQSUP.value(), "$999,999,999.99");
        n.priceText = format::TRANSFORM(program.WM_NENASUP.value(), "$999,999,999.99");
    }
    n.difference = program.WM_NDIF;
    // Set in both branches.
    s.WLSALECALCULO = true;
    return n;
}

bool takeExcessLand(CalcState& s, const Handover& program) {
    if (program.WM_NDIF <= Number(0)) return false;
    s.WM_DFCOMPRATERR = program.WM_DADQSUP;
    s.WM_NACOSTOCOMPRATERR = program.WM_NADQSUP;
    s.WM_DFVENTA = program.WM_DENASUP;
    // The payment date follows the sale date of the excess land.
    s.WM_DFECPAG = program.WM_DENASUP;
    s.WM_NPRECIOVENTA_1525 = program.WM_NENASUP;
    return true;
}

void clearExcessLand(Handover& program, bool keepConsideration) {
    program.WM_NDIF = Number(0);
    program.WM_DADQSUP = Date();
    program.WM_DENASUP = Date();
    program.WM_NADQSUP = Number(0);
    program.WM_NENASUP = Number(0);
    if (!keepConsideration) program.WM_NCONSUP = Number(0);
}

} // namespace alienation
