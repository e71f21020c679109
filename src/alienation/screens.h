#pragma once
// The alienation calculation screens as data and rules without widgets: the ten
// screens (title, case text, general-data page, page sequence, dwelling-check kind),
// the four case menus, the enabling rule of every page control that has one, and what
// leaving a field does to the state. The screens in ui/ only show these.
#include "alienation/calcstate.h"
#include "alienation/handover.h"
#include "platform/tables/engine.h"
#include "platform/tables/status.h"

#include <optional>
#include <string>
#include <vector>

namespace alienation {

// ---- The ten screens ----

// The general-data page resources.
enum class GeneralPage { SOLOTERRENO_GRALES, SOLOCONST_GRALES, TERRYCONSTMISMA_GRALES, TERRYCONST_GRALES };

// A page of the folder.
enum class PageKind {
    Generales,
    Deducciones,             // the one deductions page of a land-only or construction-only screen
    DeduccionesTerreno,      // combined screens: the land's
    DeduccionesConstruccion, // combined screens: the construction's
    Vendedores,
    Adquirientes,
    Estado,
    Domicilio,
};

struct PageDef {
    PageKind kind;
    std::string caption; // the tab's caption
};

struct ScreenDef {
    Screen screen;
    std::string routine; // SOLOTERRENOSIN ...
    std::string title;
    GeneralPage general;
    std::string dwellingKind; // "" (land only), "SOLOCONST", "MISMA8020", "MISMA", "DIF"
};

const std::vector<ScreenDef>& screenDefs();
const ScreenDef& screenDef(Screen screen);

// The tab pages of a screen, left to right.
std::vector<PageDef> pageSequence(Screen screen);

// The part whose deduction variables a deductions page binds.
Part deductionPart(Screen screen, PageKind page);

bool isCombined(CaseKind kind);

// ---- The four case menus ----

struct MenuButton {
    int id;
    std::string caption;
    std::string tooltip;
    Screen opens;
};

struct MenuDef {
    std::string routine; // SOLOTERRENO, SOLOCONST, TERRCONSTMISMA, TERRCONST
    std::string title;
    std::string resource;
    std::vector<MenuButton> buttons;
};

const std::vector<MenuDef>& menuDefs();
const MenuDef* menuDef(std::string_view routine);

// The screen that follows a screen opened from a menu: the land-only screen of the same
// deduction mode when the combined screen left excess land (WM_NDIF > 0).
std::optional<Screen> followOnScreen(Screen closed, const Handover& handover);

// ---- Opening and closing ----

enum class OpenKind {
    New,      // from a case menu
    FollowOn, // the land-only screen after the excess land of a combined screen
    Reopened, // a stored calculation, its variables already restored
};

// The state of a new calculation and its work tables: the screen's variables at their
// initial values, one seller at 100 % and one blank acquirer. A combined screen or a
// land-only screen opened from its menu starts a new sale: it clears the excess-land
// hand-over, so that no old sale's values reach it. Only the follow-on land-only
// screen takes the hand-over's dates and amounts.
tables::Status openNewCalculation(CalcState& s, Handover& handover, tables::Engine& db,
                                  Screen screen, OpenKind kind, Date today);

// A reopened calculation: the flags that are not saved start false.
void prepareReopened(CalcState& s, Screen screen);

// After the frame has closed: the land-only screens clear the hand-over.
void closeCalculation(Handover& handover, Screen screen);

// Whether the screen closes without the closing question: a combined screen ended by
// the excess-land step.
bool closesWithoutAsking(const CalcState& s, Screen screen);

// ---- Enabling rules ----

bool tipoEnabled(const CalcState& s, Screen screen); // seller-type radios 150-152
bool casaEnabled(const CalcState& s);                // 153 "Es casa habitacion"
bool exentEnabled(const CalcState& s);               // 155 "Derecho a exentar"
bool udiEnabled(const CalcState& s);                 // 154 "Valor de la UDI al dia:"
bool porIgualesEnabled(const CalcState& s);          // 101 "Porcentajes iguales"
bool nonTaxedEnabled(const CalcState& s);            // 104 "PORCENTAJE NO GRAVADO:"
bool complementEnabled(const CalcState& s);          // 104-107 of the "Estado" page

// ---- What leaving or changing a control does ----

// "Es casa habitacion" changed: unticked, the right to the exemption goes with it.
void casaChanged(CalcState& s);
// The sale date left: the payment date follows it.
void saleDateLeft(CalcState& s);
// "Importe Total Gravado para IVA:" or "% de IVA" left: the total VAT, the rate
// divided by 100 before the product, rounded to 2.
void VATTOTAL(CalcState& s);
// A new type of return: complementary or correction start with no filing date and
// no amounts; the number of the complementary return stays.
void tipoDeclaracionChanged(CalcState& s, int type);

// ---- The sellers' and acquirers' tables ----

struct Rebuild {
    tables::Status status;
    bool changed = false; // rows were added or removed
};

// Sets AuxVen to `count` rows (0 to 999). Only a real change of the count touches the
// table: the rows that stay keep everything typed in them, new rows are blank, the
// rows beyond the count go. With equal shares every row then gets the equal share.
// Leaves the table at its first row.
Rebuild VVENDEDORES(tables::WorkArea& auxVen, int count, bool equalShares);
// The same for AuxAdq.
Rebuild VADQUI(tables::WorkArea& auxAdq, int count);
// Every row's share: 100 ÷ the rows, rounded to 4, with the flag; 0 without it.
tables::Status CALCULAPORCIGUALES(tables::WorkArea& auxVen, bool equalShares);

// The count field left with a new number: rebuilds the table and, when rows changed,
// the results in it are gone, so the calculation has to run again.
tables::Status sellersCountLeft(CalcState& s, tables::WorkArea& auxVen);
tables::Status acquirersCountLeft(CalcState& s, tables::WorkArea& auxAdq);

// The largest count the count fields take (picture "999").
inline constexpr int kMaxRows = 999;

// ---- The square metres of the excess land ----

// The refusal of the areas typed in "Superficie", or nothing when they are usable: a
// land area of 0 or less cannot be prorated per square metre, and a built area below 0
// would make up land that is not there.
std::optional<std::string> areasRefusal(Number land, Number built);

} // namespace alienation
