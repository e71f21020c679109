/*
 * Defines the ten calculation screens (five cases, each with and without deductions), the menus
 * that reach them, and the steps a screen runs on its state, the handover and the AuxVen and
 * AuxAdq tables. openNewCalculation declares the state, settles the excess land carried in the
 * handover and leaves each table with one blank row. followOnScreen and closeCalculation decide
 * when that excess land is used and cleared. The row-count steps resize the tables to the counts
 * entered and mark the calculation as not calculated when the rows change.
 */
#include "alienation/screens.h"

#include "alienation/dwelling.h"

#include <algorithm>
#include <stdexcept>

namespace alienation {

namespace {

constexpr Screen kL0{CaseKind::SoloTerreno, false};
constexpr Screen kL1{CaseKind::SoloTerreno, true};
constexpr Screen kC0{CaseKind::SoloConstruccion, false};
constexpr Screen kC1{CaseKind::SoloConstruccion, true};
constexpr Screen k80{CaseKind::TerrConstMisma8020, false};
constexpr Screen k81{CaseKind::TerrConstMisma8020, true};
constexpr Screen kM0{CaseKind::TerrConstMisma, false};
constexpr Screen kM1{CaseKind::TerrConstMisma, true};
constexpr Screen kD0{CaseKind::TerrConst, false};
constexpr Screen kD1{CaseKind::TerrConst, true};

} // namespace

// Ten entries, one per screen, built once; the last text is empty only for the two land-only
// screens.
const std::vector<ScreenDef>& screenDefs() {
    static const std::vector<ScreenDef> defs = {
        {kL0, "SOLOTERRENOSIN", "Solo terreno sin deduccion", GeneralPage::SOLOTERRENO_GRALES, ""},
        {kL1, "SOLOTERRENOCON", "Solo terreno con deduccion", GeneralPage::SOLOTERRENO_GRALES, ""},
        {kC0, "SOLOCONSTRUCCIONSIN", "Solo construccion sin deducciones",
         GeneralPage::SOLOCONST_GRALES, "SOLOCONST"},
        {kC1, "SOLOCONSTRUCCIONCON", "Solo construccion con deducciones",
         GeneralPage::SOLOCONST_GRALES, "SOLOCONST"},
        {k80, "TERRCONSTMISMA8020SIN", "Terreno y construccion 80-20 sin deducciones",
         GeneralPage::SOLOCONST_GRALES, "MISMA8020"},
        {k81, "TERRCONSTMISMA8020CON", "Terreno y construccion 80-20 con deducciones",
         GeneralPage::SOLOCONST_GRALES, "MISMA8020"},
        {kM0, "TERRCONSTMISMASIN", "Terreno y construccion sin deducciones",
         GeneralPage::TERRYCONSTMISMA_GRALES, "MISMA"},
        {kM1, "TERRCONSTMISMACON", "Terreno y construccion con deducciones",
         GeneralPage::TERRYCONSTMISMA_GRALES, "MISMA"},
        {kD0, "TERRCONSTSIN", "Terreno y construccion sin deducciones",
         GeneralPage::TERRYCONST_GRALES, "DIF"},
        {kD1, "TERRCONSTCON", "Terreno y construccion con deducciones",
         GeneralPage::TERRYCONST_GRALES, "DIF"},
    };
    return defs;
}

// Throws std::out_of_range for a screen not in the table. Every case is listed with both deduction
// flags, so only a kind outside the five cases throws.
const ScreenDef& screenDef(Screen screen) {
    for (const ScreenDef& d : screenDefs())
        if (d.screen == screen) return d;
    throw std::out_of_range("screenDef");
}

bool isCombined(CaseKind kind) {
    return kind == CaseKind::TerrConstMisma8020 || kind == CaseKind::TerrConstMisma ||
           kind == CaseKind::TerrConst;
}

// For example, kM1 gives seven pages: Generales, both deduction pages, Vendedores, Adquirientes,
// Estado and Domicilio. kL0 gives five, with no deduction page.
std::vector<PageDef> pageSequence(Screen screen) {
    std::vector<PageDef> pages{{PageKind::Generales, "Generales"}};
    if (screen.withDeductions) {
        if (isCombined(screen.kind)) {
            pages.push_back({PageKind::DeduccionesTerreno, "Deducciones Terreno"});
            pages.push_back({PageKind::DeduccionesConstruccion, "Deducciones Construccion"});
        } else {
            pages.push_back({PageKind::Deducciones, "Deducciones"});
        }
    }
    pages.push_back({PageKind::Vendedores, "Vendedores"});
    pages.push_back({PageKind::Adquirientes, "Adquirientes"});
    pages.push_back({PageKind::Estado, "Estado"});
    pages.push_back({PageKind::Domicilio, "Domicilio"});
    return pages;
}

// Construction for the construction deduction page and for the single deduction page of the
// construction-only case. Every other page, including the land-only case's deduction page, counts
// as land.
Part deductionPart(Screen screen, PageKind page) {
    if (page == PageKind::DeduccionesConstruccion) return Part::Construction;
    if (page == PageKind::Deducciones && screen.kind == CaseKind::SoloConstruccion)
        return Part::Construction;
    return Part::Land;
}

// Four menus built once. The same item numbers recur across menus and lead to different screens,
// e.g. 53 opens kM0 in one menu and kD0 in another.
const std::vector<MenuDef>& menuDefs() {
    static const std::vector<MenuDef> defs = {
        {"SOLOTERRENO",
         "Enajenacion Solo Terreno",
         "SOLOTERRENO_MENU",
         {{51, "SOLO TERRENO SIN DEDUCCIONES", "Venta de solo terreno sin deducciones", kL0},
          {52, "SOLO TERRENO CON DEDUCCIONES", "Venta de solo terreno con deducciones", kL1}}},
        {"SOLOCONST",
         "Enajenacion Solo Construccion",
         "SOLOTERRENO_MENU",
         {{51, "SOLO CONSTRUCCION SIN DEDUCCIONES", "Venta de solo construccion sin deducciones",
           kC0},
          {52, "SOLO CONSTRUCCION CON DEDUCCIONES", "Venta de solo construccion con deducciones",
           kC1}}},
        {"TERRCONSTMISMA",
         "Enajenacion terreno y construccion misma fecha",
         "TERRYCONSTMISMA_MENU",
         {{51, "TERR. Y CONST. 80-20 SIN DEDUCCIONES",
           "Venta de terreno y construccion 80-20 sin deducciones", k80},
          {52, "TERR. Y CONST. 80-20 CON DEDUCCIONES",
           "Venta de terreno y construccion 80-20 con deducciones", k81},
          {53, "TERR. Y CONST. SIN DEDUCCIONES", "Venta de terreno y construccion sin deducciones",
           kM0},
          {54, "TERR. Y CONST. CON DEDUCCIONES", "Venta de terreno y construccion con deducciones",
           kM1}}},
        {"TERRCONST",
         "Enajenacion terreno y construccion diferente fecha",
         "TERRYCONST_MENU",
         {{53, "TERR. Y CONST. SIN DEDUCCIONES", "Venta de terreno y construccion sin deducciones",
           kD0},
          {54, "TERR. Y CONST. CON DEDUCCIONES", "Venta de terreno y construccion con deducciones",
           kD1}}},
    };
    return defs;
}

const MenuDef* menuDef(std::string_view routine) {
    for (const MenuDef& m : menuDefs())
        if (m.routine == routine) return &m;
    return nullptr;
}

// After a combined screen closes with a positive WM_NDIF, the land-only screen with the same
// deduction flag follows. For example, closing kD1 with WM_NDIF 50 gives kL1, while WM_NDIF 0
// gives nothing.
std::optional<Screen> followOnScreen(Screen closed, const Handover& handover) {
    if (!isCombined(closed.kind) || handover.WM_NDIF <= Number(0)) return std::nullopt;
    return Screen{CaseKind::SoloTerreno, closed.withDeductions};
}

namespace {

// Leaves the table with one blank row, giving a seller row AProp 100, with the pointer at the top.
// It returns the status of the first failing step and skips the rest.
tables::Status emptyWith(tables::WorkArea& area, bool seller) {
    if (tables::Status st = area.zap(); !st) return st;
    if (tables::Status st = area.appendBlank(); !st) return st;
    if (seller)
        if (tables::Status st = area.put("AProp", Number(100.0, 3, 4)); !st) return st;
    if (tables::Status st = area.commit(); !st) return st;
    area.goTop();
    return tables::Status::success();
}

tables::Status openArea(tables::Engine& db, std::string_view alias, tables::WorkArea*& out) {
    out = db.find(alias);
    if (out == nullptr)
        return tables::Status::failure("La tabla " + std::string(alias) + " no esta abierta");
    return tables::Status::success();
}

} // namespace

tables::Status openNewCalculation(CalcState& s, Handover& handover, tables::Engine& db,
                                  Screen screen, OpenKind kind, Date today) {
    // The state is declared before the handover or tables are touched, so a missing table returns
    // a failure after the state is already fresh.
    declare(s, screen, today);
    // A new sale never inherits the excess land of an earlier one: only the land-only
    // screen that follows its combined screen takes it.
    if (kind == OpenKind::New &&
        (isCombined(screen.kind) || screen.kind == CaseKind::SoloTerreno))
        clearExcessLand(handover);
    // Only a follow-on land-only screen takes the excess land left by the combined screen before
    // it.
    if (kind == OpenKind::FollowOn && screen.kind == CaseKind::SoloTerreno)
        takeExcessLand(s, handover);

    tables::WorkArea* av = nullptr;
    tables::WorkArea* aq = nullptr;
    if (tables::Status st = openArea(db, "AuxVen", av); !st) return st;
    if (tables::Status st = openArea(db, "AuxAdq", aq); !st) return st;
    if (tables::Status st = emptyWith(*av, true); !st) return st;
    return emptyWith(*aq, false);
}

// Names the case from the screen and clears the calculated and exit flags, so the reopened values
// must be calculated again.
void prepareReopened(CalcState& s, Screen screen) {
    s.WM_CTIPOCALCULO = caseText(screen);
    s.WLYACALCULADO = false;
    s.WLSETOMOEL10TERR = false;
    s.WLSETOMOEL10CONST = false;
    s.WLSETOMOEL10 = false;
    s.WLSALECALCULO = false;
}

void closeCalculation(Handover& handover, Screen screen) {
    // Closing a land-only screen clears the excess land, so it is not carried to a later screen.
    if (screen.kind == CaseKind::SoloTerreno) clearExcessLand(handover);
}

bool closesWithoutAsking(const CalcState& s, Screen screen) {
    return isCombined(screen.kind) && s.WLSALECALCULO;
}

// ---- Enabling ----

bool tipoEnabled(const CalcState& s, Screen screen) {
    // Land-only screens always enable the type; the others enable it only while WM_LESCASA is
    // false.
    return screen.kind == CaseKind::SoloTerreno || !s.WM_LESCASA;
}

bool casaEnabled(const CalcState& s) {
    // casa needs type 1, exent needs WM_LESCASA and the UDI field needs WM_LEXENT. All three also
    // need WM_LCALCAS to be false.
    return !s.WM_LCALCAS && s.WM_NTIPOCA == Number(1);
}

bool exentEnabled(const CalcState& s) {
    return !s.WM_LCALCAS && s.WM_LESCASA;
}

bool udiEnabled(const CalcState& s) {
    return !s.WM_LCALCAS && s.WM_LEXENT;
}

bool porIgualesEnabled(const CalcState& s) {
    return s.WM_NVENGRABADOS != Number(0);
}

bool nonTaxedEnabled(const CalcState& s) {
    return !s.WM_LCALEX;
}

bool complementEnabled(const CalcState& s) {
    return s.WM_NTDECLA != Number(1);
}

// ---- Actions ----

void casaChanged(CalcState& s) {
    // Clearing WM_LESCASA also clears WM_LEXENT, whose field exentEnabled then disables.
    if (!s.WM_LESCASA) s.WM_LEXENT = false;
}

void saleDateLeft(CalcState& s) {
    // Overwrites the payment date each time the sale date is left, whatever was entered there
    // before.
    s.WM_DFECPAG = s.WM_DFVENTA;
}

void VATTOTAL(CalcState& s) {
    // For example, WM_NIMPIVA 1000 and WM_NPORIVA 16 give 160.00, rounded to two decimals.
    s.WM_NTOTIVA = ROUND(s.WM_NIMPIVA * (s.WM_NPORIVA / Number(100)), 2);
}

void tipoDeclaracionChanged(CalcState& s, int type) {
    s.WM_NTDECLA = Number(type);
    // Only type 1 keeps the previous declaration's date, amount and correction, and
    // complementEnabled disables the complement only for that type.
    if (type != 1) {
        s.WM_DFDEC = Date();
        s.WM_NMONTANT = Number(0);
        s.WM_NMULCORR = Number(0);
    }
}

// ---- Tables ----

namespace {

// The visible rows of a table without tags, in record order.
std::vector<std::uint32_t> rowsOf(tables::WorkArea& area) {
    std::vector<std::uint32_t> rows;
    // Walks the table from the top and leaves it at end of file.
    for (area.goTop(); !area.eof(); area.skip(1)) rows.push_back(area.recno());
    return rows;
}

Rebuild resize(tables::WorkArea& area, int count) {
    Rebuild r;
    // A negative count gives zero rows, and a count above kMaxRows gives kMaxRows.
    count = std::clamp(count, 0, kMaxRows);
    const std::vector<std::uint32_t> rows = rowsOf(area);
    const auto have = static_cast<int>(rows.size());
    if (have == count) {
        area.goTop();
        return r;
    }
    // changed is set before any write, so a failure is still reported as a change.
    r.changed = true;
    if (have > count) {
        // The rows past the count go, the last ones in record order; with three rows and a count
        // of one, rows two and three are deleted.
        for (int i = count; i < have; ++i) {
            area.go(rows[static_cast<std::size_t>(i)]);
            if (tables::Status st = area.deleteRecord(); !st) {
                r.status = st;
                return r;
            }
        }
        // The table is exclusive: the rows that went are taken out for good, so that a
        // row's position stays its record number.
        if (tables::Status st = area.pack(); !st) {
            r.status = st;
            return r;
        }
    } else {
        for (int i = have; i < count; ++i) {
            if (tables::Status st = area.appendBlank(); !st) {
                r.status = st;
                return r;
            }
        }
    }
    r.status = area.commit();
    area.goTop();
    return r;
}

} // namespace

// Sets every visible row's AProp to one share. With equalShares the share is 100 divided by the
// row count, rounded to four decimals (e.g. 33.3333 for three rows); without it every share is
// zero. An empty table is left untouched.
tables::Status CALCULAPORCIGUALES(tables::WorkArea& auxVen, bool equalShares) {
    const std::vector<std::uint32_t> rows = rowsOf(auxVen);
    if (rows.empty()) return tables::Status::success();
    Number share(0.0, 3, 4);
    if (equalShares) share = ROUND(Number(100) / Number(static_cast<int>(rows.size())), 4);
    for (std::uint32_t recno : rows) {
        auxVen.go(recno);
        if (tables::Status st = auxVen.put("AProp", share); !st) return st;
    }
    tables::Status st = auxVen.commit();
    auxVen.goTop();
    return st;
}

Rebuild VVENDEDORES(tables::WorkArea& auxVen, int count, bool equalShares) {
    Rebuild r = resize(auxVen, count);
    // Shares are recomputed only when the count changed and the resize succeeded, so an unchanged
    // count keeps the shares entered by hand.
    if (r.status && r.changed && equalShares) r.status = CALCULAPORCIGUALES(auxVen, true);
    auxVen.goTop();
    return r;
}

Rebuild VADQUI(tables::WorkArea& auxAdq, int count) {
    return resize(auxAdq, count);
}

tables::Status sellersCountLeft(CalcState& s, tables::WorkArea& auxVen) {
    const Rebuild r = VVENDEDORES(auxVen, static_cast<int>(s.WM_NVENGRABADOS.value()),
                                  s.WM_LPORCIGUALES);
    // Any change in rows marks the calculation as not calculated, so it must be run again.
    if (r.changed) s.WLYACALCULADO = false;
    return r.status;
}

tables::Status acquirersCountLeft(CalcState& s, tables::WorkArea& auxAdq) {
    const Rebuild r = VADQUI(auxAdq, static_cast<int>(s.WM_NADQUI.value()));
    if (r.changed) s.WLYACALCULADO = false;
    return r.status;
}

std::optional<std::string> areasRefusal(Number land, Number built) {
    // Land area must be above zero; built area may be zero but not negative.
    if (land <= Number(0)) return std::string("La superficie del terreno debe ser mayor a cero");
    if (built < Number(0))
        return std::string("La superficie de construccion no puede ser negativa");
    return std::nullopt;
}

} // namespace alienation
