/*
 * Describes every variable of the alienation calculation state as one table. Each entry holds its
 * name, its 10-character saved name, a value type, a mask of the case screens that declare it, and
 * getter and setter closures over a CalcState or Handover member. buildTable builds the table
 * once. hasVariable filters it by screen mask and deductions flag, and findVariable,
 * screenVariables and restoreVariable all go through it. The file also resets a state for a screen
 * with declare. It reaches the land and construction expense and improvement fields through
 * member-pointer tables indexed by part, first or second set, kind and field. And it turns screens
 * into and out of their case text.
 */
#include "alienation/calcstate.h"
#include "platform/format/text.h"

#include <algorithm>
#include <cctype>

namespace alienation {

namespace {

// Each case kind has one stem. caseText appends "Con" or "Sin" to it, and screenOfCaseText matches
// against those texts.
struct CaseName {
    CaseKind kind;
    const char* stem;
};
constexpr CaseName kCaseNames[] = {
    {CaseKind::SoloTerreno, "SoloTerreno"},
    {CaseKind::SoloConstruccion, "SoloConstruccion"},
    {CaseKind::TerrConstMisma8020, "TerrConstMisma8020"},
    {CaseKind::TerrConstMisma, "TerrConstMisma"},
    {CaseKind::TerrConst, "TerrConst"},
};

// Member pointers of the expense entries: [part][second][kind].
constexpr Date CalcState::*kExpenseDate[2][2][5] = {
    {
        {&CalcState::WM_DFEGNAT, &CalcState::WM_DFEGNVT, &CalcState::WM_DFEAVT,
         &CalcState::WM_DFECMAT, &CalcState::WM_DFECMVT},
        {&CalcState::WM2DFEGNAT, &CalcState::WM2DFEGNVT, &CalcState::WM2DFEAVT,
         &CalcState::WM2DFECMAT, &CalcState::WM2DFECMVT},
    },
    {
        {&CalcState::WM_DFEGNAC, &CalcState::WM_DFEGNVC, &CalcState::WM_DFEAVC,
         &CalcState::WM_DFECMAC, &CalcState::WM_DFECMVC},
        {&CalcState::WM2DFEGNAC, &CalcState::WM2DFEGNVC, &CalcState::WM2DFEAVC,
         &CalcState::WM2DFECMAC, &CalcState::WM2DFECMVC},
    },
};

// [part][second][kind][field], fields in the order NIA NIM NAN NAJ NFI NIC NIV NME NCA.
constexpr Number CalcState::*kExpenseNumber[2][2][5][9] = {
    {
        {
            {&CalcState::WM_NIAGNAT, &CalcState::WM_NIMGNAT, &CalcState::WM_NANGNAT,
             &CalcState::WM_NAJGNAT, &CalcState::WM_NFIGNAT, &CalcState::WM_NICGNAT,
             &CalcState::WM_NIVGNAT, &CalcState::WM_NMEGNAT, &CalcState::WM_NCAGNAT},
            {&CalcState::WM_NIAGNVT, &CalcState::WM_NIMGNVT, &CalcState::WM_NANGNVT,
             &CalcState::WM_NAJGNVT, &CalcState::WM_NFIGNVT, &CalcState::WM_NICGNVT,
             &CalcState::WM_NIVGNVT, &CalcState::WM_NMEGNVT, &CalcState::WM_NCAGNVT},
            {&CalcState::WM_NIAAVT, &CalcState::WM_NIMAVT, &CalcState::WM_NANAVT,
             &CalcState::WM_NAJAVT, &CalcState::WM_NFIAVT, &CalcState::WM_NICAVT,
             &CalcState::WM_NIVAVT, &CalcState::WM_NMEAVT, &CalcState::WM_NCAAVT},
            {&CalcState::WM_NIACMAT, &CalcState::WM_NIMCMAT, &CalcState::WM_NANCMAT,
             &CalcState::WM_NAJCMAT, &CalcState::WM_NFICMAT, &CalcState::WM_NICCMAT,
             &CalcState::WM_NIVCMAT, &CalcState::WM_NMECMAT, &CalcState::WM_NCACMAT},
            {&CalcState::WM_NIACMVT, &CalcState::WM_NIMCMVT, &CalcState::WM_NANCMVT,
             &CalcState::WM_NAJCMVT, &CalcState::WM_NFICMVT, &CalcState::WM_NICCMVT,
             &CalcState::WM_NIVCMVT, &CalcState::WM_NMECMVT, &CalcState::WM_NCACMVT},
        },
        {
            {&CalcState::WM2NIAGNAT, &CalcState::WM2NIMGNAT, &CalcState::WM2NANGNAT,
             &CalcState::WM2NAJGNAT, &CalcState::WM2NFIGNAT, &CalcState::WM2NICGNAT,
             &CalcState::WM2NIVGNAT, &CalcState::WM2NMEGNAT, &CalcState::WM2NCAGNAT},
            {&CalcState::WM2NIAGNVT, &CalcState::WM2NIMGNVT, &CalcState::WM2NANGNVT,
             &CalcState::WM2NAJGNVT, &CalcState::WM2NFIGNVT, &CalcState::WM2NICGNVT,
             &CalcState::WM2NIVGNVT, &CalcState::WM2NMEGNVT, &CalcState::WM2NCAGNVT},
            {&CalcState::WM2NIAAVT, &CalcState::WM2NIMAVT, &CalcState::WM2NANAVT,
             &CalcState::WM2NAJAVT, &CalcState::WM2NFIAVT, &CalcState::WM2NICAVT,
             &CalcState::WM2NIVAVT, &CalcState::WM2NMEAVT, &CalcState::WM2NCAAVT},
            {&CalcState::WM2NIACMAT, &CalcState::WM2NIMCMAT, &CalcState::WM2NANCMAT,
             &CalcState::WM2NAJCMAT, &CalcState::WM2NFICMAT, &CalcState::WM2NICCMAT,
             &CalcState::WM2NIVCMAT, &CalcState::WM2NMECMAT, &CalcState::WM2NCACMAT},
            {&CalcState::WM2NIACMVT, &CalcState::WM2NIMCMVT, &CalcState::WM2NANCMVT,
             &CalcState::WM2NAJCMVT, &CalcState::WM2NFICMVT, &CalcState::WM2NICCMVT,
             &CalcState::WM2NIVCMVT, &CalcState::WM2NMECMVT, &CalcState::WM2NCACMVT},
        },
    },
    {
        {
            {&CalcState::WM_NIAGNAC, &CalcState::WM_NIMGNAC, &CalcState::WM_NANGNAC,
             &CalcState::WM_NAJGNAC, &CalcState::WM_NFIGNAC, &CalcState::WM_NICGNAC,
             &CalcState::WM_NIVGNAC, &CalcState::WM_NMEGNAC, &CalcState::WM_NCAGNAC},
            {&CalcState::WM_NIAGNVC, &CalcState::WM_NIMGNVC, &CalcState::WM_NANGNVC,
             &CalcState::WM_NAJGNVC, &CalcState::WM_NFIGNVC, &CalcState::WM_NICGNVC,
             &CalcState::WM_NIVGNVC, &CalcState::WM_NMEGNVC, &CalcState::WM_NCAGNVC},
            {&CalcState::WM_NIAAVC, &CalcState::WM_NIMAVC, &CalcState::WM_NANAVC,
             &CalcState::WM_NAJAVC, &CalcState::WM_NFIAVC, &CalcState::WM_NICAVC,
             &CalcState::WM_NIVAVC, &CalcState::WM_NMEAVC, &CalcState::WM_NCAAVC},
            {&CalcState::WM_NIACMAC, &CalcState::WM_NIMCMAC, &CalcState::WM_NANCMAC,
             &CalcState::WM_NAJCMAC, &CalcState::WM_NFICMAC, &CalcState::WM_NICCMAC,
             &CalcState::WM_NIVCMAC, &CalcState::WM_NMECMAC, &CalcState::WM_NCACMAC},
            {&CalcState::WM_NIACMVC, &CalcState::WM_NIMCMVC, &CalcState::WM_NANCMVC,
             &CalcState::WM_NAJCMVC, &CalcState::WM_NFICMVC, &CalcState::WM_NICCMVC,
             &CalcState::WM_NIVCMVC, &CalcState::WM_NMECMVC, &CalcState::WM_NCACMVC},
        },
        {
            {&CalcState::WM2NIAGNAC, &CalcState::WM2NIMGNAC, &CalcState::WM2NANGNAC,
             &CalcState::WM2NAJGNAC, &CalcState::WM2NFIGNAC, &CalcState::WM2NICGNAC,
             &CalcState::WM2NIVGNAC, &CalcState::WM2NMEGNAC, &CalcState::WM2NCAGNAC},
            {&CalcState::WM2NIAGNVC, &CalcState::WM2NIMGNVC, &CalcState::WM2NANGNVC,
             &CalcState::WM2NAJGNVC, &CalcState::WM2NFIGNVC, &CalcState::WM2NICGNVC,
             &CalcState::WM2NIVGNVC, &CalcState::WM2NMEGNVC, &CalcState::WM2NCAGNVC},
            {&CalcState::WM2NIAAVC, &CalcState::WM2NIMAVC, &CalcState::WM2NANAVC,
             &CalcState::WM2NAJAVC, &CalcState::WM2NFIAVC, &CalcState::WM2NICAVC,
             &CalcState::WM2NIVAVC, &CalcState::WM2NMEAVC, &CalcState::WM2NCAAVC},
            {&CalcState::WM2NIACMAC, &CalcState::WM2NIMCMAC, &CalcState::WM2NANCMAC,
             &CalcState::WM2NAJCMAC, &CalcState::WM2NFICMAC, &CalcState::WM2NICCMAC,
             &CalcState::WM2NIVCMAC, &CalcState::WM2NMECMAC, &CalcState::WM2NCACMAC},
            {&CalcState::WM2NIACMVC, &CalcState::WM2NIMCMVC, &CalcState::WM2NANCMVC,
             &CalcState::WM2NAJCMVC, &CalcState::WM2NFICMVC, &CalcState::WM2NICCMVC,
             &CalcState::WM2NIVCMVC, &CalcState::WM2NMECMVC, &CalcState::WM2NCACMVC},
        },
    },
};

// Land is index 0 of the first dimension of both member-pointer tables. Any other part is 1.
constexpr int partIndex(Part p) {
    return p == Part::Land ? 0 : 1;
}

// ---- Building the table ----

template <class T> constexpr VarType typeOf() {
    // Maps a member type to its VarType. Any type not listed, such as Slots<bool>, falls through
    // to LogicalSlots.
    if constexpr (std::is_same_v<T, std::string>)
        return VarType::Text;
    else if constexpr (std::is_same_v<T, Number>)
        return VarType::Number;
    else if constexpr (std::is_same_v<T, Date>)
        return VarType::Date;
    else if constexpr (std::is_same_v<T, bool>)
        return VarType::Logical;
    else if constexpr (std::is_same_v<T, std::optional<Number>>)
        return VarType::NumberOrText;
    else if constexpr (std::is_same_v<T, Slots<Date>>)
        return VarType::DateSlots;
    else if constexpr (std::is_same_v<T, Slots<Number>>)
        return VarType::NumberSlots;
    else
        return VarType::LogicalSlots;
}

// A scalar value into a variable of type T; false when the type does not fit.
template <class T> bool assign(T& target, const VarValue& v) {
    // For an optional number, a Number stores it and any text empties it. A date or logical value
    // is refused and leaves the target as it was.
    if constexpr (std::is_same_v<T, std::optional<Number>>) {
        // An empty text until calculated: a text (blank or not) makes it empty again.
        if (const auto* n = std::get_if<Number>(&v)) {
            target = *n;
            return true;
        }
        if (std::holds_alternative<std::string>(v)) {
            target.reset();
            return true;
        }
        return false;
    } else {
        // Other types need the exact alternative. For example, a Number offered to a Date member
        // answers false and the member is unchanged.
        if (const auto* p = std::get_if<T>(&v)) {
            target = *p;
            return true;
        }
        return false;
    }
}

// This is the inverse of assign. An empty optional reads back as an empty text, so a get followed
// by a set leaves it empty again.
template <class T> VarValue valueOf(const T& source) {
    if constexpr (std::is_same_v<T, std::optional<Number>>) {
        if (source) return *source;
        return std::string();
    } else {
        return source;
    }
}

// The saved name is the first 10 characters of the upper-cased name, and findVariable accepts it
// as well as the full name. For example, "WM_NCINPCCOMPRACONST" and "WM_NCINPCCOMPRA" both save as
// "WM_NCINPCC". Their masks (construction only versus the three combined screens) share no bit, so
// a lookup on any screen finds at most one of the pair.
VarInfo makeInfo(std::string name, VarType type, unsigned screens, bool deductionsOnly) {
    VarInfo v;
    v.name = format::upperAscii(name);
    v.savedName = v.name.substr(0, 10);
    v.type = type;
    v.screens = screens;
    v.deductionsOnly = deductionsOnly;
    return v;
}

// The closures capture only the member pointer. The Handover argument is ignored, and each get and
// set reads or writes that one CalcState member.
template <class T>
VarInfo scalar(std::string name, T CalcState::*m, unsigned screens, bool deductionsOnly = false) {
    VarInfo v = makeInfo(std::move(name), typeOf<T>(), screens, deductionsOnly);
    v.get = [m](const CalcState& s, const Handover&) { return valueOf(s.*m); };
    v.set = [m](CalcState& s, Handover&, const VarValue& x) { return assign(s.*m, x); };
    return v;
}

// Hand-over variables are declared on every screen, never need deductions, and are flagged
// program. Their closures work on the Handover and ignore the CalcState.
template <class T> VarInfo programScalar(std::string name, T Handover::*m) {
    VarInfo v = makeInfo(std::move(name), typeOf<T>(), kMaskAll, false);
    v.program = true;
    v.get = [m](const CalcState&, const Handover& p) { return valueOf(p.*m); };
    v.set = [m](CalcState&, Handover& p, const VarValue& x) { return assign(p.*m, x); };
    return v;
}

// Slot arrays are always deductions-only. An index outside 0 to kSlots-1 reads as an empty
// VarValue and refuses a write with false. Inside that range, each element goes through assign
// like a scalar.
template <class T> VarInfo slots(std::string name, Slots<T> CalcState::*m, unsigned screens) {
    VarInfo v = makeInfo(std::move(name), typeOf<Slots<T>>(), screens, true);
    v.getAt = [m](const CalcState& s, int i) -> VarValue {
        if (i < 0 || i >= kSlots) return VarValue{};
        return (s.*m)[static_cast<std::size_t>(i)];
    };
    v.setAt = [m](CalcState& s, int i, const VarValue& x) {
        if (i < 0 || i >= kSlots) return false;
        return assign((s.*m)[static_cast<std::size_t>(i)], x);
    };
    return v;
}

// Run-only variables still get and set normally. saved() excludes them, so a save never writes
// them.
VarInfo markRunOnly(VarInfo v) {
    v.runOnly = true;
    return v;
}

// One bit per case kind. Land deductions exist on the land-only screen and the three combined
// ones, construction deductions on the construction-only screen and the same three.
constexpr unsigned kLandParts = kMaskL | kMask8 | kMaskM | kMaskD;  // screens with land deductions
constexpr unsigned kConstParts = kMaskC | kMask8 | kMaskM | kMaskD; // with construction deductions
constexpr unsigned kCC = kMaskC | kMask8 | kMaskM | kMaskD;
constexpr unsigned kComb = kMask8 | kMaskM | kMaskD;

// Stringizing makes each table name exactly the member's identifier, so a renamed member renames
// its saved variable too.
#define RV_VAR(member, screens) scalar(#member, &CalcState::member, screens)
#define RV_DVAR(member, screens) scalar(#member, &CalcState::member, screens, true)
#define RV_SLOTS(member, screens) slots(#member, &CalcState::member, screens)

// Table order matters: findVariable returns the first entry that matches and that the screen
// declares. The reserve is only an initial capacity.
std::vector<VarInfo> buildTable() {
    std::vector<VarInfo> t;
    t.reserve(600);
    // Every screen.
    t.push_back(RV_VAR(WLYACALCULADO, kMaskAll));
    t.push_back(RV_VAR(WM_DFVENTA, kMaskAll));
    t.push_back(RV_VAR(WM_NPRECIOVENTA_1525, kMaskAll));
    t.push_back(RV_VAR(WM_NVENGRABADOS, kMaskAll));
    t.push_back(RV_VAR(WM_LPORCIGUALES, kMaskAll));
    t.push_back(RV_VAR(WM_NTOTALEX, kMaskAll));
    t.push_back(RV_VAR(WM_LCALEX, kMaskAll));
    t.push_back(RV_VAR(WM_NIMPIVA, kMaskAll));
    t.push_back(RV_VAR(WM_NPORIVA, kMaskAll));
    t.push_back(RV_VAR(WM_NTOTIVA, kMaskAll));
    t.push_back(RV_VAR(WM_NDEDACT_1559, kMaskAll));
    t.push_back(RV_VAR(WM_NUTILIDAD_1560, kMaskAll));
    t.push_back(RV_VAR(WM_NTABAJUSTE, kMaskAll));
    t.push_back(RV_VAR(WM_NTABISR, kMaskAll));
    t.push_back(RV_VAR(WM_NTIPOCA, kMaskAll));
    t.push_back(RV_VAR(WM_CNOFACT, kMaskAll));
    t.push_back(RV_VAR(WM_DFECPAG, kMaskAll));
    t.push_back(RV_VAR(WM_NADQUI, kMaskAll));
    t.push_back(RV_VAR(WM_CENTIDAD, kMaskAll));
    t.push_back(RV_VAR(WM_NTDECLA, kMaskAll));
    t.push_back(RV_VAR(WM_NCOMP, kMaskAll));
    t.push_back(RV_VAR(WM_DFDEC, kMaskAll));
    t.push_back(RV_VAR(WM_NMONTANT, kMaskAll));
    t.push_back(RV_VAR(WM_NMULCORR, kMaskAll));
    t.push_back(RV_VAR(WM_CCALLEI, kMaskAll));
    t.push_back(RV_VAR(WM_CEXTI, kMaskAll));
    t.push_back(RV_VAR(WM_CINTI, kMaskAll));
    t.push_back(RV_VAR(WM_CCOLI, kMaskAll));
    t.push_back(RV_VAR(WM_CLOCI, kMaskAll));
    t.push_back(RV_VAR(WM_CMUNI, kMaskAll));
    t.push_back(RV_VAR(WM_CENTI, kMaskAll));
    t.push_back(RV_VAR(WM_CCP, kMaskAll));
    t.push_back(RV_VAR(WM_CTELI, kMaskAll));
    t.push_back(RV_VAR(WM_LESCASA, kMaskAll));
    t.push_back(RV_VAR(WM_LCALCAS, kMaskAll));
    // Land only.
    t.push_back(RV_VAR(WM_DFCOMPRATERR, kMaskL));
    t.push_back(RV_VAR(WM_NACOSTOCOMPRATERR, kMaskL));
    t.push_back(RV_VAR(WM_NCOSTOCOMPRATERR_1533, kMaskL));
    t.push_back(RV_VAR(WM_NANIOSTERR_1526, kMaskL));
    t.push_back(RV_VAR(WM_NFACAJUTERR, kMaskL));
    t.push_back(RV_VAR(WM_NFACINPCTERR, kMaskL));
    t.push_back(RV_VAR(WM_NMEJORFACTORTERR_1527, kMaskL));
    t.push_back(RV_VAR(WM_NCTOACTTERR_1534, kMaskL));
    t.push_back(RV_VAR(WM_NAUTILIDADANIOTERR, kMaskL));
    t.push_back(RV_VAR(WM_NINPCCOMPRATERR, kMaskL));
    t.push_back(RV_VAR(WM_NINPCVENTATERR, kMaskL));
    t.push_back(RV_VAR(WLSETOMOEL10TERR, kMaskL));
    // Construction only.
    t.push_back(RV_VAR(WM_DCFCOMPRACONST, kMaskC));
    t.push_back(RV_VAR(WM_NCACOSTOCOMPRACONST, kMaskC));
    t.push_back(RV_VAR(WM_NCANIOSCONST_1526, kMaskC));
    t.push_back(RV_VAR(WM_NCAUTILIDADANIOCONST, kMaskC));
    t.push_back(RV_VAR(WM_NCINPCCOMPRACONST, kMaskC));
    t.push_back(RV_VAR(WM_NCINPCVENTACONST, kMaskC));
    t.push_back(RV_VAR(WLSETOMOEL10CONST, kMaskC));
    // Construction only and combined.
    t.push_back(RV_VAR(WM_NCCOSTOCOMPRACONST_1535, kCC));
    t.push_back(RV_VAR(WM_NCFACAJUCONST, kCC));
    t.push_back(RV_VAR(WM_NCFACINPCCONST, kCC));
    t.push_back(RV_VAR(WM_NCMEJORFACTORCONST_1530, kCC));
    t.push_back(RV_VAR(WM_NCCTOACTCONST_1538, kCC));
    t.push_back(RV_VAR(WM_NCCTODEPCONST, kCC));
    t.push_back(RV_VAR(WM_NCANDEPCONST, kCC));
    t.push_back(RV_VAR(WM_NVTAORI, kCC));
    t.push_back(RV_VAR(WM_NVALUDI, kCC));
    t.push_back(RV_VAR(WM_NFACCAS, kCC));
    t.push_back(RV_VAR(WM_LEXENT, kCC));
    t.push_back(RV_VAR(WLSALECALCULO, kCC));
    // Combined.
    t.push_back(RV_VAR(WM_DCFCOMPRA, kComb));
    t.push_back(RV_VAR(WM_NCACOSTOCOMPRA, kMask8));
    t.push_back(RV_VAR(WM_NCATCOSTOCOMPRA, kMaskM | kMaskD));
    t.push_back(RV_VAR(WM_NCACCOSTOCOMPRA, kMaskM | kMaskD));
    t.push_back(RV_VAR(WM_DTFCOMPRA, kMaskD));
    t.push_back(RV_VAR(WM_NPRECITERRENOVENTA, kMaskD));
    t.push_back(RV_VAR(WM_NCOSTOCOMPRA_1532, kComb));
    t.push_back(RV_VAR(WM_NTCOSTOCOMPRATERR_1533, kComb));
    t.push_back(RV_VAR(WM_NANIOS_1526, kComb));
    t.push_back(RV_VAR(WM_NANIOSTERRENO, kMaskD));
    t.push_back(RV_VAR(WM_NTFACAJUTERR, kComb));
    t.push_back(RV_VAR(WM_NTFACINPCTERR, kComb));
    t.push_back(RV_VAR(WM_NTMEJORFACTORTERR_1527, kComb));
    t.push_back(RV_VAR(WM_NTCTOACTTERR_1534, kComb));
    t.push_back(RV_VAR(WM_NTTCTOAJUTOTAL, kComb));
    t.push_back(RV_VAR(WM_NCAUTILIDADANIO, kComb));
    t.push_back(RV_VAR(WM_NCINPCCOMPRA, kComb));
    t.push_back(RV_VAR(WM_NCINPCVENTA, kComb));
    t.push_back(RV_VAR(WM_NTINPCCOMPRA, kMaskD));
    // Two results of the different-dates run that no screen declares: they live for
    // the run and its report only, so a save does not store them.
    t.push_back(markRunOnly(RV_VAR(WM_NTINPCVENTA, kMaskD)));
    t.push_back(RV_VAR(WM_NDEDATERRENO, kMaskD));
    t.push_back(RV_VAR(WM_NDEDACONST, kMaskD));
    t.push_back(RV_VAR(WM_NUTILTERRENO, kMaskD));
    t.push_back(RV_VAR(WM_NUTILCONSTRUCCION, kMaskD));
    t.push_back(RV_VAR(WM_NTAUTILIDADANIO, kMaskD));
    t.push_back(markRunOnly(RV_VAR(WM_NAUTILIDADANIO, kMaskD)));
    t.push_back(RV_VAR(WLSETOMOEL10, kComb));
    t.push_back(RV_VAR(WM_NSUPTERR, kComb));
    t.push_back(RV_VAR(WM_NSUPCONS, kComb));

    // The expense and improvement variables of the two parts.
    static constexpr const char* kKind[5] = {"GNA", "GNV", "AV", "CMA", "CMV"};
    static constexpr const char* kField[9] = {"NIA", "NIM", "NAN", "NAJ", "NFI",
                                              "NIC", "NIV", "NME", "NCA"};
    // The expense names are assembled from the part and set, and each must land on the member
    // pointer at the same indexes. For example, p=1, second=1, k=3 gives tail "CMAC", the date
    // "WM2DFECMAC" and, for f=0, "WM2NIACMAC", which is kExpenseNumber[1][1][3][0]. So kKind and
    // kField must keep the order of the tables' rows and columns. Each part adds 2 sets by 5 kinds
    // by 10 variables, 100 entries in all.
    for (int p = 0; p < 2; ++p) {
        const unsigned mask = p == 0 ? kLandParts : kConstParts;
        const char letter = p == 0 ? 'T' : 'C';
        for (int second = 0; second < 2; ++second) {
            const std::string prefix = second ? "WM2" : "WM_";
            for (int k = 0; k < 5; ++k) {
                const std::string tail = std::string(kKind[k]) + letter;
                // The expense dates and numbers are deductions-only, with the mask of their part.
                t.push_back(scalar(prefix + "DFE" + tail, kExpenseDate[p][second][k], mask, true));
                for (int f = 0; f < 9; ++f)
                    t.push_back(scalar(prefix + kField[f] + tail, kExpenseNumber[p][second][k][f],
                                       mask, true));
            }
        }
        // After the expenses, each part adds its 13 slot arrays and 13 deductions-only scalars,
        // named as the members stand.
        if (p == 0) {
            t.push_back(RV_SLOTS(WM_DFEMEJT, mask));
            t.push_back(RV_SLOTS(WM_NIAMEJT, mask));
            t.push_back(RV_SLOTS(WM_LDEMEJT, mask));
            t.push_back(RV_SLOTS(WM_NIMMEJT, mask));
            t.push_back(RV_SLOTS(WM_NANMEJT, mask));
            t.push_back(RV_SLOTS(WM_NANDEMT, mask));
            t.push_back(RV_SLOTS(WM_NCODEMT, mask));
            t.push_back(RV_SLOTS(WM_NAJMEJT, mask));
            t.push_back(RV_SLOTS(WM_NFIMEJT, mask));
            t.push_back(RV_SLOTS(WM_NICMEJT, mask));
            t.push_back(RV_SLOTS(WM_NIVMEJT, mask));
            t.push_back(RV_SLOTS(WM_NMEMEJT, mask));
            t.push_back(RV_SLOTS(WM_NCAMEJT, mask));
            t.push_back(RV_DVAR(WM_CFEMEJT, mask));
            t.push_back(RV_DVAR(WM_CIMMEJT, mask));
            t.push_back(RV_DVAR(WM_CIAMEJT, mask));
            t.push_back(RV_DVAR(WM_CAJMEJT, mask));
            t.push_back(RV_DVAR(WM_CANMEJT, mask));
            t.push_back(RV_DVAR(WM_CFIMEJT, mask));
            t.push_back(RV_DVAR(WM_CICMEJT, mask));
            t.push_back(RV_DVAR(WM_CIVMEJT, mask));
            t.push_back(RV_DVAR(WM_CMEMEJT, mask));
            t.push_back(RV_DVAR(WM_CCAMEJT, mask));
            t.push_back(RV_DVAR(WM_CDEMEJT, mask));
            t.push_back(RV_DVAR(WM_CANDEMT, mask));
            t.push_back(RV_DVAR(WM_CCODEMT, mask));
        } else {
            t.push_back(RV_SLOTS(WM_DFEMEJC, mask));
            t.push_back(RV_SLOTS(WM_NIAMEJC, mask));
            t.push_back(RV_SLOTS(WM_LDEMEJC, mask));
            t.push_back(RV_SLOTS(WM_NIMMEJC, mask));
            t.push_back(RV_SLOTS(WM_NANMEJC, mask));
            t.push_back(RV_SLOTS(WM_NANDEME, mask));
            t.push_back(RV_SLOTS(WM_NCODEME, mask));
            t.push_back(RV_SLOTS(WM_NAJMEJC, mask));
            t.push_back(RV_SLOTS(WM_NFIMEJC, mask));
            t.push_back(RV_SLOTS(WM_NICMEJC, mask));
            t.push_back(RV_SLOTS(WM_NIVMEJC, mask));
            t.push_back(RV_SLOTS(WM_NMEMEJC, mask));
            t.push_back(RV_SLOTS(WM_NCAMEJC, mask));
            t.push_back(RV_DVAR(WM_CFEMEJC, mask));
            t.push_back(RV_DVAR(WM_CIMMEJC, mask));
            t.push_back(RV_DVAR(WM_CIAMEJC, mask));
            t.push_back(RV_DVAR(WM_CAJMEJC, mask));
            t.push_back(RV_DVAR(WM_CANMEJC, mask));
            t.push_back(RV_DVAR(WM_CFIMEJC, mask));
            t.push_back(RV_DVAR(WM_CICMEJC, mask));
            t.push_back(RV_DVAR(WM_CIVMEJC, mask));
            t.push_back(RV_DVAR(WM_CMEMEJC, mask));
            t.push_back(RV_DVAR(WM_CCAMEJC, mask));
            t.push_back(RV_DVAR(WM_CDEMEJC, mask));
            t.push_back(RV_DVAR(WM_CANDEME, mask));
            t.push_back(RV_DVAR(WM_CCODEME, mask));
        }
    }

    // Declared by the case menus (or by a reopened screen) and the program's hand-over.
    t.push_back(RV_VAR(WM_CTIPOCALCULO, kMaskAll));
    // These six come from the Handover, not the CalcState, and are reachable on every screen.
    t.push_back(programScalar("WM_NDIF", &Handover::WM_NDIF));
    t.push_back(programScalar("WM_DADQSUP", &Handover::WM_DADQSUP));
    t.push_back(programScalar("WM_NADQSUP", &Handover::WM_NADQSUP));
    t.push_back(programScalar("WM_DENASUP", &Handover::WM_DENASUP));
    t.push_back(programScalar("WM_NENASUP", &Handover::WM_NENASUP));
    t.push_back(programScalar("WM_NCONSUP", &Handover::WM_NCONSUP));
    return t;
}

} // namespace

// Builds the stem followed by "Con" or "Sin". For example, TerrConst with deductions gives
// "TerrConstCon". A kind missing from kCaseNames gives "".
std::string caseText(Screen screen) {
    for (const auto& c : kCaseNames)
        if (c.kind == screen.kind)
            return std::string(c.stem) + (screen.withDeductions ? "Con" : "Sin");
    return {};
}

// Trailing blanks are dropped. The text is then compared with all ten case texts, so
// "SoloTerrenoSin  " gives SoloTerreno without deductions. Any other text, including a leading
// blank, gives nothing.
std::optional<Screen> screenOfCaseText(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    for (const auto& c : kCaseNames) {
        for (bool con : {false, true}) {
            Screen s{c.kind, con};
            if (caseText(s) == text) return s;
        }
    }
    return std::nullopt;
}

// Each kind maps to exactly one screen bit. A value outside the enum gives 0, and then hasVariable
// rejects every variable.
unsigned maskOf(CaseKind kind) {
    switch (kind) {
    case CaseKind::SoloTerreno:
        return kMaskL;
    case CaseKind::SoloConstruccion:
        return kMaskC;
    case CaseKind::TerrConstMisma8020:
        return kMask8;
    case CaseKind::TerrConstMisma:
        return kMaskM;
    case CaseKind::TerrConst:
        return kMaskD;
    }
    return 0;
}

// The whole state is reset first, so nothing from an earlier case survives. Then the case text and
// today's date go into every top-level date. Both parts' expense and improvement variables are
// declared, whatever the screen.
void declare(CalcState& s, Screen screen, Date today) {
    s = CalcState{};
    s.WM_CTIPOCALCULO = caseText(screen);
    s.WM_DFVENTA = today;
    s.WM_DFECPAG = today;
    s.WM_DFDEC = today;
    s.WM_DFCOMPRATERR = today;
    s.WM_DCFCOMPRACONST = today;
    s.WM_DCFCOMPRA = today;
    s.WM_DTFCOMPRA = today;
    // The land-only screens have no dwelling step: the latch starts closed there.
    s.WM_LCALCAS = screen.kind == CaseKind::SoloTerreno;
    DECLARAVARIABLESOTROSGASTOSTERRENO(s, today);
    DECLARAVARIABLESOTROSGASTOSCONSTRUCCION(s, today);
}

namespace {

// Both the first and the second set of each of the five kinds get today's date and zero in all
// nine numbers. The improvement slots get today's dates and zero amounts. The deduction flags
// start true for construction and false for land, and the part's text variables are emptied.
void declarePart(CalcState& s, Part part, Date today) {
    const int p = partIndex(part);
    for (int second = 0; second < 2; ++second) {
        for (int k = 0; k < 5; ++k) {
            s.*kExpenseDate[p][second][k] = today;
            for (int f = 0; f < 9; ++f) s.*kExpenseNumber[p][second][k][f] = Number(0);
        }
    }
    ImprovementRef m = improvements(s, part);
    m.DFEMEJ.fill(today);
    m.LDEMEJ.fill(part == Part::Construction);
    for (auto* a : {&m.NIAMEJ, &m.NIMMEJ, &m.NANMEJ, &m.NANDEM, &m.NCODEM, &m.NAJMEJ, &m.NFIMEJ,
                    &m.NICMEJ, &m.NIVMEJ, &m.NMEMEJ, &m.NCAMEJ})
        a->fill(Number(0));
    if (part == Part::Land) {
        for (auto* t : {&s.WM_CFEMEJT, &s.WM_CIMMEJT, &s.WM_CIAMEJT, &s.WM_CAJMEJT, &s.WM_CANMEJT,
                        &s.WM_CFIMEJT, &s.WM_CICMEJT, &s.WM_CIVMEJT, &s.WM_CMEMEJT, &s.WM_CCAMEJT,
                        &s.WM_CDEMEJT, &s.WM_CANDEMT, &s.WM_CCODEMT})
            t->clear();
    } else {
        for (auto* t : {&s.WM_CFEMEJC, &s.WM_CIMMEJC, &s.WM_CIAMEJC, &s.WM_CAJMEJC, &s.WM_CANMEJC,
                        &s.WM_CFIMEJC, &s.WM_CICMEJC, &s.WM_CIVMEJC, &s.WM_CMEMEJC, &s.WM_CCAMEJC,
                        &s.WM_CDEMEJC, &s.WM_CANDEME, &s.WM_CCODEME})
            t->clear();
    }
}

} // namespace

void DECLARAVARIABLESOTROSGASTOSTERRENO(CalcState& s, Date today) {
    declarePart(s, Part::Land, today);
}

void DECLARAVARIABLESOTROSGASTOSCONSTRUCCION(CalcState& s, Date today) {
    declarePart(s, Part::Construction, today);
}

namespace {

// Const chooses a read-only or writable reference over the same members. ExpenseKind's integer
// value indexes the kind, so the enum's order must follow GNA, GNV, AV, CMA, CMV. The nine numbers
// are passed in table field order, NIA to NCA. For example, the land part, kind 0 and the first
// set give WM_DFEGNAT, then WM_NIAGNAT through WM_NCAGNAT.
template <bool Const, class S>
BasicExpenseRef<Const> expenseOf(S& s, Part part, ExpenseKind kind, bool second) {
    const int p = partIndex(part);
    const int q = second ? 1 : 0;
    const int k = static_cast<int>(kind);
    const auto& n = kExpenseNumber[p][q][k];
    return BasicExpenseRef<Const>{s.*kExpenseDate[p][q][k],
                                  s.*n[0],
                                  s.*n[1],
                                  s.*n[2],
                                  s.*n[3],
                                  s.*n[4],
                                  s.*n[5],
                                  s.*n[6],
                                  s.*n[7],
                                  s.*n[8]};
}

// Land gives the arrays ending in T. Any other part gives the construction arrays, named as they
// stand.
template <bool Const, class S> BasicImprovementRef<Const> improvementsOf(S& s, Part part) {
    if (part == Part::Land)
        return {s.WM_DFEMEJT, s.WM_NIAMEJT, s.WM_LDEMEJT, s.WM_NIMMEJT, s.WM_NANMEJT,
                s.WM_NANDEMT, s.WM_NCODEMT, s.WM_NAJMEJT, s.WM_NFIMEJT, s.WM_NICMEJT,
                s.WM_NIVMEJT, s.WM_NMEMEJT, s.WM_NCAMEJT};
    return {s.WM_DFEMEJC, s.WM_NIAMEJC, s.WM_LDEMEJC, s.WM_NIMMEJC, s.WM_NANMEJC,
            s.WM_NANDEME, s.WM_NCODEME, s.WM_NAJMEJC, s.WM_NFIMEJC, s.WM_NICMEJC,
            s.WM_NIVMEJC, s.WM_NMEMEJC, s.WM_NCAMEJC};
}

} // namespace

ExpenseRef expense(CalcState& s, Part part, ExpenseKind kind, bool second) {
    return expenseOf<false>(s, part, kind, second);
}
ConstExpenseRef expense(const CalcState& s, Part part, ExpenseKind kind, bool second) {
    return expenseOf<true>(s, part, kind, second);
}
ImprovementRef improvements(CalcState& s, Part part) {
    return improvementsOf<false>(s, part);
}
ConstImprovementRef improvements(const CalcState& s, Part part) {
    return improvementsOf<true>(s, part);
}

bool VarInfo::isSlots() const {
    return type == VarType::DateSlots || type == VarType::NumberSlots ||
           type == VarType::LogicalSlots;
}

// A variable is saved only when it is a scalar, not run-only, and its name starts with "WM" (so
// "WM2" names count). For example, WLYACALCULADO and WLSETOMOEL10 are never saved, nor is the
// run-only WM_NTINPCVENTA.
bool VarInfo::saved() const {
    return !isSlots() && !runOnly && name.rfind("WM", 0) == 0;
}

// The table is built on the first call only; C++ function-local statics initialise once even
// across threads. The returned reference stays valid for the whole program.
const std::vector<VarInfo>& calcVariables() {
    static const std::vector<VarInfo> table = buildTable();
    return table;
}

// Both rules must hold: the variable's mask must include the screen's kind, and a deductions-only
// variable needs a "Con" screen. For example, WM_NIAGNAT exists on SoloTerreno with deductions,
// not on SoloTerreno without, and never on SoloConstruccion.
bool hasVariable(const VarInfo& v, Screen screen) {
    if ((v.screens & maskOf(screen.kind)) == 0) return false;
    return !v.deductionsOnly || screen.withDeductions;
}

// Matching is case-insensitive on the full or the 10-character name. A saved name shared by two
// entries resolves to whichever of them the screen declares, the earlier in table order if both.
const VarInfo* findVariable(std::string_view name, Screen screen) {
    const std::string key = format::upperAscii(name);
    for (const VarInfo& v : calcVariables()) {
        if ((v.name == key || v.savedName == key) && hasVariable(v, screen)) return &v;
    }
    return nullptr;
}

// Returns the screen's variables in table order, pointing into the static table.
std::vector<const VarInfo*> screenVariables(Screen screen) {
    std::vector<const VarInfo*> out;
    for (const VarInfo& v : calcVariables())
        if (hasVariable(v, screen)) out.push_back(&v);
    return out;
}

// Returns false for an unknown name, a name the screen does not declare, a slot array (only setAt
// can write one element) or a value of the wrong type. In each of these cases the state is left as
// it was.
bool restoreVariable(CalcState& s, Handover& program, Screen screen, std::string_view name,
                     const VarValue& value) {
    const VarInfo* v = findVariable(name, screen);
    if (v == nullptr || v->isSlots()) return false;
    return v->set(s, program, value);
}

} // namespace alienation
