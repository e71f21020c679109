/*
 * Holds the Estado de México registry tariffs as constant tables and turns the inputs in
 * DerechosValues into fees. CALCULADEREDOMEX rewrites every fee field and WNTOTAL from the inputs
 * alone. IMPRIMEDERECHOSEDOMEX only reads those computed fields, so it should follow a calculation
 * after any change of input. The two tick functions keep the 83-d sub-boxes exclusive before the
 * calculation reads them.
 */
#include "fees/registry.h"

#include "fees/tariff.h"
#include "platform/format/codepage.h"

namespace fees {

namespace {

// Article 77, pesos.
const Tariff kArt77 = {
    Unit::Pesos,
    Unit::Pesos,
    0,
    true,
    {
        {196562, 1321},
        {245703, 3966},
        {294844, 6610},
        {343984, 9253},
        {393127, 11898},
        {kNoLimit, 13246},
    },
};

// Article 83, items a to c; d has three fees by its two boxes.
const double kArt83[3] = {622, 50, 616};
// 83-d has a base fee and two reduced ones, chosen by the acquisition and land boxes.
const double kArt83d = 717, kArt83dAdquisicion = 125, kArt83dTerreno = 311;

// Article 88, items I to X: each item requested costs once, whatever its quantity.
const double kArt88[10] = {50, 102, 67, 505, 50, 970, 1035, 488, 499, 50};

// Indexed like kArt88 and WACANT88; the printout appends the item's quantity after each text.
const char* const kArt88Texts[10] = {
    "I.-Expedicion de testimonios. Hojas:",
    "II.-Expedicion de copias certificadas de planos que obran en el apendice. Fojas:",
    "III Expedicion de testimonio de escrituras mecanografiadas. Hojas:",
    "IV Informe sobre existencia o inexistencia de testamento. Informes:",
    "V Búsqueda de antecedentes notariales. Busquedas:",
    "VI Autorización definitiva de las escrituras o actas not. de valor determinado. Autorizac.:",
    "VII Actas o escrituras de valor indeterminado. Actas:",
    "VIII Cancelación de la disposición del patrimonio familiar. Cancelaciones:",
    ".IX Revocación, extinción y sustitución de poderes. revocacones extinciones o sustituciones:",
    "Depósito de aviso de testamento, incluyendo  por vía correo electrónico. Cantidad",
};

// Each text ends in "Derechos: " so that the fee can follow it directly on the same line.
const char* const kArt83Texts[4] = {
    "83a.-Expedicion de certificados y copias certidicadas de no inscripcion.....Derechos: ",
    "83b.-Expedicion de certificados y copias certidicadas de no propiedad.......Derechos: ",
    "83c.-Expedicion de certificados y copias certidicadas de inscripcion........Derechos: ",
    "83d.-Expedicion de certificados y copias certidicadas libertad o ex. de Grav.Derechos: ",
};

} // namespace

// The tariff starts at 0 with 0 included, so without this check an amount of 0 would get the first
// row's 1321. A negative amount falls below `from` and gets 0. The wage is passed as 0 because the
// bounds and fees are in pesos. For example, 200000 is above 196562 and within 245703, so the fee
// is 3966.
Number art77Fee(Number amount) {
    if (amount == Number(0)) return Number(0);
    return BRACKETFEE(kArt77, amount, Number(0));
}

// Every derived field is recomputed on each call, so unticking a box or clearing a quantity sets
// its fee back to 0.
Totals CALCULADEREDOMEX(DerechosValues& v) {
    v.WNIMPART77 = art77Fee(v.WNMONTOART77);
    const bool ticked[3] = {v.WLART83A, v.WLART83B, v.WLART83C};
    for (int i = 0; i < 3; ++i) v.WAIMP83[i] = Number(ticked[i] ? kArt83[i] : 0.0);
    // An unticked 83-d charges nothing, whatever its sub-boxes hold. Acquisition is tested before
    // land, so if both were set the acquisition fee would win.
    v.WAIMP83[3] = Number(!v.WLART83D    ? 0.0
                          : v.WLADQUI83D ? kArt83dAdquisicion
                          : v.WLTERR83D  ? kArt83dTerreno
                                         : kArt83d);
    for (int i = 0; i < 10; ++i)
        v.WAIMP88[i] = Number(v.WACANT88[i] != Number(0) ? kArt88[i] : 0.0);

    // The total is article 77 plus the four 83 fees plus the ten 88 fees. For example, an amount
    // of 200000 (3966) with 83a (622) and item I (50) gives 4638.
    Number total = v.WNIMPART77;
    for (const Number& x : v.WAIMP83) total = total + x;
    for (const Number& x : v.WAIMP88) total = total + x;
    v.WNTOTAL = total;
    // WNTOTAL is stored for the printout, and the same sum goes to FEETOTALS for the screen.
    return FEETOTALS(v.WNTOTAL);
}

// Ticking clears the land box; unticking leaves it as it was.
void tick83dAdquisicion(DerechosValues& v, bool on) {
    v.WLADQUI83D = on;
    if (on) v.WLTERR83D = false;
}

// The mirror of the acquisition box: ticking clears the acquisition box; unticking leaves it as it
// was.
void tick83dTerreno(DerechosValues& v, bool on) {
    v.WLTERR83D = on;
    if (on) v.WLADQUI83D = false;
}

// A section is printed only when its fee is non-zero, so sections that were not requested leave no
// lines.
std::vector<std::string> IMPRIMEDERECHOSEDOMEX(const DerechosValues& v) {
    std::vector<std::string> lines;
    if (v.WNIMPART77 != Number(0)) {
        lines.push_back("77.-Inscripciones relativas a propiedad o posesion de bienes inmuebles" +
                        std::string(6, '.') + "Derechos: " + printMoney(v.WNIMPART77));
        lines.push_back("     Monto: " + printMoney(v.WNMONTOART77));
    }
    for (int i = 0; i < 4; ++i) {
        if (v.WAIMP83[i] == Number(0)) continue;
        lines.push_back(kArt83Texts[i] + printMoney(v.WAIMP83[i]));
        // Only 83-d gets a detail line, and acquisition is tested before land, in the same order
        // as the calculation.
        if (i == 3 && v.WLADQUI83D)
            lines.push_back("     Se relaciona con la adquisicion de viviendas de interes social "
                            "progresiva o polular");
        else if (i == 3 && v.WLTERR83D)
            lines.push_back("     Es terreno donde se construyen viviendas de interes social "
                            "progresiva o polular");
    }
    for (int i = 0; i < 10; ++i) {
        if (v.WAIMP88[i] == Number(0)) continue;
        lines.push_back("88.-Servicios prestados por el archivo general de "
                        "rerevoru..................Derechos: " +
                        printMoney(v.WAIMP88[i]));
        // The quantity goes through the "9999" picture after the item's text.
        lines.push_back(std::string("     ") + kArt88Texts[i] +
                        format::TRANSFORM(v.WACANT88[i].value(), "9999"));
    }
    // The subtotal, IVA and total lines close the list and are built from the stored WNTOTAL.
    appendTotals(lines, v.WNTOTAL, 75, {"SubTotal: ", "IVA:      ", "Total:    "});
    return lines;
}

} // namespace fees
