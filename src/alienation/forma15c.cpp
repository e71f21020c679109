/*
 * Fills the single record of F15CAgs for the current AuxVen row from the notary's parameters, the
 * calculation state and that seller's amounts. GENERAIENTIDAD runs only for the two entities that
 * use this form. It moves AuxVen to each seller in turn, refills the record and previews the
 * front, then for Aguascalientes the back afterwards.
 */
#include "alienation/forma15c.h"

#include "alienation/report.h"
#include "reference/inflation.h"

#include <vector>

namespace alienation {

namespace {

constexpr const char* kTitle = "FORMA 15C";

Number whole(Number v) {
    return format::ROUND(v, 0);
}

} // namespace

tables::Status fillForma15C(reference::Env& env, const CalcState& s, const std::string& W_CNOMBRE) {
    tables::WorkArea* form = env.db.find("F15CAgs");
    tables::WorkArea* seller = env.db.find("AuxVen");
    if (form == nullptr || seller == nullptr)
        return tables::Status::failure("Las tablas AuxVen y F15CAgs no están abiertas");
    tables::WorkArea* params = env.db.find("Params");
    if (params != nullptr) params->goTop();
    // The table is emptied and given one blank record, so it holds one record per fill.
    tables::Status st = form->zap();
    if (st) st = form->appendBlank();
    if (!st) return st;
    // After the first failed write the remaining ones are skipped, and that failure is returned.
    auto put = [&](const char* field, auto value) {
        if (st) st = form->put(field, value);
    };
    // A number put into a whole-number field, read back as stored.
    auto putN = [&](const char* field, Number value) {
        put(field, value);
        return form->getN(field);
    };
    const bool normal = s.WM_NTDECLA == Number(1);
    put("RFCNota", params ? params->getC("RFC") : std::string());
    put("CURPNota", params ? params->getC("CURP") : std::string());
    put("NomNota", W_CNOMBRE);
    put("FechaFirma", s.WM_DFECPAG);
    const int kind = static_cast<int>(s.WM_NTDECLA.value());
    // WM_NTDECLA values 1, 2 and 3 give N, C and R; any other value gives a blank.
    put("TipoDec", std::string(kind == 1 ? "N" : kind == 2 ? "C" : kind == 3 ? "R" : " "));
    put("NumComp", format::STR(s.WM_NCOMP.value(), 1, 0));
    put("FDecAnt", s.WM_DFDEC);
    const Number aGan = putN("aGan", seller->getN("Ganancia"));
    // The payment is 5% of the gain in whole pesos: a gain of 200,000 gives 10,000.
    putN("bPago", whole(aGan * Number(0.05)));
    putN("cPagoPro", whole(seller->getN("FPagoPro")));
    const Number dIPagar = putN("dIPagar", whole(seller->getN("EntFed")));
    // A normal return has no earlier payment and no fine: its page disables both, and
    // what they held from another kind of return does not count.
    const Number eMtoAnt = putN("eMtoAnt", normal ? Number(0) : s.WM_NMONTANT);
    Number AISR = 0;
    // A tax of 50,000 with 20,000 paid before leaves 30,000 to pay. With 60,000 paid before, there
    // is an excess of 10,000 and AISR stays 0.
    if (dIPagar - eMtoAnt > Number(0)) {
        putN("fACargo", dIPagar - eMtoAnt);
        AISR = putN("AISR", dIPagar - eMtoAnt);
    } else {
        putN("gExceso", eMtoAnt - dIPagar);
    }
    Number BAct = 0, CRec = 0;
    const bool late = latePayment(s.WM_DFVENTA, s.WM_DFECPAG);
    // For WM_NTDECLA 2 the test on AISR only excludes a negative amount; a normal return is
    // updated only when it is paid late.
    if ((normal && late) || (s.WM_NTDECLA == Number(2) && AISR >= Number(0))) {
        reference::UpdateVars trail;
        const Number updated =
            whole(reference::CALCULAACTUALIZACION(env, AISR, s.WM_DFVENTA, s.WM_DFECPAG, trail));
        // BAct holds only the increase over the tax due.
        BAct = putN("BAct", updated - AISR);
        // Surcharges are taken on the updated amount, as on every other late payment.
        CRec = putN("CRec", whole(updated * reference::INTERES(env, s.WM_DFVENTA, s.WM_DFECPAG) /
                                  Number(100)));
    }
    const Number DMul = putN("DMul", normal ? Number(0) : s.WM_NMULCORR);
    // The total adds tax, update, surcharges and fine, as read back from the record.
    putN("ETotal", AISR + BAct + CRec + DMul);
    put("RFCEna", seller->getC("RFC"));
    put("CURPEna", seller->getC("Curp"));
    put("NomEna", seller->getC("Nombre"));
    put("CalleIn", s.WM_CCALLEI);
    put("ExtIn", s.WM_CEXTI);
    put("IntIn", s.WM_CINTI);
    put("ColIn", s.WM_CCOLI);
    put("MunIn", s.WM_CMUNI);
    put("CPIn", s.WM_CCP);
    put("EntIn", s.WM_CENTI);
    put("LocIn", s.WM_CLOCI);
    put("TelIn", s.WM_CTELI);
    put("Escritura", s.WM_CNOFACT);
    if (st) st = form->commit();
    return st;
}

void GENERAIENTIDAD(reference::Env& env, datastore::ReportEnv& reports, const CalcState& s,
                    const std::string& W_CNOMBRE, const std::filesystem::path& programFolder) {
    if (tables::WorkArea* params = env.db.find("Params")) params->goTop();
    const bool ags = s.WM_CENTIDAD == "Aguascalientes";
    if (!ags && s.WM_CENTIDAD != "Guanajuato") return;
    tables::WorkArea* sellers = env.db.find("AuxVen");
    if (sellers == nullptr) return;
    if (!env.ui.yesNo("Se imprimira una Caratula por cada enajenante", kTitle)) return;
    // Record numbers are collected first because each print moves AuxVen.
    std::vector<std::uint32_t> rows;
    sellers->goTop();
    while (!sellers->eof()) {
        rows.push_back(sellers->recno());
        sellers->skip();
    }
    // Each seller's record is filled again before its back too, so every page carries
    // its own seller's figures.
    auto print = [&](std::uint32_t recno, const char* format) {
        sellers->go(recno);
        if (tables::Status st = fillForma15C(env, s, W_CNOMBRE); !st) {
            env.ui.stop("No se pudo llenar la forma 15C: " + st.message);
            return false;
        }
        return datastore::PREVREP(reports, format, programFolder);
    };
    bool ok = true;
    // The first failure stops the printing of the remaining pages.
    for (std::uint32_t r : rows)
        if (ok) ok = print(r, ags ? "F15CAgs" : "F15CGto");
    // The back is offered only for Aguascalientes, and only when every front printed.
    if (ok && ags && env.ui.yesNo("Se imprimira un Reverso por cada enajenante", kTitle)) {
        for (std::uint32_t r : rows)
            if (ok) ok = print(r, "F15CAgsR");
    }
    // AuxVen ends on its first row.
    sellers->goTop();
}

} // namespace alienation
