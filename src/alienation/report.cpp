/*
 * Builds the printable lines of the eight alienation-calculation reports from a CalcState and the
 * seller rows of AuxVen. reportLines chooses a case by ReportId and writes the title and sale date
 * through head. It then writes the land, construction or combined blocks, with expense and
 * improvement entries in the variants with deductions. Each case ends through finishOneGain or
 * finishTwoParts, which add the seller table and the split table and take the accumulated Lines.
 * The named entry points only fix the ReportId, and the overload without rows reads AuxVen first.
 */
#include "alienation/report.h"

#include "alienation/deductions.h"
#include "platform/format/codepage.h"
#include "reference/inflation.h"

#include <optional>
#include <string_view>

namespace alienation {

namespace {

using format::DTOC;
using format::TRANSFORM;

// Pictures for TRANSFORM. Each printed value takes its picture's width, so the fixed blanks(n)
// paddings between table columns assume these widths; changing a picture shifts every column to
// its right.
constexpr std::string_view kMoney = "$99999,999,999.99";
constexpr std::string_view kVat = "$9999,999,999.99";
constexpr std::string_view kFactor = "999999.9999";
constexpr std::string_view kInpc = "999999.999999999999";
constexpr std::string_view kShare = "999.9999";
constexpr std::string_view kCount = "999";
constexpr std::string_view kRate = "9.99999999";

// Thin wrappers that pair a value with its picture, so every money, count, share or rate column in
// the report uses the same width.
std::string money(Number n) {
    return TRANSFORM(n.value(), kMoney);
}
std::string vat(Number n) {
    return TRANSFORM(n.value(), kVat);
}
std::string count(Number n) {
    return TRANSFORM(n.value(), kCount);
}
std::string share(Number n) {
    return TRANSFORM(n.value(), kShare);
}
std::string rate(Number n) {
    return TRANSFORM(n.value(), kRate);
}
std::string date(Date d) {
    return DTOC(d);
}
// Defaults to kFactor; INPC values are passed kInpc, and mismaStart may swap the two for the land
// group.
std::string factor(Number n, std::string_view picture = kFactor) {
    return TRANSFORM(n.value(), picture);
}
// A better factor is an empty text until a calculation has made it a number.
std::string factor(const std::optional<Number>& n, std::string_view picture = kFactor) {
    // An unset factor prints as blanks as wide as the picture, for example 11 spaces for kFactor,
    // so the line keeps its width.
    return n ? factor(*n, picture) : std::string(picture.size(), ' ');
}
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// Block and title rules are 67 wide; the rule over the split table's totals is 132 wide to span
// its five columns.
const std::string kTitleRule(67, '=');
const std::string kRule(67, '-');
const std::string kTotalsRule(132, '-');

constexpr const char* kHeadingCompraVenta = "[DATOS DE COMPRA-VENTA]";
constexpr const char* kHeadingIniciales = "[DATOS INICIALES]";
constexpr const char* kCostoAjustado = "---- Costo ajustado ----";
constexpr const char* kCostoAjustadoEntry = "------ Costo Ajustado ------";
constexpr const char* kFactorAjuste = "Factor tabla de ajuste...........................";
constexpr const char* kFactorCorrespondiente = "Factor de actualizacion correspondiente..........";
constexpr const char* kImporte = "Importe:.........................................";
constexpr const char* kCostoActualzado = "Costo actualzado.................................";
constexpr const char* kTotalDeducciones = "Total de deducciones actualizadas................";
constexpr const char* kNumeroEnajenantes = "Numero de enajenantes............................";
constexpr const char* kNumeroAnios = "Numero de años transcurridos.....................";
constexpr const char* kNoAniosTranscurridos = "No. de Años Transcurridos........................";
constexpr const char* kPrecioEnajenacion = "Precio de enajenacion:...........................";
constexpr const char* kFechaAdquisicion = "Fecha de adquisicion:............................";
constexpr const char* kPrecioAdquisicion = "Precio de adquisicion:...........................";
constexpr const char* kCostoDepreciado = "Costo depreciado:................................";
constexpr const char* kAniosDepreciacion = "No. de Años de la depreciacion...................";
constexpr const char* kActualizacionCosto = "[ACTUALIZACION DE COSTO]";
constexpr const char* kPrecioAdqTerreno = "Precio de adquisicion del terreno:...............";
constexpr const char* kPrecioAdqConst = "Precio de adquisicion del la construccion:.......";
constexpr const char* kCostoActTerreno = "Costo actualzado del Terreno.....................";
constexpr const char* kCostoActConst = "Costo actualzado de la Construccion..............";
constexpr const char* kUtilidad = "Utilidad.........................................";
constexpr const char* kPerdida = "Perdida..........................................";

// A report under construction.
class Lines {
public:
    void add(std::string line) { mLines.push_back(std::move(line)); }
    // Label and value are joined with no separator; the labels end in dots or a space so the value
    // follows them directly.
    void add(std::string_view label, const std::string& value) {
        mLines.push_back(std::string(label) + value);
    }
    // Appends a blank line; it neither clears nor tests the report.
    void empty() { mLines.emplace_back(); }
    // Moves the lines out. Each report calls this once, at the end, and does not use the Lines
    // afterwards.
    std::vector<std::string> take() { return std::move(mLines); }

private:
    std::vector<std::string> mLines;
};

// "INPC Venta: " sale "/" "INPC Compra: " acquisition "  =  " factor, each value trimmed.
std::string inpcLine(Number sale, Number acquisition, Number inpcFactor,
                     std::string_view acquisitionPicture = kInpc) {
    // ALLTRIM removes only the picture's padding, not its decimals, so this line has a variable
    // width unlike the labelled lines.
    return "INPC Venta: " + format::ALLTRIM(factor(sale, kInpc)) + "/" +
           "INPC Compra: " + format::ALLTRIM(factor(acquisition, acquisitionPicture)) + "  =  " +
           format::ALLTRIM(factor(inpcFactor));
}

// The four lines that bring a cost to the sale date.
struct UpdateGroup {
    // Callers brace-initialise in this order: adjustment, sale INPC, acquisition INPC, INPC
    // factor, applied factor, cost label, cost, then up to three overrides.
    Number adjustment;
    Number saleInpc;
    Number acquisitionInpc;
    Number inpcFactor;
    // Held by reference, so the optional it binds must outlive the group; every caller builds and
    // uses its group within one function body.
    const std::optional<Number>& applied;
    std::string_view costLabel;
    Number cost;
    std::string_view appliedLabel = kFactorCorrespondiente;
    std::string_view adjustmentPicture = kFactor;
    std::string_view acquisitionPicture = kInpc;
};

// Prints the adjustment factor, then the INPC quotient line, then the applied factor (blank if
// unset), then the updated cost, in that order.
void updateGroup(Lines& out, const UpdateGroup& g) {
    out.add(kFactorAjuste, factor(g.adjustment, g.adjustmentPicture));
    out.add(inpcLine(g.saleInpc, g.acquisitionInpc, g.inpcFactor, g.acquisitionPicture));
    out.add(g.appliedLabel, factor(g.applied));
    out.add(g.costLabel, money(g.cost));
}

// Always one line: a single space when the 10 % floor was not taken, so the line count is the same
// either way.
void noteLine(Lines& out, bool tookTenPercent) {
    out.add(tookTenPercent ? "Se tomo el 10% del precio de enajenacion" : " ");
}

// A gain above 0 under its label, anything else under the loss label.
void resultLine(Lines& out, std::string_view gainLabel, std::string_view lossLabel, Number value) {
    out.add(value > Number(0) ? gainLabel : lossLabel, money(value));
}

// ---- Expenses and improvements of the variants with deductions ----

std::string_view expenseDateLabel(ExpenseKind kind) {
    // Each expense kind has its own date label; the labels are padded with dots to line up with
    // the other labelled values.
    switch (kind) {
    case ExpenseKind::GNA:
        return "Fecha Impuestos y Gastos notariales de Adq  .....";
    case ExpenseKind::GNV:
        return "Fecha Impuestos y Gastos notariales de Venta .....";
    case ExpenseKind::AV:
        return "Fecha de pagos por avaluos practicados...........";
    case ExpenseKind::CMA:
        return "Fecha Comisiones y Mediaciones de Adquisicion....";
    case ExpenseKind::CMV:
        return "Fecha Comisiones y Mediaciones de Venta..........";
    }
    // A kind not listed above yields an empty label, and its date would then print with no label.
    return {};
}

// The entries of a part with an amount, each kind's first entry before its second.
void expenseEntries(Lines& out, const CalcState& s, Part part) {
    // Follows the order of kExpenseKinds. An entry with a zero amount prints nothing at all, not
    // even its blank separator line.
    for (ExpenseKind kind : kExpenseKinds) {
        for (bool second : {false, true}) {
            const ConstExpenseRef e = expense(s, part, kind, second);
            if (e.NIM == Number(0)) continue;
            out.empty();
            out.add(expenseDateLabel(kind), date(e.DFE));
            out.add(kImporte, money(e.NIM));
            out.add(kCostoAjustadoEntry);
            out.add(kFactorAjuste, factor(e.NAJ));
            out.add(inpcLine(e.NIV, e.NIC, e.NFI));
            out.add(kFactorCorrespondiente, factor(e.NME));
            out.add(kCostoActualzado, money(e.NCA));
        }
    }
}

// The ten updated amounts of a part, in the printed order.
Number expenseTotal(const CalcState& s, Part part) {
    // Unlike expenseEntries, this adds NCA for every entry, including those whose amount is zero
    // and were not printed.
    Number total = 0;
    for (ExpenseKind kind : kExpenseKinds)
        for (bool second : {false, true}) total += expense(s, part, kind, second).NCA;
    return total;
}

void improvementSlots(Lines& out, const CalcState& s, Part part) {
    const ConstImprovementRef m = improvements(s, part);
    const bool land = part == Part::Land;
    // Walks slots 0 to kSlots − 1 in order. A slot with a zero amount is skipped entirely,
    // including its blank separator.
    for (int i = 0; i < kSlots; ++i) {
        if (m.NIMMEJ[i] == Number(0)) continue;
        out.empty();
        out.add(land ? "Fecha Mejoras Terreno......................."
                     : "Fecha Mejoras Construccion.......................",
                date(m.DFEMEJ[i]));
        out.add(kImporte, money(m.NIMMEJ[i]));
        // A construction improvement is always depreciated; a land one only when marked.
        if (!land || m.LDEMEJ[i]) {
            out.add("Costo Depreciado:................................", money(m.NCODEM[i]));
            out.add("Años de depreciacion:............................", count(m.NANDEM[i]));
        }
        out.add(kCostoAjustadoEntry);
        out.add(kFactorAjuste, factor(m.NAJMEJ[i]));
        out.add(inpcLine(m.NIVMEJ[i], m.NICMEJ[i], m.NFIMEJ[i]));
        out.add(kFactorCorrespondiente, factor(m.NMEMEJ[i]));
        out.add(kCostoActualzado, money(m.NCAMEJ[i]));
    }
}

// ---- The two tables under every case block ----

enum class TableForm { Vat, Rate };

// clang-format off
// Headers of the seller table by seller type: resident, foreign on the price, foreign on
// the gain.
constexpr std::string_view kVatHeaders[3] = {
    "Enaj       %             Base tarifa 154              Impuesto         Imp. G. IVA      Total IVA",
    "Enaj       %             Base                       Impuesto(Ex 25% E) Imp. G. IVA      Total IVA",
    "Enaj       %             Base                       Impuesto(Ex 30% U) Imp. G. IVA      Total IVA",
};
constexpr std::string_view kRateHeaders[3] = {
    "Enaj       %             Base tarifa 154              Impuesto         Cociente",
    "Enaj       %             Base                       Impuesto(Ex 25% E) Cociente",
    "Enaj       %             Base                       Impuesto(Ex 30% U) Cociente",
};
constexpr std::string_view kSplitHeader =
    "Enaj             Ganancia          Art. 154 Bis       Ent. Federativa           Federacion";
// clang-format on

int sellerType(const CalcState& s) {
    // Types 2 and 3 keep their value. Any other value, including 0, is treated as type 1, so the
    // result always lies between 1 and 3 and can index the header arrays as type − 1.
    const double t = s.WM_NTIPOCA.value();
    return t == 2 ? 2 : t == 3 ? 3 : 1;
}

void sellerTable(Lines& out, const CalcState& s, const std::vector<SellerRow>& rows, TableForm form,
                 Number price, Number gain) {
    const int type = sellerType(s);
    // Which header set is used depends on the table form, and the row within it on the seller
    // type.
    out.add(std::string(form == TableForm::Vat ? kVatHeaders[type - 1] : kRateHeaders[type - 1]));

    Number total = 0;
    for (const SellerRow& r : rows) {
        // The share of the whole price or gain, not rounded.
        const Number shareOf = (type == 2 ? price : gain) * (r.AProp / Number(100));
        // The row's AuxVen record number serves as the seller number, followed by the share
        // percentage, padded to the column where the base starts.
        const std::string lead =
            count(Number(static_cast<int>(r.recno))) + blanks(5) + share(r.AProp) + blanks(9);
        if (form == TableForm::Vat) {
            // In VAT form, type 1 shows the accumulated gain as the base and EImporTa times CAnios
            // as the tax. Types 2 and 3 show shareOf and EImporTa unchanged. For example, type 2
            // with a price of 1,000,000 and AProp 25 gives a shareOf of 250,000.
            const Number base = type == 1 ? r.DGanAcum : shareOf;
            const Number tax = type == 1 ? r.EImporTa * r.CAnios : r.EImporTa;
            out.add(lead + money(base) + blanks(7) + money(tax) + blanks(1) + vat(r.MontoGIva) +
                    blanks(1) + vat(r.ImpIva));
        } else {
            // In rate form, type 1 shows the provisional payment and the quotient. Types 2 and 3
            // show shareOf and the tax, plus two VAT lines only when MontoGIva is not zero.
            if (type == 1)
                out.add(lead + money(r.DGanAcum) + blanks(7) + money(r.FPagoPro) + blanks(5) +
                        rate(r.Cociente));
            else
                out.add(lead + money(shareOf) + blanks(5) + money(r.EImporTa));
            if (r.MontoGIva != Number(0)) {
                out.add(blanks(61) + "Importe Gravado Iva: " + vat(r.MontoGIva));
                out.add(blanks(61) + "IVA Causado:         " + vat(r.ImpIva));
            }
        }
        // In both forms the total sums FPagoPro for type 1 and EImporTa for types 2 and 3,
        // whatever the tax column printed.
        total += type == 1 ? r.FPagoPro : r.EImporTa;
    }
    out.empty();
    out.add(kRule);
    // The total is placed under the tax column, after 49 blanks.
    out.add(blanks(49) + money(total));
}

void splitTable(Lines& out, reference::Env& env, const CalcState& s,
                const std::vector<SellerRow>& rows) {
    out.empty();
    out.add(std::string(kSplitHeader));
    // Decided once for all rows. Within the sale's month, the state and federal amounts are
    // totalled as they are, with no update or surcharge lines.
    const bool late = latePayment(s.WM_DFVENTA, s.WM_DFECPAG);
    Number totalA154B = 0;
    Number totalEntidad = 0;
    Number totalFederacion = 0;
    for (const SellerRow& r : rows) {
        out.add(count(Number(static_cast<int>(r.recno))) + blanks(5) + money(r.Ganancia) +
                blanks(5) + money(r.A154B) + blanks(7) + money(r.EntFed) + blanks(5) +
                money(r.Federacion));
        // The 154 Bis column is always totalled unchanged; only the state and federal amounts are
        // brought forward when payment is late.
        totalA154B += r.A154B;
        if (!late) {
            totalEntidad += r.EntFed;
            totalFederacion += r.Federacion;
            continue;
        }
        reference::UpdateVars vars;
        // Each amount is brought from the sale date to the payment date; the updated part printed
        // below is this result minus the original amount.
        const Number uE =
            reference::CALCULAACTUALIZACION(env, r.EntFed, s.WM_DFVENTA, s.WM_DFECPAG, vars);
        const Number uF =
            reference::CALCULAACTUALIZACION(env, r.Federacion, s.WM_DFVENTA, s.WM_DFECPAG, vars);
        // INTERES gives a percentage for the same period. The surcharge is the updated amount
        // times that percentage over 100, rounded to cents.
        const Number pE = reference::INTERES(env, s.WM_DFVENTA, s.WM_DFECPAG);
        const Number pF = reference::INTERES(env, s.WM_DFVENTA, s.WM_DFECPAG);
        const Number rE = format::ROUND(uE * pE / Number(100), 2);
        const Number rF = format::ROUND(uF * pF / Number(100), 2);
        const Number partE = uE - r.EntFed;
        const Number partF = uF - r.Federacion;
        // Because partE equals uE minus EntFed, the sum comes to the updated amount plus the
        // surcharge. For example, EntFed 1,000.00 updated to 1,030.00 at a rate of 2 gives part
        // 30.00, surcharge 20.60 and sum 1,050.60.
        const Number sumaE = r.EntFed + partE + rE;
        const Number sumaF = r.Federacion + partF + rF;
        out.add(blanks(36) + "Parte actualizada " + money(partE) + blanks(5) + money(partF));
        out.add(blanks(36) + "Recargos          " + money(rE) + blanks(5) + money(rF));
        out.add(blanks(54) + std::string(40, '-'));
        out.add(blanks(36) + "Suma              " + money(sumaE) + blanks(5) + money(sumaF));
        out.empty();
        // When payment is late, the totals accumulate these sums rather than the original amounts.
        totalEntidad += sumaE;
        totalFederacion += sumaF;
    }
    out.empty();
    out.add(kTotalsRule);
    out.add(blanks(30) + money(totalA154B) + blanks(7) + money(totalEntidad) + blanks(5) +
            money(totalFederacion));
}

// Title, rule, heading and sale date.
void head(Lines& out, std::string_view title, const char* heading, const CalcState& s) {
    // The title is indented 10 blanks above the 67-wide rule; every report starts with these four
    // lines.
    out.add(blanks(10) + std::string(title));
    out.add(kTitleRule);
    out.add(heading);
    out.add("Fecha de enajenacion:............................", date(s.WM_DFVENTA));
}

// The tables of every case but different dates: one price and one gain, VAT form.
std::vector<std::string> finishOneGain(Lines& out, reference::Env& env, const CalcState& s,
                                       const std::vector<SellerRow>& rows) {
    // VAT-form seller table. The whole sale price feeds type 2 shares and the whole gain feeds
    // type 3 shares; type 1 rows use neither.
    sellerTable(out, s, rows, TableForm::Vat, s.WM_NPRECIOVENTA_1525, s.WM_NUTILIDAD_1560);
    splitTable(out, env, s, rows);
    return out.take();
}

// The different-dates reports: land and construction added, rate form.
std::vector<std::string> finishTwoParts(Lines& out, reference::Env& env, const CalcState& s,
                                        const std::vector<SellerRow>& rows) {
    // The price and gain are the land and construction amounts added together, since the
    // different-dates calculation keeps each part separate.
    sellerTable(out, s, rows, TableForm::Rate, s.WM_NPRECITERRENOVENTA + s.WM_NPRECIOVENTA_1525,
                s.WM_NUTILTERRENO + s.WM_NUTILCONSTRUCCION);
    splitTable(out, env, s, rows);
    return out.take();
}

// The closing lines of the one-gain case blocks.
void gainAndCounts(Lines& out, const CalcState& s, Number years,
                   std::string_view yearsLabel = kNumeroAnios) {
    // Prints the deductions total, the gain or loss, the number of taxed sellers and the years,
    // then a blank line. The years are passed in because each case keeps its own count.
    out.add(kTotalDeducciones, money(s.WM_NDEDACT_1559));
    resultLine(out, kUtilidad, kPerdida, s.WM_NUTILIDAD_1560);
    out.add(kNumeroEnajenantes, count(s.WM_NVENGRABADOS));
    out.add(yearsLabel, count(years));
    out.empty();
}

// ---- Case blocks ----

void terrenoStart(Lines& out, const CalcState& s, bool noteConversion) {
    out.add(kPrecioEnajenacion, money(s.WM_NPRECIOVENTA_1525));
    out.add(kFechaAdquisicion, date(s.WM_DFCOMPRATERR));
    // Built as one string so that any conversion note stays on the same line as the price.
    std::string cost = std::string(kPrecioAdquisicion) + money(s.WM_NCOSTOCOMPRATERR_1533);
    // An acquisition before 1993 was entered in old pesos.
    if (noteConversion && s.WM_NCOSTOCOMPRATERR_1533 != s.WM_NACOSTOCOMPRATERR)
        cost += "(se convirio a pesos)";
    out.add(std::move(cost));
    out.add(kRule);
    out.add(kActualizacionCosto);
}

void construccionStart(Lines& out, const CalcState& s) {
    out.add(kPrecioEnajenacion, money(s.WM_NPRECIOVENTA_1525));
    out.add(kFechaAdquisicion, date(s.WM_DCFCOMPRACONST));
    out.add(kPrecioAdquisicion, money(s.WM_NCCOSTOCOMPRACONST_1535));
    out.add(kCostoDepreciado, money(s.WM_NCCTODEPCONST));
    out.add(kAniosDepreciacion, count(s.WM_NCANDEPCONST));
    out.add(kRule);
    out.add(kActualizacionCosto);
}

// The same-date blocks up to the construction's update group. The report without
// deductions prints the land's adjustment factor and acquisition INPC in each other's form.
void mismaStart(Lines& out, const CalcState& s, bool swappedForms) {
    // Both update groups below read the same WM_NCINPCVENTA and WM_NCINPCCOMPRA; only the factors
    // and costs differ between land and construction.
    out.add(kPrecioEnajenacion, money(s.WM_NPRECIOVENTA_1525));
    out.add(kFechaAdquisicion, date(s.WM_DCFCOMPRA));
    out.empty();
    out.empty();
    out.add(kPrecioAdqTerreno, money(s.WM_NTCOSTOCOMPRATERR_1533));
    out.add(kCostoAjustado);
    UpdateGroup land{
        s.WM_NTFACAJUTERR,           s.WM_NCINPCVENTA, s.WM_NCINPCCOMPRA,     s.WM_NTFACINPCTERR,
        s.WM_NTMEJORFACTORTERR_1527, kCostoActTerreno, s.WM_NTCTOACTTERR_1534};
    // Only the widths of these two land values change; the construction group always uses the
    // default pictures.
    if (swappedForms) {
        land.adjustmentPicture = kInpc;
        land.acquisitionPicture = kFactor;
    }
    updateGroup(out, land);
    out.empty();
    out.add(kPrecioAdqConst, money(s.WM_NCCOSTOCOMPRACONST_1535));
    out.add(kCostoDepreciado, money(s.WM_NCCTODEPCONST));
    out.add(kAniosDepreciacion, count(s.WM_NCANDEPCONST));
    out.add(kRule);
    out.add(kCostoAjustado);
    updateGroup(out, {s.WM_NCFACAJUCONST, s.WM_NCINPCVENTA, s.WM_NCINPCCOMPRA, s.WM_NCFACINPCCONST,
                      s.WM_NCMEJORFACTORCONST_1530, kCostoActConst, s.WM_NCCTOACTCONST_1538});
}

// The land part of the different-dates blocks, up to its update group.
void difTerrenoStart(Lines& out, const CalcState& s) {
    // Opens with a blank line. Unlike the construction group, the land group uses its own
    // acquisition INPC, WM_NTINPCCOMPRA.
    out.empty();
    out.add("[CALCULO DEL TERRENO]");
    out.add("Precio de enajenacion del Terreno:...............", money(s.WM_NPRECITERRENOVENTA));
    out.add("Fecha de adquisicion del Terreno:................", date(s.WM_DTFCOMPRA));
    out.add(kPrecioAdqTerreno, money(s.WM_NTCOSTOCOMPRATERR_1533));
    out.add(kCostoAjustado);
    updateGroup(out, {s.WM_NTFACAJUTERR, s.WM_NCINPCVENTA, s.WM_NTINPCCOMPRA, s.WM_NTFACINPCTERR,
                      s.WM_NTMEJORFACTORTERR_1527, kCostoActTerreno, s.WM_NTCTOACTTERR_1534});
}

void difTerrenoEnd(Lines& out, const CalcState& s) {
    // The years come from WM_NANIOSTERRENO, the land's own count; difEnd prints WM_NANIOS_1526 for
    // the construction.
    out.add("Total deducciones del terreno....................", money(s.WM_NDEDATERRENO));
    resultLine(out, "Utilidad del terreno.............................",
               "Perdida del terreno..............................", s.WM_NUTILTERRENO);
    out.add(kNoAniosTranscurridos, count(s.WM_NANIOSTERRENO));
    out.empty();
}

// The construction part of the different-dates blocks, up to its update group.
void difConstruccionStart(Lines& out, const CalcState& s) {
    out.add("[CALCULO DE LA CONSTRUCCION]");
    out.add("Precio de enajenacion de la Construccion:........", money(s.WM_NPRECIOVENTA_1525));
    out.add("Fecha de adquisicion de la Construccion:.........", date(s.WM_DCFCOMPRA));
    out.add(kPrecioAdqConst, money(s.WM_NCCOSTOCOMPRACONST_1535));
    out.add(kCostoDepreciado, money(s.WM_NCCTODEPCONST));
    out.add(kAniosDepreciacion, count(s.WM_NCANDEPCONST));
    out.add(kRule);
    out.add(kCostoAjustado);
    updateGroup(out, {s.WM_NCFACAJUCONST, s.WM_NCINPCVENTA, s.WM_NCINPCCOMPRA, s.WM_NCFACINPCCONST,
                      s.WM_NCMEJORFACTORCONST_1530, kCostoActConst, s.WM_NCCTOACTCONST_1538});
}

// From the construction's deductions total to the number of sellers.
void difEnd(Lines& out, const CalcState& s, Number constructionDeductions) {
    // The caller supplies the value: the construction's updated cost in the report without
    // deductions, WM_NDEDACONST in the report with them.
    out.add("Total de deducciones de la construccion..........", money(constructionDeductions));
    // One note line, whichever part's 10 % floor the calculation flagged.
    noteLine(out, s.WLSETOMOEL10);
    resultLine(out, "Utilidad de la construccion......................",
               "Perdida de la construccion.......................", s.WM_NUTILCONSTRUCCION);
    out.add(kNoAniosTranscurridos, count(s.WM_NANIOS_1526));
    out.empty();
    out.add(kRule);
    // The joint annual result comes after the rule; a value above 0 prints as a gain.
    resultLine(out, "Utilidad Anual Conjunta..........................",
               "Perdida Anual Conjunta...........................", s.WM_NAUTILIDADANIO);
    out.add(kNumeroEnajenantes, count(s.WM_NVENGRABADOS));
    out.empty();
}

const char* const kTitleTerreno = "I.S.R. POR ENAJENACION DE SOLO TERRENO";
const char* const kTitleConstruccion = "I.S.R. POR ENAJENACION DE SOLO CONSTRUCCION";
const char* const kTitleDif = "I.S.R. POR ENAJENACION DE TERR Y CONST DIF FECHA ";

} // namespace

// Walks AuxVen from its first record to end of file and leaves it there, so callers that need
// another position must move it. Each row keeps its record number for the seller column. An empty
// table yields no rows.
std::vector<SellerRow> readSellerRows(tables::WorkArea& auxVen) {
    std::vector<SellerRow> rows;
    for (auxVen.goTop(); !auxVen.eof(); auxVen.skip(1)) {
        SellerRow r;
        r.recno = auxVen.recno();
        r.AProp = auxVen.getN("AProp");
        r.DGanAcum = auxVen.getN("DGanAcum");
        r.EImporTa = auxVen.getN("EImporTa");
        r.CAnios = auxVen.getN("CAnios");
        r.FPagoPro = auxVen.getN("FPagoPro");
        r.Cociente = auxVen.getN("Cociente");
        r.MontoGIva = auxVen.getN("MontoGIva");
        r.ImpIva = auxVen.getN("ImpIva");
        r.Ganancia = auxVen.getN("Ganancia");
        r.A154B = auxVen.getN("A154B");
        r.EntFed = auxVen.getN("EntFed");
        r.Federacion = auxVen.getN("Federacion");
        rows.push_back(r);
    }
    return rows;
}

bool latePayment(Date sale, Date payment) {
    // Months are counted across years: a sale in December paid in January is late.
    const long saleMonth = sale.year() * 12L + sale.month();
    const long paymentMonth = payment.year() * 12L + payment.month();
    return paymentMonth > saleMonth;
}

std::vector<std::string> reportLines(reference::Env& env, const CalcState& s, ReportId report,
                                     const std::string& argument,
                                     const std::vector<SellerRow>& rows) {
    Lines out;
    switch (report) {
    // Without deductions, the land's update lines are written here directly instead of through
    // updateGroup, with a blank line before the applied factor.
    case ReportId::IMPRIMECALCULOTERRENOSIN:
        head(out, kTitleTerreno, kHeadingCompraVenta, s);
        terrenoStart(out, s, false);
        out.add(kFactorAjuste, factor(s.WM_NFACAJUTERR));
        out.add(inpcLine(s.WM_NINPCVENTATERR, s.WM_NINPCCOMPRATERR, s.WM_NFACINPCTERR));
        out.empty();
        out.add(kFactorCorrespondiente, factor(s.WM_NMEJORFACTORTERR_1527));
        out.add("Costo actualzado del terreno.....................", money(s.WM_NCTOACTTERR_1534));
        noteLine(out, s.WLSETOMOEL10TERR);
        out.add(kRule);
        gainAndCounts(out, s, s.WM_NANIOSTERR_1526);
        return finishOneGain(out, env, s, rows);

    // With deductions, the acquisition cost may carry the old-peso note. The land expenses and
    // improvements then follow, each with its total.
    case ReportId::IMPRIMECALCULOTERRENOCON:
        head(out, kTitleTerreno, kHeadingCompraVenta, s);
        terrenoStart(out, s, true);
        updateGroup(out,
                    {s.WM_NFACAJUTERR, s.WM_NINPCVENTATERR, s.WM_NINPCCOMPRATERR, s.WM_NFACINPCTERR,
                     s.WM_NMEJORFACTORTERR_1527,
                     "Costo actualzado del terreno.....................", s.WM_NCTOACTTERR_1534});
        noteLine(out, s.WLSETOMOEL10TERR);
        out.add(kRule);
        out.add("[DEDUCIBLES TERRENO]");
        out.empty();
        expenseEntries(out, s, Part::Land);
        out.empty();
        out.add("Total deducibles del terreno.................",
                money(expenseTotal(s, Part::Land)));
        out.empty();
        out.add("[MEJORAS TERRENO]");
        improvementSlots(out, s, Part::Land);
        out.empty();
        out.add("Total Mejoras terreno............................", money(SUMAMEJORASTERRENO(s)));
        out.empty();
        // This label is shorter than kNumeroAnios, so the years value starts further left in this
        // report only.
        gainAndCounts(out, s, s.WM_NANIOSTERR_1526, "Numero de años transcurridos...........");
        return finishOneGain(out, env, s, rows);

    case ReportId::IMPRIMECALCULOCONSTRUCCIONSIN:
        head(out, kTitleConstruccion, kHeadingCompraVenta, s);
        construccionStart(out, s);
        // Uses the construction's own INPC pair (WM_NCINPCVENTACONST, WM_NCINPCCOMPRACONST),
        // unlike the combined blocks, which read WM_NCINPC* values.
        updateGroup(out,
                    {s.WM_NCFACAJUCONST, s.WM_NCINPCVENTACONST, s.WM_NCINPCCOMPRACONST,
                     s.WM_NCFACINPCCONST, s.WM_NCMEJORFACTORCONST_1530,
                     "Costo actualzado del Construccion................", s.WM_NCCTOACTCONST_1538});
        noteLine(out, s.WLSETOMOEL10CONST);
        out.add(kRule);
        gainAndCounts(out, s, s.WM_NCANIOSCONST_1526);
        return finishOneGain(out, env, s, rows);

    case ReportId::IMPRIMECALCULOCONSTRUCCIONCON:
        head(out, kTitleConstruccion, kHeadingCompraVenta, s);
        construccionStart(out, s);
        // Overrides only the applied-factor label; the pictures keep their defaults.
        updateGroup(out,
                    {s.WM_NCFACAJUCONST, s.WM_NCINPCVENTACONST, s.WM_NCINPCCOMPRACONST,
                     s.WM_NCFACINPCCONST, s.WM_NCMEJORFACTORCONST_1530, kCostoActConst,
                     s.WM_NCCTOACTCONST_1538, "Factor de actualizacion correspondient..........."});
        noteLine(out, s.WLSETOMOEL10CONST);
        out.add(kRule);
        out.add("[DEDUCIBLES CONSTRUCCION]");
        out.empty();
        expenseEntries(out, s, Part::Construction);
        out.empty();
        out.add("Total de deducibles Construccion..........",
                money(expenseTotal(s, Part::Construction)));
        out.empty();
        // No heading line precedes the construction improvements in this report.
        improvementSlots(out, s, Part::Construction);
        out.empty();
        out.add("Total de Mejoras Construccion...................",
                money(SUMAMEJORASCONSTRUCCION(s)));
        out.empty();
        gainAndCounts(out, s, s.WM_NCANIOSCONST_1526);
        return finishOneGain(out, env, s, rows);

    case ReportId::IMPRIMECALCULOTERRCONSTMISMASIN:
        // Only an argument of exactly "8020" selects the option title; any other text, including
        // empty, gives the plain title.
        head(out,
             argument == "8020" ? "I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA OPCION 8020 "
                                : "I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA ",
             kHeadingIniciales, s);
        // true: the report without deductions prints the land group's adjustment factor and
        // acquisition INPC with swapped pictures.
        mismaStart(out, s, true);
        out.add("Costo Actualizado Total..........................", money(s.WM_NTTCTOAJUTOTAL));
        noteLine(out, s.WLSETOMOEL10);
        out.add(kRule);
        gainAndCounts(out, s, s.WM_NANIOS_1526);
        return finishOneGain(out, env, s, rows);

    case ReportId::IMPRIMECALCULOTERRCONSTMISMACON:
        head(out,
             argument == "8020" ? "I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA OPCION 8020"
                                : "I.S.R. POR ENAJENACION DE TERR Y CONST MISMA FECHA",
             kHeadingIniciales, s);
        mismaStart(out, s, false);
        out.empty();
        out.add("[DEDUCIBLES TERRENO]");
        expenseEntries(out, s, Part::Land);
        out.empty();
        out.add("Total deducibles Terreno.........................",
                money(expenseTotal(s, Part::Land)));
        improvementSlots(out, s, Part::Land);
        out.empty();
        out.add("Total mejoras Terreno............................", money(SUMAMEJORASTERRENO(s)));
        out.empty();
        out.add("[DEDUCIBLES CONSTRUCCION]");
        expenseEntries(out, s, Part::Construction);
        out.empty();
        out.add("Total deducibles Construccion...................",
                money(expenseTotal(s, Part::Construction)));
        improvementSlots(out, s, Part::Construction);
        out.empty();
        out.add("Total Mejoras Construccion..........", money(SUMAMEJORASCONSTRUCCION(s)));
        out.empty();
        out.empty();
        out.add("Costo Actualizado de Terreno+Construccion .......", money(s.WM_NTTCTOAJUTOTAL));
        noteLine(out, s.WLSETOMOEL10);
        out.add(kRule);
        gainAndCounts(out, s, s.WM_NANIOS_1526);
        return finishOneGain(out, env, s, rows);

    // Different dates: the land block, with its own result and years, ends before the construction
    // block starts. The joint result then comes from difEnd.
    case ReportId::IMPRIMECALCULOTERRCONSTSIN:
        head(out, kTitleDif, kHeadingIniciales, s);
        difTerrenoStart(out, s);
        out.empty();
        difTerrenoEnd(out, s);
        difConstruccionStart(out, s);
        out.empty();
        // Without deductions the construction's deductions are its updated cost.
        difEnd(out, s, s.WM_NCCTOACTCONST_1538);
        return finishTwoParts(out, env, s, rows);

    case ReportId::IMPRIMECALCULOTERRCONSTCON:
        head(out, kTitleDif, kHeadingIniciales, s);
        difTerrenoStart(out, s);
        out.empty();
        out.add("[DEDUCIBLES TERRENO]");
        expenseEntries(out, s, Part::Land);
        out.empty();
        out.add("Total deducibles Terreno.........................",
                money(expenseTotal(s, Part::Land)));
        out.empty();
        improvementSlots(out, s, Part::Land);
        out.empty();
        out.add("Total mejoras Terreno............................", money(SUMAMEJORASTERRENO(s)));
        out.empty();
        difTerrenoEnd(out, s);
        difConstruccionStart(out, s);
        out.empty();
        out.add("[DEDUCIBLES CONSTRUCCION]");
        expenseEntries(out, s, Part::Construction);
        out.empty();
        out.add("Total deducibles Construccion...................",
                money(expenseTotal(s, Part::Construction)));
        out.empty();
        improvementSlots(out, s, Part::Construction);
        out.empty();
        out.add("Total Mejoras Construccion..........", money(SUMAMEJORASCONSTRUCCION(s)));
        out.empty();
        difEnd(out, s, s.WM_NDEDACONST);
        return finishTwoParts(out, env, s, rows);
    }
    // Every listed case returns from inside the switch, so this runs only for an unlisted ReportId
    // and gives an empty report.
    return out.take();
}

std::vector<std::string> reportLines(reference::Env& env, const CalcState& s, ReportId report,
                                     const std::string& argument) {
    std::vector<SellerRow> rows;
    // If AuxVen is not open, rows stay empty and both tables print only headers, rules and zero
    // totals. Reading the rows leaves AuxVen at end of file.
    if (tables::WorkArea* auxVen = env.db.find("AuxVen")) rows = readSellerRows(*auxVen);
    return reportLines(env, s, report, argument, rows);
}

// Entry points without an option pass an empty argument; only the two same-date reports read it.
std::vector<std::string> IMPRIMECALCULOTERRENOSIN(reference::Env& env, const CalcState& s) {
    return reportLines(env, s, ReportId::IMPRIMECALCULOTERRENOSIN, {});
}
std::vector<std::string> IMPRIMECALCULOTERRENOCON(reference::Env& env, const CalcState& s) {
    return reportLines(env, s, ReportId::IMPRIMECALCULOTERRENOCON, {});
}
std::vector<std::string> IMPRIMECALCULOCONSTRUCCIONSIN(reference::Env& env, const CalcState& s) {
    return reportLines(env, s, ReportId::IMPRIMECALCULOCONSTRUCCIONSIN, {});
}
std::vector<std::string> IMPRIMECALCULOCONSTRUCCIONCON(reference::Env& env, const CalcState& s) {
    return reportLines(env, s, ReportId::IMPRIMECALCULOCONSTRUCCIONCON, {});
}
std::vector<std::string> IMPRIMECALCULOTERRCONSTMISMASIN(reference::Env& env, const CalcState& s,
                                                         const std::string& argument) {
    return reportLines(env, s, ReportId::IMPRIMECALCULOTERRCONSTMISMASIN, argument);
}
std::vector<std::string> IMPRIMECALCULOTERRCONSTMISMACON(reference::Env& env, const CalcState& s,
                                                         const std::string& argument) {
    return reportLines(env, s, ReportId::IMPRIMECALCULOTERRCONSTMISMACON, argument);
}
std::vector<std::string> IMPRIMECALCULOTERRCONSTSIN(reference::Env& env, const CalcState& s) {
    return reportLines(env, s, ReportId::IMPRIMECALCULOTERRCONSTSIN, {});
}
std::vector<std::string> IMPRIMECALCULOTERRCONSTCON(reference::Env& env, const CalcState& s) {
    return reportLines(env, s, ReportId::IMPRIMECALCULOTERRCONSTCON, {});
}

} // namespace alienation
