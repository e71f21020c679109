/*
 * Builds and writes the two Declaranot files of a finished calculation. The seller file walks
 * AuxVen and turns each row, the calculation state and the hand-over's excess-land difference into
 * whole-peso fields for consideration, exempt income, deductions, accumulable gain and gain. The
 * buyer file takes only the person fields of each AuxAdq row. Both lists are formatted by
 * DECLARANOTLINES, and GENDECLARANOT writes the two results together under names made from the
 * chosen prefix.
 */
#include "alienation/declaranot.h"

#include "datastore/declaranot.h"
#include "datastore/filewrite.h"
#include "platform/format/codepage.h"
#include "alienation/handover.h"

namespace alienation {

namespace {

using datastore::DeclaranotField;
using datastore::declaranotPesos;
using datastore::declaranotText;

Number whole(Number v) {
    return format::ROUND(v, 0);
}

std::vector<DeclaranotField> personFields(tables::WorkArea& a) {
    return {{"1", "1"},
            declaranotText("RFC", a.getC("RFC")),
            declaranotText("Curp", a.getC("Curp")),
            declaranotText("Nombre", a.getC("Nombre")),
            declaranotText("Domi", a.getC("Domi"))};
}

} // namespace

SaleDeclaranot declaranotSaleFiles(tables::Engine& db, const CalcState& s,
                                   const HandoverState& handover) {
    SaleDeclaranot out;
    tables::WorkArea* sellers = db.find("AuxVen");
    tables::WorkArea* buyers = db.find("AuxAdq");
    if (sellers == nullptr || buyers == nullptr) {
        out.message = "Las tablas de enajenantes y adquirientes no están abiertas";
        return out;
    }
    // Only the cases with separate land and construction prices add the land price to the base of
    // the exemption.
    const bool differentDates =
        s.WM_CTIPOCALCULO == "TerrConstSin" || s.WM_CTIPOCALCULO == "TerrConstCon";
    std::vector<datastore::DeclaranotRow> rows;
    sellers->goTop();
    while (!sellers->eof()) {
        auto fields = personFields(*sellers);
        const Number share = sellers->getN("AProp");
        fields.push_back(datastore::declaranotShare("AProp", share));
        const Number C = whole(sellers->getN("ContraPre"));
        Number X = 0;
        // Outside a dwelling, exempt income exists only when there is excess land. With
        // consideration 1,000,000, a share of 50 and WM_NPRECIOVENTA_1525 of 1,200,000, it is
        // 1,000,000 − 600,000 = 400,000.
        if (!s.WM_LESCASA) {
            if (handover.WM_NDIF > Number(0))
                X = C - whole(s.WM_NPRECIOVENTA_1525 * share / Number(100));
        } else {
            const Number P = differentDates ? s.WM_NPRECIOVENTA_1525 + s.WM_NPRECITERRENOVENTA
                                            : s.WM_NPRECIOVENTA_1525;
            X = C - whole(P * share / Number(100));
        }
        // WM_NTIPOCA 2 reports no deductions, whatever DedAct holds.
        const Number D = s.WM_NTIPOCA == Number(2) ? Number(0) : whole(sellers->getN("DedAct"));
        const Number gain = sellers->getN("DGanAcum");
        const Number G = gain > Number(0) ? whole(gain) : Number(0);
        fields.push_back({"ContraPre", datastore::declaranotWhole(C)});
        fields.push_back({"IngExen", datastore::declaranotWhole(X)});
        fields.push_back({"DedAct", datastore::declaranotWhole(D)});
        fields.push_back({"DGanAcum", gain > Number(0) ? datastore::declaranotWhole(G) : ""});
        // Ganancia is written only for a positive base, as the base less the accumulable gain; a
        // zero or negative base leaves the field empty.
        const Number base = C - X - D;
        fields.push_back(
            {"Ganancia", base > Number(0) ? datastore::declaranotWhole(base - G) : std::string()});
        fields.push_back(declaranotPesos("FPagoPro", sellers->getN("FPagoPro")));
        fields.push_back(declaranotPesos("EntFed", sellers->getN("EntFed")));
        fields.push_back(declaranotPesos("MontoGIva", sellers->getN("MontoGIva")));
        fields.push_back(declaranotPesos("ImpIva", sellers->getN("ImpIva")));
        // The row label names the seller by record number for the refusal message.
        rows.push_back({"el enajenante " + std::to_string(sellers->recno()), std::move(fields)});
        sellers->skip();
    }
    // AuxVen is rewound before the check, so a formatting failure still leaves it on its first
    // row.
    sellers->goTop();
    const auto sellerBytes = datastore::DECLARANOTLINES(rows);
    if (!sellerBytes.ok) {
        out.message = sellerBytes.message;
        return out;
    }
    rows.clear();
    buyers->goTop();
    while (!buyers->eof()) {
        rows.push_back(
            {"el adquiriente " + std::to_string(buyers->recno()), personFields(*buyers)});
        buyers->skip();
    }
    buyers->goTop();
    const auto buyerBytes = datastore::DECLARANOTLINES(rows);
    if (!buyerBytes.ok) {
        out.message = buyerBytes.message;
        return out;
    }
    out.ok = true;
    out.sellers = sellerBytes.bytes;
    out.buyers = buyerBytes.bytes;
    return out;
}

// Only the file name is upper-cased: prefix "out/venta" gives "out/VENTA_Enajenantes.TXT" and
// "out/VENTA_Adquirientes.TXT".
std::pair<std::filesystem::path, std::filesystem::path>
declaranotFileNames(const std::string& prefix) {
    const std::filesystem::path p(prefix);
    const std::string stem = format::UPPER(p.filename().string());
    return {p.parent_path() / (stem + "_Enajenantes.TXT"),
            p.parent_path() / (stem + "_Adquirientes.TXT")};
}

bool GENDECLARANOT(SavedEnv& env, const CalcState& s, const std::filesystem::path& programFolder) {
    const std::string chosen = env.chooseFile
                                   ? env.chooseFile({"Declaranot | *_Enajenantes.TXT|",
                                                     "Seleccione la ruta y el nombre del archivo",
                                                     programFolder / "declaranot", false})
                                   : std::string();
    // An empty choice, or no chooser at all, is refused before the calculation flag is checked.
    if (format::ALLTRIM(chosen).empty()) {
        env.ui.alert("Nombre invalido");
        return false;
    }
    if (!s.WLYACALCULADO) {
        env.ui.alert("No se ha efectuado calculo");
        return false;
    }
    std::string prefix = chosen;
    // A chosen "x/Venta_Enajenantes.TXT" becomes the prefix "x/Venta", so the suffix is not added
    // twice.
    if (const auto at = prefix.find("_Enajenantes.TXT"); at != std::string::npos) prefix.resize(at);
    const SaleDeclaranot files = declaranotSaleFiles(env.db, s, env.handover);
    if (!files.ok) {
        env.ui.stop(files.message);
        return false;
    }
    const auto [sellersFile, buyersFile] = declaranotFileNames(prefix);
    // Both files go to one write call; nothing is written when building either one failed.
    if (tables::Status st = datastore::WRITEFILESREPLACING(
            {{sellersFile, files.sellers}, {buyersFile, files.buyers}});
        !st) {
        env.ui.stop(st.message);
        return false;
    }
    env.ui.info("Los archivo se generaron en: " + prefix);
    return true;
}

} // namespace alienation
