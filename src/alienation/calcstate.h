#pragma once
// The state of one alienation calculation screen: every variable a screen declares,
// the results the calculation leaves for the reports, the saved calculations and the
// Declaranot files, and the expense and improvement variables of the screens with
// deductions. One struct holds the union of the ten screens' variables; the table of
// calcVariables() says which screen declares which, and maps every name (and its
// 10-character saved name) to its member.
//
// The six excess-land hand-over variables outlive a screen and live in Handover;
// the table reaches them too.
#include "alienation/handover.h"
#include "platform/format/date.h"
#include "platform/format/number.h"
#include "reference/factors.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace alienation {

// The five property cases; each has a screen without and one with deductions.
enum class CaseKind {
    SoloTerreno,
    SoloConstruccion,
    TerrConstMisma8020,
    TerrConstMisma,
    TerrConst
};

struct Screen {
    CaseKind kind = CaseKind::SoloTerreno;
    bool withDeductions = false;
    friend bool operator==(Screen, Screen) = default;
};

// "SoloTerrenoSin", "SoloTerrenoCon", ... "TerrConstCon".
std::string caseText(Screen screen);
// The screen of a case text (compared exactly, trailing blanks ignored).
std::optional<Screen> screenOfCaseText(std::string_view text);

// The two parts of a property for the deductions: land (names ending in T) and
// construction (names ending in C).
enum class Part { Land, Construction };

constexpr int kSlots = 20;
template <class T> using Slots = std::array<T, kSlots>;

// Counts and types are numbers too, as the screens hold them.
using format::Date;
using format::Number;

struct CalcState {
    // ---- Every screen ----
    bool WLYACALCULADO = false;        // a calculation has run in this screen (not saved)
    std::string WM_CTIPOCALCULO = "a"; // the case text (set by the menu, then the screen)
    Date WM_DFVENTA;                   // date of sale
    Number WM_NPRECIOVENTA_1525 = 0;   // sale price (in different dates: of the construction)
    Number WM_NVENGRABADOS = 1;        // number of taxed sellers
    bool WM_LPORCIGUALES = false;      // equal shares
    Number WM_NTOTALEX = 0;            // non-taxed percentage
    bool WM_LCALEX = false;            // latch: non-taxed percentage applied
    Number WM_NIMPIVA = 0;             // amount subject to VAT
    Number WM_NPORIVA = 0;             // VAT rate in percent
    Number WM_NTOTIVA = 0;             // total VAT
    Number WM_NDEDACT_1559 = 0;        // total updated deductions
    Number WM_NUTILIDAD_1560 = 0;      // gain
    Number WM_NTABAJUSTE = 0;          // adjustment table used
    Number WM_NTABISR = 0;             // art. 154 tariff table used
    Number WM_NTIPOCA = 1;             // seller type: 1 resident, 2 foreign 25 %, 3 foreign 30 %
    std::string WM_CNOFACT = std::string(12, ' '); // deed number
    Date WM_DFECPAG;                               // date of payment
    Number WM_NADQUI = 1;                          // number of acquirers
    std::string WM_CENTIDAD = "Aguascalientes";    // state of the Forma 15C
    Number WM_NTDECLA = 1;                         // 1 normal, 2 complementary, 3 fiscal correction
    Number WM_NCOMP = 0;                           // number of the complementary return
    Date WM_DFDEC;                                 // date the earlier return was filed
    Number WM_NMONTANT = 0;                        // amount paid before
    Number WM_NMULCORR = 0;                        // fine for the fiscal correction
    std::string WM_CCALLEI = std::string(100, ' ');
    std::string WM_CEXTI = std::string(5, ' ');
    std::string WM_CINTI = std::string(5, ' ');
    std::string WM_CCOLI = std::string(100, ' ');
    std::string WM_CLOCI = std::string(50, ' ');
    std::string WM_CMUNI = std::string(50, ' ');
    std::string WM_CENTI = std::string(50, ' ');
    std::string WM_CCP = std::string(5, ' ');
    std::string WM_CTELI = std::string(50, ' ');
    bool WM_LESCASA = false; // the property is a dwelling
    bool WM_LCALCAS = false; // latch: dwelling factor applied (true from the start in land only)

    // ---- Land only ----
    Date WM_DFCOMPRATERR;                           // date of acquisition
    Number WM_NACOSTOCOMPRATERR = 0;                // acquisition cost as entered
    Number WM_NCOSTOCOMPRATERR_1533 = 0;            // cost in current pesos
    Number WM_NANIOSTERR_1526 = 0;                  // years held
    Number WM_NFACAJUTERR = 0;                      // adjustment factor
    Number WM_NFACINPCTERR = 0;                     // INPC factor
    std::optional<Number> WM_NMEJORFACTORTERR_1527; // better factor; an empty text until calculated
    Number WM_NCTOACTTERR_1534 = 0;                 // updated cost
    Number WM_NAUTILIDADANIOTERR = 0;               // annual gain
    Number WM_NINPCCOMPRATERR = 0;                  // INPC of the acquisition side
    Number WM_NINPCVENTATERR = 0;                   // INPC of the sale side
    bool WLSETOMOEL10TERR = false;                  // the 10 % floor of the price was used

    // ---- Construction only ----
    Date WM_DCFCOMPRACONST;             // date of acquisition
    Number WM_NCACOSTOCOMPRACONST = 0;  // acquisition cost as entered
    Number WM_NCANIOSCONST_1526 = 0;    // years held
    Number WM_NCAUTILIDADANIOCONST = 0; // annual gain
    Number WM_NCINPCCOMPRACONST = 0;    // INPC values
    Number WM_NCINPCVENTACONST = 0;
    bool WLSETOMOEL10CONST = false; // the 10 % floor was used

    // ---- Construction only and combined ----
    Number WM_NCCOSTOCOMPRACONST_1535 = 0;            // construction cost in current pesos
    Number WM_NCFACAJUCONST = 0;                      // construction adjustment factor
    Number WM_NCFACINPCCONST = 0;                     // construction INPC factor
    std::optional<Number> WM_NCMEJORFACTORCONST_1530; // better construction factor
    Number WM_NCCTOACTCONST_1538 = 0;                 // updated construction cost
    Number WM_NCCTODEPCONST = 0;                      // depreciated construction cost
    Number WM_NCANDEPCONST = 0;                       // years used for the depreciation
    Number WM_NVTAORI = 0;                            // sale price before the dwelling factor
    Number WM_NVALUDI = 1;                            // value of the UDI on the day
    Number WM_NFACCAS = 0;                            // dwelling factor
    bool WM_LEXENT = false;                           // the seller has the right to the exemption
    bool WLSALECALCULO = false; // the screen is to close after the excess-land step

    // ---- Combined (80/20 "8", same date "M", different dates "D") ----
    Date WM_DCFCOMPRA;                    // 8 M D: acquisition date (D: of the construction)
    Number WM_NCACOSTOCOMPRA = 0;         // 8: joint cost
    Number WM_NCATCOSTOCOMPRA = 0;        // M D: land cost
    Number WM_NCACCOSTOCOMPRA = 0;        // M D: construction cost
    Date WM_DTFCOMPRA;                    // D: acquisition date of the land
    Number WM_NPRECITERRENOVENTA = 0;     // D: sale price of the land
    Number WM_NCOSTOCOMPRA_1532 = 0;      // joint cost in current pesos (80/20)
    Number WM_NTCOSTOCOMPRATERR_1533 = 0; // land cost in current pesos
    Number WM_NANIOS_1526 = 0;            // years held (D: of the construction)
    Number WM_NANIOSTERRENO = 0;          // D: years held of the land
    Number WM_NTFACAJUTERR = 0;           // land adjustment factor
    Number WM_NTFACINPCTERR = 0;          // land INPC factor
    std::optional<Number> WM_NTMEJORFACTORTERR_1527; // better land factor
    Number WM_NTCTOACTTERR_1534 = 0;                 // updated land cost
    Number WM_NTTCTOAJUTOTAL = 0;                    // sum of the updated costs
    Number WM_NCAUTILIDADANIO = 0;                   // annual gain (D: of the construction)
    Number WM_NCINPCCOMPRA = 0;                      // INPC values (D: of the construction)
    Number WM_NCINPCVENTA = 0;
    Number WM_NTINPCCOMPRA = 0;      // D: INPC of the land's acquisition side
    Number WM_NTINPCVENTA = 0;       // D: INPC of the land's sale side
    Number WM_NDEDATERRENO = 0;      // D: deductions of the land
    Number WM_NDEDACONST = 0;        // D: deductions of the construction
    Number WM_NUTILTERRENO = 0;      // D: gain of the land
    Number WM_NUTILCONSTRUCCION = 0; // D: gain of the construction
    Number WM_NTAUTILIDADANIO = 0;   // D: annual gain of the land
    Number WM_NAUTILIDADANIO = 0;    // D: joint annual gain
    bool WLSETOMOEL10 = false;       // the 10 % floor was used
    Number WM_NSUPTERR = 0;          // square metres of land
    Number WM_NSUPCONS = 0;          // square metres of construction

    // ---- Working values of a run (not saved) ----
    Number WNIMPTOTERR = 0;         // D: land part of the last seller's payment
    Number WNIMPTOCONS = 0;         // D: construction part of the last seller's payment
    Number WNCOMPRA = 0;            // land cost offered for the excess-land proration
    Number WNVENTA = 0;             // land price offered for the excess-land proration
    reference::Tarifa154 tarifa154; // breakdown of the last tariff applied

    // Dated expense entries of the land: the first (WM_) and the second (WM2)
    // entry of each kind. Declared only by the screens with deductions.
    format::Date WM_DFEGNAT;
    format::Number WM_NIAGNAT, WM_NIMGNAT, WM_NANGNAT, WM_NAJGNAT, WM_NFIGNAT, WM_NICGNAT,
        WM_NIVGNAT, WM_NMEGNAT, WM_NCAGNAT;
    format::Date WM_DFEGNVT;
    format::Number WM_NIAGNVT, WM_NIMGNVT, WM_NANGNVT, WM_NAJGNVT, WM_NFIGNVT, WM_NICGNVT,
        WM_NIVGNVT, WM_NMEGNVT, WM_NCAGNVT;
    format::Date WM_DFEAVT;
    format::Number WM_NIAAVT, WM_NIMAVT, WM_NANAVT, WM_NAJAVT, WM_NFIAVT, WM_NICAVT, WM_NIVAVT,
        WM_NMEAVT, WM_NCAAVT;
    format::Date WM_DFECMAT;
    format::Number WM_NIACMAT, WM_NIMCMAT, WM_NANCMAT, WM_NAJCMAT, WM_NFICMAT, WM_NICCMAT,
        WM_NIVCMAT, WM_NMECMAT, WM_NCACMAT;
    format::Date WM_DFECMVT;
    format::Number WM_NIACMVT, WM_NIMCMVT, WM_NANCMVT, WM_NAJCMVT, WM_NFICMVT, WM_NICCMVT,
        WM_NIVCMVT, WM_NMECMVT, WM_NCACMVT;
    format::Date WM2DFEGNAT;
    format::Number WM2NIAGNAT, WM2NIMGNAT, WM2NANGNAT, WM2NAJGNAT, WM2NFIGNAT, WM2NICGNAT,
        WM2NIVGNAT, WM2NMEGNAT, WM2NCAGNAT;
    format::Date WM2DFEGNVT;
    format::Number WM2NIAGNVT, WM2NIMGNVT, WM2NANGNVT, WM2NAJGNVT, WM2NFIGNVT, WM2NICGNVT,
        WM2NIVGNVT, WM2NMEGNVT, WM2NCAGNVT;
    format::Date WM2DFEAVT;
    format::Number WM2NIAAVT, WM2NIMAVT, WM2NANAVT, WM2NAJAVT, WM2NFIAVT, WM2NICAVT, WM2NIVAVT,
        WM2NMEAVT, WM2NCAAVT;
    format::Date WM2DFECMAT;
    format::Number WM2NIACMAT, WM2NIMCMAT, WM2NANCMAT, WM2NAJCMAT, WM2NFICMAT, WM2NICCMAT,
        WM2NIVCMAT, WM2NMECMAT, WM2NCACMAT;
    format::Date WM2DFECMVT;
    format::Number WM2NIACMVT, WM2NIMCMVT, WM2NANCMVT, WM2NAJCMVT, WM2NFICMVT, WM2NICCMVT,
        WM2NIVCMVT, WM2NMECMVT, WM2NCACMVT;

    // Dated expense entries of the construction: the first (WM_) and the second (WM2)
    // entry of each kind. Declared only by the screens with deductions.
    format::Date WM_DFEGNAC;
    format::Number WM_NIAGNAC, WM_NIMGNAC, WM_NANGNAC, WM_NAJGNAC, WM_NFIGNAC, WM_NICGNAC,
        WM_NIVGNAC, WM_NMEGNAC, WM_NCAGNAC;
    format::Date WM_DFEGNVC;
    format::Number WM_NIAGNVC, WM_NIMGNVC, WM_NANGNVC, WM_NAJGNVC, WM_NFIGNVC, WM_NICGNVC,
        WM_NIVGNVC, WM_NMEGNVC, WM_NCAGNVC;
    format::Date WM_DFEAVC;
    format::Number WM_NIAAVC, WM_NIMAVC, WM_NANAVC, WM_NAJAVC, WM_NFIAVC, WM_NICAVC, WM_NIVAVC,
        WM_NMEAVC, WM_NCAAVC;
    format::Date WM_DFECMAC;
    format::Number WM_NIACMAC, WM_NIMCMAC, WM_NANCMAC, WM_NAJCMAC, WM_NFICMAC, WM_NICCMAC,
        WM_NIVCMAC, WM_NMECMAC, WM_NCACMAC;
    format::Date WM_DFECMVC;
    format::Number WM_NIACMVC, WM_NIMCMVC, WM_NANCMVC, WM_NAJCMVC, WM_NFICMVC, WM_NICCMVC,
        WM_NIVCMVC, WM_NMECMVC, WM_NCACMVC;
    format::Date WM2DFEGNAC;
    format::Number WM2NIAGNAC, WM2NIMGNAC, WM2NANGNAC, WM2NAJGNAC, WM2NFIGNAC, WM2NICGNAC,
        WM2NIVGNAC, WM2NMEGNAC, WM2NCAGNAC;
    format::Date WM2DFEGNVC;
    format::Number WM2NIAGNVC, WM2NIMGNVC, WM2NANGNVC, WM2NAJGNVC, WM2NFIGNVC, WM2NICGNVC,
        WM2NIVGNVC, WM2NMEGNVC, WM2NCAGNVC;
    format::Date WM2DFEAVC;
    format::Number WM2NIAAVC, WM2NIMAVC, WM2NANAVC, WM2NAJAVC, WM2NFIAVC, WM2NICAVC, WM2NIVAVC,
        WM2NMEAVC, WM2NCAAVC;
    format::Date WM2DFECMAC;
    format::Number WM2NIACMAC, WM2NIMCMAC, WM2NANCMAC, WM2NAJCMAC, WM2NFICMAC, WM2NICCMAC,
        WM2NIVCMAC, WM2NMECMAC, WM2NCACMAC;
    format::Date WM2DFECMVC;
    format::Number WM2NIACMVC, WM2NIMCMVC, WM2NANCMVC, WM2NAJCMVC, WM2NFICMVC, WM2NICCMVC,
        WM2NIVCMVC, WM2NMECMVC, WM2NCACMVC;
    // Improvement slots of the land (index 0 is slot 1).
    Slots<Date> WM_DFEMEJT{};   // date (entered)
    Slots<Number> WM_NIAMEJT{}; // amount as entered; scaled in place
    Slots<bool> WM_LDEMEJT{};   // "Depreciar" (entered)
    Slots<Number> WM_NIMMEJT{}; // amount in current pesos
    Slots<Number> WM_NANMEJT{}; // years to the sale
    Slots<Number> WM_NANDEMT{}; // years of depreciation applied
    Slots<Number> WM_NCODEMT{}; // depreciated amount
    Slots<Number> WM_NAJMEJT{}; // adjustment factor
    Slots<Number> WM_NFIMEJT{}; // INPC factor
    Slots<Number> WM_NICMEJT{}; // INPC of the improvement month
    Slots<Number> WM_NIVMEJT{}; // INPC of the sale side
    Slots<Number> WM_NMEMEJT{}; // better factor
    Slots<Number> WM_NCAMEJT{}; // updated amount, the slot's deduction

    // Improvement slots of the construction.
    Slots<Date> WM_DFEMEJC{};
    Slots<Number> WM_NIAMEJC{};
    Slots<bool> WM_LDEMEJC{};
    Slots<Number> WM_NIMMEJC{};
    Slots<Number> WM_NANMEJC{};
    Slots<Number> WM_NANDEME{};
    Slots<Number> WM_NCODEME{};
    Slots<Number> WM_NAJMEJC{};
    Slots<Number> WM_NFIMEJC{};
    Slots<Number> WM_NICMEJC{};
    Slots<Number> WM_NIVMEJC{};
    Slots<Number> WM_NMEMEJC{};
    Slots<Number> WM_NCAMEJC{};

    // The improvement arrays packed into text for a save (empty until packed).
    std::string WM_CFEMEJT, WM_CIMMEJT, WM_CIAMEJT, WM_CAJMEJT, WM_CANMEJT, WM_CFIMEJT, WM_CICMEJT,
        WM_CIVMEJT, WM_CMEMEJT, WM_CCAMEJT, WM_CDEMEJT, WM_CANDEMT, WM_CCODEMT;
    std::string WM_CFEMEJC, WM_CIMMEJC, WM_CIAMEJC, WM_CAJMEJC, WM_CANMEJC, WM_CFIMEJC, WM_CICMEJC,
        WM_CIVMEJC, WM_CMEMEJC, WM_CCAMEJC, WM_CDEMEJC, WM_CANDEME, WM_CCODEME;
};

// The state a screen opens with: every variable at its initial value (dates today),
// WM_CTIPOCALCULO the screen's case text, and the expense and improvement variables
// at theirs. The whole state is reset; which variables the screen has is the table's
// business (screenVariables).
void declare(CalcState& s, Screen screen, Date today);

// The expense and improvement variables of one part at their initial values: dates
// today, amounts 0, "Depreciar" false for the land and true for the construction,
// packed texts empty.
void DECLARAVARIABLESOTROSGASTOSTERRENO(CalcState& s, Date today);
void DECLARAVARIABLESOTROSGASTOSCONSTRUCCION(CalcState& s, Date today);

// ---- One expense entry or one part's improvement arrays, by part and kind ----

enum class ExpenseKind { GNA, GNV, AV, CMA, CMV };
constexpr std::array<ExpenseKind, 5> kExpenseKinds{
    ExpenseKind::GNA, ExpenseKind::GNV, ExpenseKind::AV, ExpenseKind::CMA, ExpenseKind::CMV};

// References to the ten variables of one expense entry; second = the WM2 entry.
template <bool Const> struct BasicExpenseRef {
    using D = std::conditional_t<Const, const Date, Date>;
    using N = std::conditional_t<Const, const Number, Number>;
    D& DFE; // date
    N& NIA; // amount as entered
    N& NIM; // amount in current pesos
    N& NAN; // years to the sale
    N& NAJ; // adjustment factor
    N& NFI; // INPC factor
    N& NIC; // INPC of the expense month
    N& NIV; // INPC of the sale side
    N& NME; // better factor
    N& NCA; // updated amount, the entry's deduction
};
using ExpenseRef = BasicExpenseRef<false>;
using ConstExpenseRef = BasicExpenseRef<true>;

ExpenseRef expense(CalcState& s, Part part, ExpenseKind kind, bool second);
ConstExpenseRef expense(const CalcState& s, Part part, ExpenseKind kind, bool second);

// References to the thirteen improvement arrays of a part (for the construction the
// depreciation arrays are WM_NANDEME and WM_NCODEME).
template <bool Const> struct BasicImprovementRef {
    template <class T> using A = std::conditional_t<Const, const Slots<T>, Slots<T>>;
    A<Date>& DFEMEJ;
    A<Number>& NIAMEJ;
    A<bool>& LDEMEJ;
    A<Number>& NIMMEJ;
    A<Number>& NANMEJ;
    A<Number>& NANDEM;
    A<Number>& NCODEM;
    A<Number>& NAJMEJ;
    A<Number>& NFIMEJ;
    A<Number>& NICMEJ;
    A<Number>& NIVMEJ;
    A<Number>& NMEMEJ;
    A<Number>& NCAMEJ;
};
using ImprovementRef = BasicImprovementRef<false>;
using ConstImprovementRef = BasicImprovementRef<true>;

ImprovementRef improvements(CalcState& s, Part part);
ConstImprovementRef improvements(const CalcState& s, Part part);

// ---- The table of names ----

enum class VarType {
    Text,
    Number,
    Date,
    Logical,
    NumberOrText, // an empty text until a calculation makes it a number
    DateSlots,    // arrays of 20: not saved as such (packed into text first)
    NumberSlots,
    LogicalSlots,
};

// A value as the saved-variables file holds it.
using VarValue = std::variant<std::string, format::Number, format::Date, bool>;

// Which case families declare a variable.
enum ScreenMask : unsigned {
    kMaskL = 1,  // land only
    kMaskC = 2,  // construction only
    kMask8 = 4,  // same date, 80/20
    kMaskM = 8,  // same date, separate costs
    kMaskD = 16, // different dates
    kMaskAll = 31,
};
unsigned maskOf(CaseKind kind);

struct VarInfo {
    std::string name;      // full name, upper case
    std::string savedName; // the first 10 characters (the name in a saved-variables file)
    VarType type = VarType::Number;
    unsigned screens = kMaskAll; // the case families that declare it
    bool deductionsOnly = false; // declared only by the screens with deductions
    bool program = false;        // a program-wide hand-over variable (alienation::Handover)
    // A result the calculation makes for its own report that the screen does not
    // declare: not written with a save, but taken from a file that holds it.
    bool runOnly = false;

    bool isSlots() const;
    // Saved with a calculation: its name begins with "WM", it is not an array and the
    // screen declares it.
    bool saved() const;

    // Scalars (every type but the slot arrays). set answers false and changes
    // nothing when the value's type does not fit the variable.
    std::function<VarValue(const CalcState&, const Handover&)> get;
    std::function<bool(CalcState&, Handover&, const VarValue&)> set;
    // Slot arrays: element i, 0-based.
    std::function<VarValue(const CalcState&, int)> getAt;
    std::function<bool(CalcState&, int, const VarValue&)> setAt;
};

// Every variable, in a fixed order: the screens', the deductions' (land then
// construction), WM_CTIPOCALCULO, the hand-over variables.
const std::vector<VarInfo>& calcVariables();

// Whether the screen has the variable (declared by it, or WM_CTIPOCALCULO, or a
// hand-over variable).
bool hasVariable(const VarInfo& v, Screen screen);

// The screen's variable named by its full name or by its 10-character saved name, in
// any case; nullptr for a name the screen does not have (such a name is ignored).
const VarInfo* findVariable(std::string_view name, Screen screen);

// Every variable the screen has, in the order of calcVariables().
std::vector<const VarInfo*> screenVariables(Screen screen);

// Bringing back a reopened calculation: the value read under name (a full name or one
// cut to 10 characters) goes into the screen's variable of that name. False, and
// nothing changes, for a name the screen does not have, an array, or a value of
// another type.
bool restoreVariable(CalcState& s, Handover& handover, Screen screen, std::string_view name,
                     const VarValue& value);

} // namespace alienation
