/*
 * Computes and prints the Estado de México notary fees. Four file-local Tariff tables feed
 * BRACKETFEE for the articles priced by amount, and small helpers price articles 6, 10/12, 15, 16
 * and 17. CALCULAEDOMEX writes article n's fee into WNTOTALART at index n − 1 and their sum into
 * WNTOTAL. IMPRIMEARANCELESEDOMEX only reads those stored fees, through feeText and detailLines
 * keyed by article number, so it reflects the values as of the last CALCULAEDOMEX.
 */
#include "fees/edomex.h"

#include "fees/tariff.h"
#include "platform/format/codepage.h"

namespace fees {

namespace {

// Articles 1, 7 and 9. The rate applies to the excess over the bracket's published
// lower bound. The top row has the fixed part of the row below and no rate, only one
// wage per whole 5,000 pesos above 1,088,000.01: just above 1,088,000 the fee is lower
// than at 1,088,000 itself, as the tariff stands.
const Tariff kDominio = {
    Unit::Pesos,
    Unit::Vsm,
    1,
    true,
    {
        {8060, 18},
        {16120, 36, RateOn::Excess, 0.01, 8060.01},
        {32240, 40, RateOn::Excess, 0.017, 16120.01},
        {68000, 60, RateOn::Excess, 0.0075, 32240.01},
        {136000, 88, RateOn::Excess, 0.005, 68000.01},
        {272000, 124, RateOn::Excess, 0.003, 136000.01},
        {476000, 145, RateOn::Excess, 0.005, 272000.01},
        {748800, 196, RateOn::Excess, 0.0049, 476000.01},
        {1088000, 255, RateOn::Excess, 0.0035, 748800.01},
        {kNoLimit, 255, RateOn::None, 0, 1088000.01, Blocks::Whole, 5000, 1},
    },
};

// Articles 11 and 12: six wages for every started 50,000 pesos above 150,000.01.
const Tariff kSociedadMercantil = {
    Unit::Pesos,
    Unit::Vsm,
    1,
    true,
    {
        {50000, 70},
        {150000, 100},
        {kNoLimit, 100, RateOn::None, 0, 150000.01, Blocks::Started, 50000, 6},
    },
};

// Article 2, housing.
const Tariff kVivienda = {
    Unit::Pesos,
    Unit::Vsm,
    1,
    true,
    {
        {20150, 20},
        {30225, 21},
        {40300, 25},
        {50375, 27},
        {60450, 30},
        {80600, 33},
        {100750, 37},
        {kNoLimit, 39},
    },
};

// Article 6 by amount; above 201,500.01 one wage for every 1,090 wages of excess.
const Tariff kCondominios = {
    Unit::Pesos,
    Unit::Vsm,
    1,
    true,
    {
        {73547.50, 10},
        {130975.00, 14},
        {201500.00, 15},
        {kNoLimit, 15, RateOn::ExcessPerVsm, 1090, 201500.01},
    },
};

// Rounds to centavos.
Number R2(Number v) {
    return format::ROUND(v, 2);
}

// 40 wages, twice that above 1,000 wages (articles 10 and 12).
Number civilCompany(Number amount, Number W) {
    const Number fee = VSM(40, W);
    // An amount of exactly 1,000 wages still pays the single 40 wages; only a strictly greater
    // amount pays twice.
    return amount > VSM(1000, W) ? fee * Number(2) : fee;
}

// Units are ignored when the amount is 0. With W = 100 and 25 units, the units add 4 × 100 × 20 =
// 8,000 plus 5 × 100 × 3 = 1,500, so 9,500 on top of the bracket fee.
Number article6(const EdoMexValues& v, Number W) {
    const Number m = v.WNMONTOART6, u = v.WNUNIDART6;
    if (m == Number(0)) return Number(0);
    Number fee = BRACKETFEE(kCondominios, m, W);
    if (u == Number(0)) return fee;
    if (u <= Number(20)) return fee + R2(Number(4) * W * u);
    return fee + R2(Number(4) * W * Number(20)) + R2((u - Number(20)) * W * Number(3));
}

// Zero powers cost nothing. For a legal person, each power after the first adds 9 VSM to the 18.
Number article15(const EdoMexValues& v, Number W) {
    const Number n = v.WNPODERESART15;
    if (n == Number(0)) return Number(0);
    if (v.WLPMART15) return n > Number(1) ? VSM(18, W) + (n - Number(1)) * VSM(9, W) : VSM(18, W);
    // A natural person's extra powers are charged on the whole count, not on the
    // powers after the first.
    return n > Number(1) ? VSM(9.8, W) + R2(n * W) : VSM(9.8, W);
}

// The no-value box overrides the pages. For a document, up to 3 pages cost one wage each, and
// above that 3 VSM plus 0.15 VSM per page past the third (5 pages: 3 VSM + 2 × 0.15 VSM). Type 2
// costs ten wages per unit, and any other type costs 0.
Number article16(const EdoMexValues& v, Number W) {
    if (v.WLSINVALORART16) return VSM(3, W);
    const Number h = v.WNNUMHOJASART16;
    if (!(h > Number(0))) return Number(0);
    if (v.WNTDOCTOART16 == Number(1))
        return h <= Number(3) ? R2(h * W) : VSM(3, W) + (h - Number(3)) * VSM(0.15, W);
    if (v.WNTDOCTOART16 == Number(2)) return R2(Number(10) * W * h);
    return Number(0);
}

// A legal person pays a flat 10 VSM whatever the signature count. A natural person pays 5 VSM plus
// one wage for each signature after the first.
Number article17(const EdoMexValues& v, Number W) {
    if (v.WLPMART17) return VSM(10, W);
    const Number s = v.WNFIRMASART17;
    if (!(s > Number(0))) return Number(0);
    return s > Number(1) ? VSM(5, W) + R2((s - Number(1)) * W) : VSM(5, W);
}

std::string count4(Number v) {
    return format::TRANSFORM(v.value(), "9999");
}
std::string dots(int n) {
    return std::string(static_cast<std::size_t>(n), '.');
}
std::string detail(const std::string& text) {
    return "     " + text;
}

// The text of article n's fee line before "Arancel: ".
std::string feeText(const EdoMexValues& v, int n) {
    // Each article's dot count is fixed; only the embedded amount or count varies in width.
    switch (n) {
    case 1:
        return "1.- Traslativo de dominio (Monto: " + printMoney(v.WNMONTOART1) + ")" + dots(25);
    case 2:
        return "2.- Traslativo de vivienda (Monto: " + printMoney(v.WNMONTOART2) + ")" + dots(24);
    case 3:
        return "3.- Reserva de dominio: " + dots(51);
    case 4:
        return "4.- Cancelacion o extincion de obligaciones " + dots(31);
    case 5:
        return "5.- Cancelacion de creditos puente " + dots(40);
    case 6:
        return "6.- Condominios fraccionamientos y subdiviciones (Monto: " +
               printMoney(v.WNMONTOART6) + ")" + dots(2);
    case 7:
        return "7.- Prestaciones periodicas (Monto: " + printMoney(v.WNMONTOART7) + ")" + dots(23);
    case 8:
        return "8.- Testamentos " + dots(59);
    case 9:
        return "9.- Sucesiones " + dots(60);
    case 10:
        return "10.- Constitucion de sociedades civiles (Monto: " + printMoney(v.WNMONTOART10) +
               ")" + dots(11);
    case 11:
        return "11.- Constitucion de sociedades mercantiles (Monto: " + printMoney(v.WNMONTOART11) +
               ")" + dots(7);
    case 12:
        return "12.- Aumento o disminucion de capital de  (Monto: " + printMoney(v.WNMONTOART12) +
               ")" + dots(9);
    case 13:
        return "13.- Protocolizacion de actas de asamblea (paginas: " + count4(v.WNPAGART13) + ")" +
               dots(18);
    case 14:
        return "14.- Protocolizacion de documentos relativos a empresas extranjeras " + dots(7);
    case 15:
        return "15.- Poderes sustiticiones o protocolizacion de ellos y revocaciones" + dots(7);
    case 16:
        return "16.- Escrituras o actas que se indican " + dots(36);
    case 17:
        return "17.- Ratificaciones de firmas (Firmas: " + count4(v.WNFIRMASART17) + ")" + dots(31);
    case 18:
        return "18.- Copias certificadas (paginas: " + count4(v.WNPAGART18) + ")" + dots(35);
    case 19:
        return "19.- Liquidacion fiscal.................." + dots(34);
    case 20:
        return "20.- Permisos y actualizaciones  " + dots(40) + "  ";
    case 21:
        return "21.- Tramites de inscripcion............." + dots(34);
    }
    return {};
}

// Appends the indented extra lines of the articles that have them; articles 9 and 15 always add at
// least one line, and articles with no case add none.
void detailLines(const EdoMexValues& v, int n, std::vector<std::string>& out) {
    switch (n) {
    case 6:
        if (v.WNUNIDART6 > Number(0))
            out.push_back(detail("Unidades privativas: " +
                                 format::TRANSFORM(v.WNUNIDART6.value(), "999999")));
        break;
    case 8:
        if (v.WLSIMPLART8 || v.WLFUERAART8)
            out.push_back(
                detail(std::string(v.WLSIMPLART8 ? "Testamento publico simplificado   " : "") +
                       (v.WLFUERAART8 ? "Fuera de notaria   " : "")));
        break;
    case 9:
        out.push_back(detail(v.WLINICIOART9 ? "Inicio de tramites de sucesion"
                                            : "Monto: " + printMoney(v.WNMONTOART9)));
        break;
    case 12:
        if (v.WLSOCMERC12) out.push_back(detail("Sociedad mercantil"));
        break;
    case 15:
        out.push_back(detail("poderes: " + count4(v.WNPODERESART15)));
        out.push_back(detail(v.WLPMART15 ? "Persona moral" : "Persona fisica"));
        break;
    case 16:
        if (v.WLSINVALORART16)
            out.push_back(detail("Escritura o acta sin valor"));
        else
            out.push_back(
                detail(std::string(v.WNTDOCTOART16 == Number(2) ? "Acta parroquial, Firmas: "
                                                                : "Documento, Paginas: ") +
                       count4(v.WNNUMHOJASART16)));
        break;
    case 17:
        out.push_back(detail(v.WLPMART17 ? "Persona moral" : "Persona fisica"));
        break;
    case 21:
        if (v.WLINTERESART21) out.push_back(detail("Vivienda de interes social"));
        break;
    }
}

} // namespace

Number CALCULATARIFADOMINIO(Number amount, Number W) {
    return BRACKETFEE(kDominio, amount, W);
}

Number CALCULATARIFASOCMERCANTIL(Number amount, Number W) {
    return BRACKETFEE(kSociedadMercantil, amount, W);
}

Totals CALCULAEDOMEX(EdoMexValues& v, Number W) {
    // f aliases the stored fees, so the fill clears every article's fee from an earlier run before
    // any is recomputed.
    std::array<Number, 21>& f = v.WNTOTALART;
    f.fill(Number(0));
    const Number zero(0);
    // An article by amount is priced only when its amount is nonzero; checkbox articles are priced
    // only when checked.
    if (v.WNMONTOART1 != zero) f[0] = CALCULATARIFADOMINIO(v.WNMONTOART1, W);
    if (v.WNMONTOART2 != zero) f[1] = BRACKETFEE(kVivienda, v.WNMONTOART2, W);
    if (v.WLART3) f[2] = VSM(20, W);
    if (v.WLART4) f[3] = VSM(35, W);
    if (v.WLART5) f[4] = VSM(7, W);
    f[5] = article6(v, W);
    if (v.WNMONTOART7 != zero) f[6] = CALCULATARIFADOMINIO(v.WNMONTOART7, W);
    if (v.WLART8) {
        const Number will = VSM(v.WLSIMPLART8 ? 10 : 20, W);
        // A simplified will costs 10 VSM, otherwise 20, and either is doubled outside the notary's
        // office.
        f[7] = v.WLFUERAART8 ? will * Number(2) : will;
    }
    if (v.WLART9) f[8] = v.WLINICIOART9 ? VSM(29, W) : CALCULATARIFADOMINIO(v.WNMONTOART9, W);
    if (v.WNMONTOART10 != zero) f[9] = civilCompany(v.WNMONTOART10, W);
    if (v.WNMONTOART11 != zero) f[10] = CALCULATARIFASOCMERCANTIL(v.WNMONTOART11, W);
    // Article 12 is 75 % of the company fee, rounded after scaling: e.g. a civil-company fee of
    // 4,000 gives 3,000.
    if (v.WNMONTOART12 != zero)
        f[11] = R2((v.WLSOCMERC12 ? CALCULATARIFASOCMERCANTIL(v.WNMONTOART12, W)
                                  : civilCompany(v.WNMONTOART12, W)) *
                   Number(0.75));
    if (v.WNPAGART13 != zero)
        f[12] = v.WNPAGART13 > Number(8)
                    ? VSM(20, W) + R2((v.WNPAGART13 - Number(8)) * W * Number(2))
                    : VSM(20, W);
    if (v.WLART14) f[13] = VSM(75, W);
    f[14] = article15(v, W);
    f[15] = article16(v, W);
    f[16] = article17(v, W);
    // One wage per copied page, rounded to centavos.
    if (v.WNPAGART18 > zero) f[17] = R2(v.WNPAGART18 * W);
    if (v.WLART19) f[18] = VSM(3, W);
    if (v.WLART20) f[19] = VSM(7, W);
    if (v.WLART21) f[20] = VSM(v.WLINTERESART21 ? 2 : 4, W);

    Number total(0);
    // WNTOTAL is the plain sum of all 21 fees.
    for (const Number& x : f) total = total + x;
    v.WNTOTAL = total;
    return FEETOTALS(v.WNTOTAL);
}

std::vector<std::string> IMPRIMEARANCELESEDOMEX(const EdoMexValues& v) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 21; ++n) {
        // fee(n) reads index n − 1, so articles 1 to 21 map to the whole array.
        if (v.fee(n) == Number(0)) continue;
        lines.push_back(feeText(v, n) + "Arancel: " + printMoney(v.fee(n)));
        detailLines(v, n, lines);
    }
    // The totals block sits 75 blanks in and recomputes VAT from WNTOTAL.
    appendTotals(lines, v.WNTOTAL, 75, {"SubTotal: ", "IVA:      ", "Total:    "});
    return lines;
}

} // namespace fees
