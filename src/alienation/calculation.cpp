/*
 * Works out the gain and the provisional payment of a property sale, in five cases: land only,
 * construction only, both parts bought on one date with separate costs or one cost split 80/20,
 * and both parts bought on separate dates. Each case has a Sin and a Con variant, told by the case
 * text. A run clears its updated figures, reduces costs and price while nonTaxedOpen answers true,
 * and may stop at dwellingStep. It then converts costs with currentPesos, takes betterFactor of
 * two factors, applies the 10 % floor, and in Con adds dated expenses and improvements. Last it
 * writes one AuxVen row per seller, calls the report callback and closes the WM_LCALEX and
 * WM_LCALCAS latches in CalcState, so that a repeat run does not reduce twice.
 */
#include "alienation/calculation.h"

#include "alienation/costbasis.h"
#include "alienation/deductions.h"
#include "alienation/dwelling.h"
#include "platform/tables/rowwriter.h"
#include "shell/state/programstate.h"

#include <algorithm>
#include <optional>

namespace alienation {

namespace {

// The two variants of a case, told by the case text.
enum class Variant { Sin, Con };

// Matches only the stem followed by exactly three characters. With stem "SoloTerreno" (11
// characters), "SoloTerrenoCon" has 14 characters and a tail of "Con", so it gives Con.
// "SoloTerreno" alone or "SoloTerrenoCons" fails the size test and gives no variant, which the
// callers report through unknownCase.
std::optional<Variant> variantOf(std::string_view text, std::string_view stem) {
    if (text.size() != stem.size() + 3 || text.substr(0, stem.size()) != stem) return std::nullopt;
    const std::string_view tail = text.substr(stem.size());
    if (tail == "Sin") return Variant::Sin;
    if (tail == "Con") return Variant::Con;
    return std::nullopt;
}

tables::Status unknownCase(std::string_view text) {
    return tables::Status::failure("Tipo de calculo desconocido: " + std::string(text));
}

// Answers null when no work area of that name is open; every case checks for this before touching
// any state.
tables::WorkArea* auxVen(CalcEnv& env) {
    return env.ref.db.find("AuxVen");
}

tables::Status noAuxVen() {
    return tables::Status::failure("La tabla AuxVen no esta abierta");
}

// A seller's share of x: equal parts, or by the row's AProp (divided by 100 first).
Number shareOf(const CalcState& s, Number x, Number aprop) {
    // With equal shares every seller gets x over WM_NVENGRABADOS: 1000 among 3 gives 333.33 each.
    // Otherwise an AProp of 25 on 1000 gives 250.00.
    if (s.WM_LPORCIGUALES) return ROUND(x / s.WM_NVENGRABADOS, 2);
    return ROUND(x * (aprop / Number(100)), 2);
}

// The AProp part of x, whatever the equal-shares choice.
Number apropPart(Number x, Number aprop) {
    return ROUND(x * (aprop / Number(100)), 2);
}

using tables::RowWriter;

// The 10 % floor: an updated cost below a tenth of the price becomes that tenth, not
// rounded. Answers whether it was taken. A price in cents has a tenth with three
// decimals, and the product in doubles can overshoot it by its last bit: the two are
// compared at those three places, so that a cost equal to the tenth is kept.
bool tenPercentFloor(Number& updated, Number price) {
    // Example: a price of 1234.56 has a tenth of 123.456. An updated 123.46 is kept, and an
    // updated 123.45 becomes 123.456.
    const Number tenth = price * Number::lit("0.10");
    if (ROUND(updated, 3) < ROUND(tenth, 3)) {
        updated = tenth;
        return true;
    }
    return false;
}

// Example: 23.5 years become 20, and 12 years stay 12.
Number capAt20(Number years) {
    return years > Number(20) ? Number(20) : years;
}

// Each listed amount is replaced in place, and only while the non-taxed latch is open; once it is
// closed, later runs see the already reduced figures.
void reduceByNonTaxed(CalcState& s, std::initializer_list<Number*> amounts) {
    if (!nonTaxedOpen(s)) return;
    for (Number* a : amounts) *a = lessNonTaxed(*a, s.WM_NTOTALEX);
}

// A run that the dwelling exemption ends has already reduced the cost and the price by
// the non-taxed percentage: the latch is closed here too, with the deductions reduced
// like the engines would, so that every later run starts from the same figures.
void endAtExemption(CalcState& s, Variant variant, std::initializer_list<Part> parts) {
    // With the latch already closed nothing changes, so an exemption reached on a later run does
    // not reduce the entered deductions again.
    if (!nonTaxedOpen(s)) return;
    if (variant == Variant::Con)
        for (Part p : parts) reduceEnteredByNonTaxed(s, p);
    s.WM_LCALEX = true;
}

void closeNonTaxedLatch(CalcState& s) {
    // Closes only when there is a non-taxed total; with WM_NTOTALEX at zero the latch stays as it
    // is.
    if (s.WM_NTOTALEX != Number(0) && !s.WM_LCALEX) s.WM_LCALEX = true;
}

void closeDwellingLatch(CalcState& s) {
    if (s.WM_LESCASA && !s.WM_LCALCAS) s.WM_LCALCAS = true;
}

// A seller row that cannot be written ends the run without its report; the amounts
// were already reduced in place by the open latches, so they close all the same, and a
// further run does not reduce them a second time.
tables::Status failedSellers(CalcState& s, const tables::Status& st, bool dwelling) {
    // Only the cases that pass the dwelling step close its latch here; the land-only case passes
    // false.
    if (dwelling) closeDwellingLatch(s);
    closeNonTaxedLatch(s);
    return st;
}

void showReport(CalcEnv& env, CalcState& s, tables::WorkArea& av, ReportId id,
                const std::string& argument = {}) {
    // The callback gets the table rewound to its first row, whatever row the seller loop left it
    // on; with no callback set, only the rewind happens.
    av.goTop();
    if (env.onReport) env.onReport(s, id, argument);
}

int sellerType(const CalcState& s) {
    // Type 2 and type 3 select the fixed-rate branches of the seller loops; every other value goes
    // through the ISRTARIFA154 tariff.
    return static_cast<int>(s.WM_NTIPOCA.value());
}

// The provisional payment's split: 5 % of the gain to the state, at most the payment;
// the rest to the federation. Neither is ever below 0.
void writeSplit(RowWriter& w, Number ganancia, Number pago) {
    // Example: a gain of 100000 with a payment of 3000 gives A154B 5000, EntFed 3000 and
    // Federacion 0. With a payment of 8000 it gives EntFed 5000 and Federacion 3000.
    const Number a154b = ROUND(ganancia * Number::lit("0.05"), 2);
    Number entFed = a154b > pago ? pago : a154b;
    if (entFed < Number(0)) entFed = Number(0);
    Number federacion = pago - entFed;
    if (federacion < Number(0)) federacion = Number(0);
    w.put("A154B", a154b);
    w.put("EntFed", entFed);
    w.put("Federacion", federacion);
}

// The seller loop of the cases with one holding period.
struct OnePeriod {
    Number gain;          // the whole gain
    Number price;         // the whole price
    Number years;         // the capped years
    Number consideration; // what each seller's ContraPre is the AProp part of
    Number deductions;    // the whole updated deductions
};

// Walks AuxVen from the top and writes every figure into each seller row. For type 2 the base is
// the seller's share of the price, otherwise of the gain, and annual is that base over the capped
// years. Example: a gain of 600000, an AProp of 50 and 12 years give a base of 300000 and an
// annual of 25000. Only the tariff branch multiplies the tax by the years to get the payment. When
// annual is zero or below, tax and payment stay 0. The first row that fails to write stops the
// loop, and the rows written before it keep their values.
tables::Status sellersOnePeriod(CalcEnv& env, CalcState& s, tables::WorkArea& av,
                                const OnePeriod& in) {
    const int type = sellerType(s);
    for (av.goTop(); !av.eof(); av.skip(1)) {
        RowWriter w(av);
        const Number aprop = av.getN("AProp");
        const Number base = shareOf(s, type == 2 ? in.price : in.gain, aprop);
        const Number annual = ROUND(base / in.years, 2);
        Number tax = 0;
        Number pago = 0;
        if (annual > Number(0)) {
            if (type == 2) {
                tax = ROUND(apropPart(in.price, aprop) * Number::lit("0.25"), 2);
                pago = tax;
            } else if (type == 3) {
                tax = ROUND(apropPart(in.gain, aprop) * Number::lit("0.30"), 2);
                pago = tax;
            } else {
                tax = reference::ISRTARIFA154(env.ref, annual, s.WM_DFVENTA, s.WM_NTABISR,
                                              s.tarifa154);
                pago = ROUND(tax * in.years, 2);
            }
        }
        if (pago < Number(0)) pago = Number(0);
        w.put("BGanGrav", base);
        w.put("CAnios", in.years);
        w.put("DGanAcum", annual);
        w.put("EImporTa", tax);
        w.put("FPagoPro", pago);
        w.put("MontoGIva", apropPart(s.WM_NIMPIVA, aprop));
        w.put("ImpIva", apropPart(s.WM_NTOTIVA, aprop));
        w.put("ContraPre", apropPart(in.consideration, aprop));
        w.put("DedAct", apropPart(in.deductions, aprop));
        // A negative total gain writes a Ganancia of 0, which also makes the split's A154B and
        // EntFed 0.
        const Number ganancia = in.gain < Number(0) ? Number(0) : shareOf(s, in.gain, aprop);
        w.put("Ganancia", ganancia);
        writeSplit(w, ganancia, pago);
        if (!w.status()) return w.status();
    }
    return tables::Status::success();
}

// The updated cost of the construction part: depreciated with the uncapped years, then
// brought up by the better factor.
void constructionDepreciation(CalcState& s, Number years) {
    s.WM_NCANDEPCONST = years;
    s.WM_NCCTODEPCONST = depreciated(s.WM_NCCOSTOCOMPRACONST_1535, years);
}

// Deductions of one part with its dated expenses and improvements: the updated cost,
// then the first entries, the second entries and the improvements.
Number partDeductions(const CalcState& s, Part part, Number updatedCost) {
    // The first call takes the entries flagged false and the second those flagged true, each added
    // on top of the running sum.
    Number d = addExpenses(updatedCost, s, part, false);
    d = addExpenses(d, s, part, true);
    return d + (part == Part::Land ? SUMAMEJORASTERRENO(s) : SUMAMEJORASCONSTRUCCION(s));
}

// The two same-date cases; split8020 tells the 80/20 case from the separate costs.
tables::Status sameDate(CalcEnv& env, CalcState& s, std::string_view text, bool split8020) {
    const auto variant = variantOf(text, split8020 ? "TerrConstMisma8020" : "TerrConstMisma");
    if (!variant) return unknownCase(text);
    tables::WorkArea* av = auxVen(env);
    if (av == nullptr) return noAuxVen();
    const CaseKind kind = split8020 ? CaseKind::TerrConstMisma8020 : CaseKind::TerrConstMisma;

    // Cleared first, so a run that stops at the dwelling step leaves zeros rather than the updated
    // costs of a previous run.
    clearUpdatedExpenses(s, Part::Construction);
    clearUpdatedExpenses(s, Part::Land);
    s.WM_NCCTOACTCONST_1538 = Number(0);
    s.WM_NTCTOACTTERR_1534 = Number(0);

    // Both parts share this single holding period, from WM_DCFCOMPRA to the sale.
    s.WM_NANIOS_1526 = yearsHeld(s.WM_DCFCOMPRA, s.WM_DFVENTA);

    // The 80/20 case reduces its one combined cost, and the other case reduces the land and
    // construction costs apart. Both happen before dwellingStep and before currentPesos, so the
    // conversion works on reduced amounts.
    if (split8020)
        reduceByNonTaxed(s, {&s.WM_NCACOSTOCOMPRA, &s.WM_NPRECIOVENTA_1525});
    else
        reduceByNonTaxed(s,
                         {&s.WM_NCATCOSTOCOMPRA, &s.WM_NCACCOSTOCOMPRA, &s.WM_NPRECIOVENTA_1525});

    // When dwellingStep answers false the run ends with success but writes no seller rows, shows
    // no report and leaves WLYACALCULADO as it was.
    if (!dwellingStep(env.ref.ui, s, kind)) {
        endAtExemption(s, *variant, {Part::Land, Part::Construction});
        return tables::Status::success();
    }

    if (split8020) {
        // Example: a converted cost of 1000000 gives 200000.00 to land and 800000.00 to
        // construction.
        s.WM_NCOSTOCOMPRA_1532 = currentPesos(s.WM_NCACOSTOCOMPRA, s.WM_DCFCOMPRA);
        s.WM_NTCOSTOCOMPRATERR_1533 = ROUND(s.WM_NCOSTOCOMPRA_1532 * Number::lit("0.2"), 2);
        s.WM_NCCOSTOCOMPRACONST_1535 = ROUND(s.WM_NCOSTOCOMPRA_1532 * Number::lit("0.8"), 2);
    } else {
        s.WM_NTCOSTOCOMPRATERR_1533 = currentPesos(s.WM_NCATCOSTOCOMPRA, s.WM_DCFCOMPRA);
        s.WM_NCCOSTOCOMPRACONST_1535 = currentPesos(s.WM_NCACCOSTOCOMPRA, s.WM_DCFCOMPRA);
    }

    // Depreciation takes the years before the cap; the cap at 20 comes only after the gain is
    // known.
    constructionDepreciation(s, s.WM_NANIOS_1526);

    // One holding period: both parts get the same factors.
    s.WM_NCFACAJUCONST =
        reference::FACTORAJUSTE(env.ref, s.WM_NANIOS_1526, s.WM_DFVENTA, s.WM_NTABAJUSTE);
    s.WM_NTFACAJUTERR =
        reference::FACTORAJUSTE(env.ref, s.WM_NANIOS_1526, s.WM_DFVENTA, s.WM_NTABAJUSTE);
    s.WM_NCFACINPCCONST = reference::FACTORINPC(env.ref, s.WM_DCFCOMPRA, s.WM_DFVENTA,
                                                s.WM_NCINPCCOMPRA, s.WM_NCINPCVENTA);
    s.WM_NTFACINPCTERR = reference::FACTORINPC(env.ref, s.WM_DCFCOMPRA, s.WM_DFVENTA,
                                               s.WM_NCINPCCOMPRA, s.WM_NCINPCVENTA);
    const Number bestC = betterFactor(s.WM_NCFACAJUCONST, s.WM_NCFACINPCCONST);
    const Number bestT = betterFactor(s.WM_NTFACAJUTERR, s.WM_NTFACINPCTERR);
    s.WM_NCMEJORFACTORCONST_1530 = bestC;
    s.WM_NTMEJORFACTORTERR_1527 = bestT;

    // Only construction uses the depreciated cost; land uses its converted cost as it stands.
    s.WM_NCCTOACTCONST_1538 = ROUND(s.WM_NCCTODEPCONST * bestC, 2);
    s.WM_NTCTOACTTERR_1534 = ROUND(s.WM_NTCOSTOCOMPRATERR_1533 * bestT, 2);
    s.WM_NTTCTOAJUTOTAL = s.WM_NCCTOACTCONST_1538 + s.WM_NTCTOACTTERR_1534;

    // The floor acts on the sum; the parts stay as they are.
    s.WLSETOMOEL10 = tenPercentFloor(s.WM_NTTCTOAJUTOTAL, s.WM_NPRECIOVENTA_1525);

    // Con clears both improvement arrays before recomputing. It then adds the first construction
    // and land entries on top of the floored total, the second entries of both parts from zero,
    // and last both parts' improvements.
    if (*variant == Variant::Con) {
        s.WM_NCAMEJT.fill(Number(0));
        s.WM_NCAMEJC.fill(Number(0));
        CALCULAOTROSGASTOSTERRENO(env.ref, s, s.WM_DCFCOMPRA, s.WM_DFVENTA);
        CALCULAMEJORASTERRENO(env.ref, s);
        CALCULAOTROSGASTOSCONSTRUCCION(env.ref, s, s.WM_DCFCOMPRA, s.WM_DFVENTA);
        CALCULAMEJORASCONSTRUCCION(env.ref, s);
        Number d = addExpenses(s.WM_NTTCTOAJUTOTAL, s, Part::Construction, false);
        d = addExpenses(d, s, Part::Land, false);
        d = d +
            addExpenses(addExpenses(Number(0), s, Part::Construction, true), s, Part::Land, true);
        d = d + (SUMAMEJORASTERRENO(s) + SUMAMEJORASCONSTRUCCION(s));
        s.WM_NDEDACT_1559 = d;
    } else {
        s.WM_NDEDACT_1559 = s.WM_NTTCTOAJUTOTAL;
    }
    // The gain can be negative when the deductions exceed the price; the seller loop then writes a
    // Ganancia of 0.
    s.WM_NUTILIDAD_1560 = s.WM_NPRECIOVENTA_1525 - s.WM_NDEDACT_1559;

    // Capped before the division: with 25 years held and a gain of 400000, the gain per year is
    // 400000 / 20 = 20000.00.
    s.WM_NANIOS_1526 = capAt20(s.WM_NANIOS_1526);
    s.WM_NCAUTILIDADANIO = ROUND(s.WM_NUTILIDAD_1560 / s.WM_NANIOS_1526, 2);

    // When WM_LESCASA is set, ContraPre is taken from WM_NVTAORI instead of the reduced price.
    OnePeriod in{s.WM_NUTILIDAD_1560, s.WM_NPRECIOVENTA_1525, s.WM_NANIOS_1526,
                 s.WM_LESCASA ? s.WM_NVTAORI : s.WM_NPRECIOVENTA_1525, s.WM_NDEDACT_1559};
    if (tables::Status st = sellersOnePeriod(env, s, *av, in); !st)
        return failedSellers(s, st, true);

    // The dwelling latch closes before the report and the non-taxed latch after it, and the table
    // is rewound again for whoever reads it next.
    closeDwellingLatch(s);
    showReport(env, s, *av,
               *variant == Variant::Con ? ReportId::IMPRIMECALCULOTERRCONSTMISMACON
                                        : ReportId::IMPRIMECALCULOTERRCONSTMISMASIN,
               split8020 ? "8020" : "");
    s.WLYACALCULADO = true;
    closeNonTaxedLatch(s);
    av->goTop();
    return tables::Status::success();
}

} // namespace

// Handles a sale of land alone. There is no dwelling step and no depreciation: the land cost is
// reduced, converted from its own purchase date, multiplied by the better factor and floored. The
// seller loop then writes the rows under the shared one-period rules.
tables::Status CALCULASOLOTERRENO(CalcEnv& env, CalcState& s, std::string_view text) {
    const auto variant = variantOf(text, "SoloTerreno");
    if (!variant) return unknownCase(text);
    tables::WorkArea* av = auxVen(env);
    if (av == nullptr) return noAuxVen();

    // Only the land figures are cleared; the construction figures are left as they stand.
    clearUpdatedExpenses(s, Part::Land);
    s.WM_NCTOACTTERR_1534 = Number(0);

    // Reduced before currentPesos, so the conversion works on the reduced cost.
    reduceByNonTaxed(s, {&s.WM_NACOSTOCOMPRATERR, &s.WM_NPRECIOVENTA_1525});
    s.WM_NCOSTOCOMPRATERR_1533 = currentPesos(s.WM_NACOSTOCOMPRATERR, s.WM_DFCOMPRATERR);
    s.WM_NANIOSTERR_1526 = yearsHeld(s.WM_DFCOMPRATERR, s.WM_DFVENTA);

    // The factors take the years before the cap at 20.
    s.WM_NFACAJUTERR =
        reference::FACTORAJUSTE(env.ref, s.WM_NANIOSTERR_1526, s.WM_DFVENTA, s.WM_NTABAJUSTE);
    s.WM_NFACINPCTERR = reference::FACTORINPC(env.ref, s.WM_DFCOMPRATERR, s.WM_DFVENTA,
                                              s.WM_NINPCCOMPRATERR, s.WM_NINPCVENTATERR);
    const Number best = betterFactor(s.WM_NFACAJUTERR, s.WM_NFACINPCTERR);
    s.WM_NMEJORFACTORTERR_1527 = best;

    s.WM_NCTOACTTERR_1534 = ROUND(s.WM_NCOSTOCOMPRATERR_1533 * best, 2);
    // Here the floor is applied to the land's own updated cost and sets WLSETOMOEL10TERR.
    s.WLSETOMOEL10TERR = tenPercentFloor(s.WM_NCTOACTTERR_1534, s.WM_NPRECIOVENTA_1525);

    // Con recomputes the land expenses from the land purchase date and adds them and the land
    // improvements to the floored cost.
    if (*variant == Variant::Con) {
        s.WM_NCAMEJT.fill(Number(0));
        CALCULAOTROSGASTOSTERRENO(env.ref, s, s.WM_DFCOMPRATERR, s.WM_DFVENTA);
        CALCULAMEJORASTERRENO(env.ref, s);
        s.WM_NDEDACT_1559 = partDeductions(s, Part::Land, s.WM_NCTOACTTERR_1534);
    } else {
        s.WM_NDEDACT_1559 = s.WM_NCTOACTTERR_1534;
    }
    s.WM_NUTILIDAD_1560 = s.WM_NPRECIOVENTA_1525 - s.WM_NDEDACT_1559;

    s.WM_NANIOSTERR_1526 = capAt20(s.WM_NANIOSTERR_1526);
    // Example: a gain of 150000 over 30 years held is divided by the capped 20, giving 7500.00.
    s.WM_NAUTILIDADANIOTERR = ROUND(s.WM_NUTILIDAD_1560 / s.WM_NANIOSTERR_1526, 2);

    // The land-only run of an excess land: the consideration is the whole property's.
    OnePeriod in{s.WM_NUTILIDAD_1560, s.WM_NPRECIOVENTA_1525, s.WM_NANIOSTERR_1526,
                 env.handover.WM_NDIF == Number(0) ? s.WM_NPRECIOVENTA_1525
                                                   : env.handover.WM_NCONSUP,
                 s.WM_NDEDACT_1559};
    if (tables::Status st = sellersOnePeriod(env, s, *av, in); !st)
        return failedSellers(s, st, false);

    showReport(env, s, *av,
               *variant == Variant::Con ? ReportId::IMPRIMECALCULOTERRENOCON
                                        : ReportId::IMPRIMECALCULOTERRENOSIN);
    s.WLYACALCULADO = true;
    closeNonTaxedLatch(s);
    av->goTop();
    return tables::Status::success();
}

// Handles a sale of the construction alone. It follows the land-only flow but adds a dwelling
// step, depreciation over the uncapped years and the construction's own dates and price indices.
tables::Status CALCULASOLOCONSTRUCCION(CalcEnv& env, CalcState& s, std::string_view text) {
    const auto variant = variantOf(text, "SoloConstruccion");
    if (!variant) return unknownCase(text);
    tables::WorkArea* av = auxVen(env);
    if (av == nullptr) return noAuxVen();

    clearUpdatedExpenses(s, Part::Construction);
    s.WM_NCCTOACTCONST_1538 = Number(0);

    // Unlike the same-date cases, the years are worked out before the reduction; they depend only
    // on the dates, so the order does not change them.
    s.WM_NCANIOSCONST_1526 = yearsHeld(s.WM_DCFCOMPRACONST, s.WM_DFVENTA);
    reduceByNonTaxed(s, {&s.WM_NCACOSTOCOMPRACONST, &s.WM_NPRECIOVENTA_1525});
    // An exemption here closes only the construction part's deductions, and only in Con.
    if (!dwellingStep(env.ref.ui, s, CaseKind::SoloConstruccion)) {
        endAtExemption(s, *variant, {Part::Construction});
        return tables::Status::success();
    }
    s.WM_NCCOSTOCOMPRACONST_1535 = currentPesos(s.WM_NCACOSTOCOMPRACONST, s.WM_DCFCOMPRACONST);
    // Depreciation takes the uncapped years; the cap applies at the division below.
    constructionDepreciation(s, s.WM_NCANIOSCONST_1526);

    s.WM_NCFACAJUCONST =
        reference::FACTORAJUSTE(env.ref, s.WM_NCANIOSCONST_1526, s.WM_DFVENTA, s.WM_NTABAJUSTE);
    s.WM_NCFACINPCCONST = reference::FACTORINPC(env.ref, s.WM_DCFCOMPRACONST, s.WM_DFVENTA,
                                                s.WM_NCINPCCOMPRACONST, s.WM_NCINPCVENTACONST);
    const Number best = betterFactor(s.WM_NCFACAJUCONST, s.WM_NCFACINPCCONST);
    s.WM_NCMEJORFACTORCONST_1530 = best;

    s.WM_NCCTOACTCONST_1538 = ROUND(s.WM_NCCTODEPCONST * best, 2);
    // The floor sets WLSETOMOEL10CONST, which is separate from the land and same-date flags.
    s.WLSETOMOEL10CONST = tenPercentFloor(s.WM_NCCTOACTCONST_1538, s.WM_NPRECIOVENTA_1525);

    if (*variant == Variant::Con) {
        s.WM_NCAMEJC.fill(Number(0));
        CALCULAOTROSGASTOSCONSTRUCCION(env.ref, s, s.WM_DCFCOMPRACONST, s.WM_DFVENTA);
        CALCULAMEJORASCONSTRUCCION(env.ref, s);
        // Only construction expenses and improvements enter here; the land arrays are not touched.
        s.WM_NDEDACT_1559 = partDeductions(s, Part::Construction, s.WM_NCCTOACTCONST_1538);
    } else {
        s.WM_NDEDACT_1559 = s.WM_NCCTOACTCONST_1538;
    }
    s.WM_NUTILIDAD_1560 = s.WM_NPRECIOVENTA_1525 - s.WM_NDEDACT_1559;

    s.WM_NCANIOSCONST_1526 = capAt20(s.WM_NCANIOSCONST_1526);
    s.WM_NCAUTILIDADANIOCONST = ROUND(s.WM_NUTILIDAD_1560 / s.WM_NCANIOSCONST_1526, 2);

    OnePeriod in{s.WM_NUTILIDAD_1560, s.WM_NPRECIOVENTA_1525, s.WM_NCANIOSCONST_1526,
                 s.WM_LESCASA ? s.WM_NVTAORI : s.WM_NPRECIOVENTA_1525, s.WM_NDEDACT_1559};
    if (tables::Status st = sellersOnePeriod(env, s, *av, in); !st)
        return failedSellers(s, st, true);

    closeDwellingLatch(s);
    showReport(env, s, *av,
               *variant == Variant::Con ? ReportId::IMPRIMECALCULOCONSTRUCCIONCON
                                        : ReportId::IMPRIMECALCULOCONSTRUCCIONSIN);
    s.WLYACALCULADO = true;
    closeNonTaxedLatch(s);
    av->goTop();
    return tables::Status::success();
}

tables::Status CALCULATERRCONSTMISMA8020(CalcEnv& env, CalcState& s, std::string_view text) {
    return sameDate(env, s, text, true);
}

tables::Status CALCULATERRCONSTMISMA(CalcEnv& env, CalcState& s, std::string_view text) {
    return sameDate(env, s, text, false);
}

// Handles land and construction bought on separate dates. Each part has its own years, conversion
// date, factors, floor on its own price, deductions and gain. The seller loop applies the tariff
// once to the joint annual gain and splits the resulting rate back over the two parts.
tables::Status CALCULATERRCONST(CalcEnv& env, CalcState& s, std::string_view text) {
    const auto variant = variantOf(text, "TerrConst");
    if (!variant) return unknownCase(text);
    tables::WorkArea* av = auxVen(env);
    if (av == nullptr) return noAuxVen();

    clearUpdatedExpenses(s, Part::Construction);
    clearUpdatedExpenses(s, Part::Land);
    s.WM_NCCTOACTCONST_1538 = Number(0);
    s.WM_NTCTOACTTERR_1534 = Number(0);

    s.WM_NANIOS_1526 = yearsHeld(s.WM_DCFCOMPRA, s.WM_DFVENTA);
    // The land years run from WM_DTFCOMPRA and the construction years from WM_DCFCOMPRA, so the
    // two can differ.
    s.WM_NANIOSTERRENO = yearsHeld(s.WM_DTFCOMPRA, s.WM_DFVENTA);

    // Unlike the other cases, the separate land price WM_NPRECITERRENOVENTA is reduced as well.
    reduceByNonTaxed(s, {&s.WM_NCATCOSTOCOMPRA, &s.WM_NCACCOSTOCOMPRA, &s.WM_NPRECITERRENOVENTA,
                         &s.WM_NPRECIOVENTA_1525});
    if (!dwellingStep(env.ref.ui, s, CaseKind::TerrConst)) {
        endAtExemption(s, *variant, {Part::Land, Part::Construction});
        return tables::Status::success();
    }

    // Each part is converted from its own purchase date.
    s.WM_NTCOSTOCOMPRATERR_1533 = currentPesos(s.WM_NCATCOSTOCOMPRA, s.WM_DTFCOMPRA);
    s.WM_NCCOSTOCOMPRACONST_1535 = currentPesos(s.WM_NCACCOSTOCOMPRA, s.WM_DCFCOMPRA);
    constructionDepreciation(s, s.WM_NANIOS_1526);

    s.WM_NCFACAJUCONST =
        reference::FACTORAJUSTE(env.ref, s.WM_NANIOS_1526, s.WM_DFVENTA, s.WM_NTABAJUSTE);
    s.WM_NCFACINPCCONST = reference::FACTORINPC(env.ref, s.WM_DCFCOMPRA, s.WM_DFVENTA,
                                                s.WM_NCINPCCOMPRA, s.WM_NCINPCVENTA);
    const Number bestC = betterFactor(s.WM_NCFACAJUCONST, s.WM_NCFACINPCCONST);
    s.WM_NCMEJORFACTORCONST_1530 = bestC;
    s.WM_NTFACAJUTERR =
        reference::FACTORAJUSTE(env.ref, s.WM_NANIOSTERRENO, s.WM_DFVENTA, s.WM_NTABAJUSTE);
    s.WM_NTFACINPCTERR = reference::FACTORINPC(env.ref, s.WM_DTFCOMPRA, s.WM_DFVENTA,
                                               s.WM_NTINPCCOMPRA, s.WM_NTINPCVENTA);
    const Number bestT = betterFactor(s.WM_NTFACAJUTERR, s.WM_NTFACINPCTERR);
    s.WM_NTMEJORFACTORTERR_1527 = bestT;

    // Each part has its own floor on its own price; only the land's sets the flag.
    s.WM_NCCTOACTCONST_1538 = ROUND(s.WM_NCCTODEPCONST * bestC, 2);
    // The construction floor is taken against WM_NPRECIOVENTA_1525 and the land floor against
    // WM_NPRECITERRENOVENTA.
    tenPercentFloor(s.WM_NCCTOACTCONST_1538, s.WM_NPRECIOVENTA_1525);
    s.WM_NTCTOACTTERR_1534 = ROUND(s.WM_NTCOSTOCOMPRATERR_1533 * bestT, 2);
    s.WLSETOMOEL10 = tenPercentFloor(s.WM_NTCTOACTTERR_1534, s.WM_NPRECITERRENOVENTA);
    s.WM_NTTCTOAJUTOTAL = s.WM_NTCTOACTTERR_1534 + s.WM_NCCTOACTCONST_1538;

    // Both are capped after the factors and the depreciation, which used the uncapped years, but
    // before the per-year gains.
    s.WM_NANIOS_1526 = capAt20(s.WM_NANIOS_1526);
    s.WM_NANIOSTERRENO = capAt20(s.WM_NANIOSTERRENO);

    if (*variant == Variant::Con) {
        s.WM_NCAMEJT.fill(Number(0));
        s.WM_NCAMEJC.fill(Number(0));
        CALCULAOTROSGASTOSTERRENO(env.ref, s, s.WM_DTFCOMPRA, s.WM_DFVENTA);
        CALCULAMEJORASTERRENO(env.ref, s);
        CALCULAOTROSGASTOSCONSTRUCCION(env.ref, s, s.WM_DCFCOMPRA, s.WM_DFVENTA);
        CALCULAMEJORASCONSTRUCCION(env.ref, s);
        s.WM_NDEDATERRENO = partDeductions(s, Part::Land, s.WM_NTCTOACTTERR_1534);
        s.WM_NDEDACONST = partDeductions(s, Part::Construction, s.WM_NCCTOACTCONST_1538);
    } else {
        s.WM_NDEDATERRENO = s.WM_NTCTOACTTERR_1534;
        s.WM_NDEDACONST = s.WM_NCCTOACTCONST_1538;
    }
    // Example: a land gain of 80000 over 10 years gives 8000.00, and a construction gain of 90000
    // over 15 years gives 6000.00, so WM_NAUTILIDADANIO is 14000.00.
    s.WM_NUTILTERRENO = s.WM_NPRECITERRENOVENTA - s.WM_NDEDATERRENO;
    s.WM_NTAUTILIDADANIO = ROUND(s.WM_NUTILTERRENO / s.WM_NANIOSTERRENO, 2);
    s.WM_NUTILCONSTRUCCION = s.WM_NPRECIOVENTA_1525 - s.WM_NDEDACONST;
    s.WM_NCAUTILIDADANIO = ROUND(s.WM_NUTILCONSTRUCCION / s.WM_NANIOS_1526, 2);
    s.WM_NAUTILIDADANIO = s.WM_NTAUTILIDADANIO + s.WM_NCAUTILIDADANIO;

    // The tariff is taken on the seller's joint annual gain; its effective rate is then
    // applied to each part's annual gain over that part's own years.
    const Number gain = s.WM_NUTILTERRENO + s.WM_NUTILCONSTRUCCION;
    const Number price = s.WM_NPRECITERRENOVENTA + s.WM_NPRECIOVENTA_1525;
    // Type 2 spreads its base over the longer of the two capped periods, since there is no joint
    // per-year gain for the price.
    const Number longer =
        s.WM_NANIOSTERRENO > s.WM_NANIOS_1526 ? s.WM_NANIOSTERRENO : s.WM_NANIOS_1526;
    const Number deductions = s.WM_NDEDATERRENO + s.WM_NDEDACONST;
    const int type = sellerType(s);
    for (av->goTop(); !av->eof(); av->skip(1)) {
        RowWriter w(*av);
        const Number aprop = av->getN("AProp");
        const Number base = shareOf(s, type == 2 ? price : gain, aprop);
        // Every other type takes its share of the joint per-year gain, not the base over some
        // number of years.
        const Number annual =
            type == 2 ? ROUND(base / longer, 2) : shareOf(s, s.WM_NAUTILIDADANIO, aprop);
        Number tax = 0;
        Number rate = 0;
        Number pago = 0;
        if (annual > Number(0)) {
            if (type == 2) {
                tax = ROUND(apropPart(price, aprop) * Number::lit("0.25"), 2);
                pago = tax;
            } else if (type == 3) {
                tax = ROUND(apropPart(gain, aprop) * Number::lit("0.30"), 2);
                pago = tax;
            } else {
                tax = reference::ISRTARIFA154(env.ref, annual, s.WM_DFVENTA, s.WM_NTABISR,
                                              s.tarifa154);
                // Example: a tax of 2100 on an annual of 14000 gives a rate of 0.15. A land share
                // of 8000 gives 1200.00, times 10 years is 12000.00. A construction share of 6000
                // gives 900.00, times 15 years is 13500.00. The payment is then 25500.00.
                rate = ROUND(tax / annual, 8);
                // WNIMPTOTERR and WNIMPTOCONS live in the shared state and are overwritten by each
                // seller, so after the loop they hold the last tariff seller's values.
                s.WNIMPTOTERR = ROUND(ROUND(apropPart(s.WM_NTAUTILIDADANIO, aprop) * rate, 2) *
                                          s.WM_NANIOSTERRENO,
                                      2);
                s.WNIMPTOCONS = ROUND(
                    ROUND(apropPart(s.WM_NCAUTILIDADANIO, aprop) * rate, 2) * s.WM_NANIOS_1526, 2);
                pago = s.WNIMPTOTERR + s.WNIMPTOCONS;
            }
        }
        // A land loss lowers the payment, but never below nothing.
        if (pago < Number(0)) pago = Number(0);
        w.put("BGanGrav", base);
        w.put("DGanAcum", annual);
        w.put("EImporTa", tax);
        w.put("Cociente", rate);
        w.put("FPagoPro", pago);
        w.put("MontoGIva", apropPart(s.WM_NIMPIVA, aprop));
        w.put("ImpIva", apropPart(s.WM_NTOTIVA, aprop));
        // The consideration is the sum of both parts' prices unless WM_LESCASA selects WM_NVTAORI.
        w.put("ContraPre", apropPart(s.WM_LESCASA ? s.WM_NVTAORI : price, aprop));
        w.put("DedAct", apropPart(deductions, aprop));
        const Number ganancia = gain < Number(0) ? Number(0) : shareOf(s, gain, aprop);
        w.put("Ganancia", ganancia);
        writeSplit(w, ganancia, pago);
        // Unlike the one-period loop, a failing row closes the dwelling latch as well as the
        // non-taxed one before returning its status.
        if (!w.status()) return failedSellers(s, w.status(), true);
    }

    // The rewind before closing the latch leaves the table at its first row even though showReport
    // rewinds again.
    av->goTop();
    closeDwellingLatch(s);
    showReport(env, s, *av,
               *variant == Variant::Con ? ReportId::IMPRIMECALCULOTERRCONSTCON
                                        : ReportId::IMPRIMECALCULOTERRCONSTSIN);
    s.WLYACALCULADO = true;
    closeNonTaxedLatch(s);
    av->goTop();
    return tables::Status::success();
}

// Picks the case from screen.kind and passes the case text built by caseText; the case then checks
// that the text matches its own stem and tells its variant from that text. A kind outside the five
// listed ones falls through to unknownCase.
tables::Status calculate(CalcEnv& env, CalcState& s, Screen screen) {
    const std::string text = caseText(screen);
    switch (screen.kind) {
    case CaseKind::SoloTerreno:
        return CALCULASOLOTERRENO(env, s, text);
    case CaseKind::SoloConstruccion:
        return CALCULASOLOCONSTRUCCION(env, s, text);
    case CaseKind::TerrConstMisma8020:
        return CALCULATERRCONSTMISMA8020(env, s, text);
    case CaseKind::TerrConstMisma:
        return CALCULATERRCONSTMISMA(env, s, text);
    case CaseKind::TerrConst:
        return CALCULATERRCONST(env, s, text);
    }
    return unknownCase(text);
}

} // namespace alienation
