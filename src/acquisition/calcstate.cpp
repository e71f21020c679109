/*
 * Holds the fixed description of each acquisition kind and the table of saved calculation
 * variables, with the lookups over both. kindInfo and kindOfTipo read the kind table, and declare
 * resets a calculation for a kind. The variable table is built once, on first use. Each entry
 * reads and writes one member of either the calculation state or the alienation Handover through
 * stored lambdas. restoreVariable finds an entry by name among those the kind offers and writes a
 * saved value through it.
 */
#include "acquisition/calcstate.h"
#include "platform/format/text.h"

#include <cctype>
#include <type_traits>

namespace acquisition {

namespace {

// kindInfo indexes this array by the enum value, so the entries must stay in the order of Kind.
constexpr KindInfo kInfo[] = {
    {Kind::Donacion, "DONACION", "Donacion", "Adquisicion por donacion",
     "          I.S.R. POR ADQUISICION (DONACION)", "0.20", false},
    {Kind::Prescripcion, "PRESCRIPCION", "Prescripcion", "Adquisicion por Prescripcion",
     "          I.S.R. POR ADQUISICION (PRESCRIPCION)", "0.20", false},
    {Kind::ConstMej, "CONSTMEJ", "ConstMej",
     "Adquisicion por CONSTRUCCIONES O MEJORAS A BENEFICIO DEL PROPIETARIO",
     "I.S.R. POR ADQUISICION (CONSTRUCCIONES O MEJORAS A BENEFICIO DEL PROPIETARIO)", "0.20",
     false},
    {Kind::Art153, "ART153", "Art153", "Adquisicion por ARTICULO 153 L.I.S.R.",
     "I.S.R. POR ADQUISICION (ARTICULO 153 L.I.S.R.)", "0.20", true},
    {Kind::Art189, "ART189", "Art189", "Adquisicion por ARTICULO 189 L.I.S.R.",
     "I.S.R. POR ADQUISICION (ARTICULO 189 L.I.S.R.)", "0.25", true},
    {Kind::Art190, "ART190", "Art190", "Adquisicion por ARTICULO 190 L.I.S.R.",
     "I.S.R. POR ADQUISICION (ARTICULO 190 L.I.S.R.)", "0.30", true},
};

// Any type other than std::string, Number and Date is reported as Logical.
template <class T> constexpr VarType typeOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return VarType::Text;
    else if constexpr (std::is_same_v<T, Number>)
        return VarType::Number;
    else if constexpr (std::is_same_v<T, Date>)
        return VarType::Date;
    else
        return VarType::Logical;
}

// Writes only when the variant holds exactly T, so a saved Number never lands in a Date member. A
// false result tells the caller the types disagree.
template <class T> bool assign(T& target, const VarValue& v) {
    if (const auto* p = std::get_if<T>(&v)) {
        target = *p;
        return true;
    }
    return false;
}

VarInfo makeInfo(std::string name, VarType type) {
    VarInfo v;
    v.name = format::upperAscii(name);
    // The saved name keeps the first 10 characters of the upper-cased name, so WM_LPORCIGUALES is
    // saved as WM_LPORCIG.
    v.savedName = v.name.substr(0, 10);
    v.type = type;
    return v;
}

// The lambdas capture the member pointer, so one entry reads and writes that member of whichever
// CalcState it is given, and the Handover argument is ignored. articleOnly hides the entry from
// kinds that are not articles.
template <class T> VarInfo scalar(std::string name, T CalcState::*m, bool articleOnly = false) {
    VarInfo v = makeInfo(std::move(name), typeOf<T>());
    v.articleOnly = articleOnly;
    v.get = [m](const CalcState& s, const alienation::Handover&) { return VarValue(s.*m); };
    v.set = [m](CalcState& s, alienation::Handover&, const VarValue& x) { return assign(s.*m, x); };
    return v;
}

// Same as scalar, but bound to a Handover member with the CalcState argument ignored, and marked
// as a program variable.
template <class T> VarInfo programScalar(std::string name, T alienation::Handover::*m) {
    VarInfo v = makeInfo(std::move(name), typeOf<T>());
    v.program = true;
    v.get = [m](const CalcState&, const alienation::Handover& p) { return VarValue(p.*m); };
    v.set = [m](CalcState&, alienation::Handover& p, const VarValue& x) { return assign(p.*m, x); };
    return v;
}

// The stringised member becomes the variable name, so the name always matches the member.
#define RV_VAR(member) scalar(#member, &CalcState::member)
#define RV_PVAR(member) programScalar(#member, &alienation::Handover::member)

std::vector<VarInfo> buildTable() {
    std::vector<VarInfo> t;
    t.push_back(RV_VAR(WM_NAVALUO));
    // WM_NCONTRA is offered only to the article kinds.
    t.push_back(scalar("WM_NCONTRA", &CalcState::WM_NCONTRA, true));
    t.push_back(RV_VAR(WM_NADQGRABADOS));
    t.push_back(RV_VAR(WM_LPORCIGUALES));
    t.push_back(RV_VAR(WM_NVEN));
    t.push_back(RV_VAR(WM_DFECHA));
    t.push_back(RV_VAR(WM_CNOFACT));
    t.push_back(RV_VAR(WM_DFECPAG));
    t.push_back(RV_VAR(WM_CTIPOCALCULO));
    // Declared at start for the excess land of the alienation screens; they begin
    // with "WM_" and so travel with every saved acquisition calculation too.
    t.push_back(RV_PVAR(WM_NDIF));
    t.push_back(RV_PVAR(WM_DADQSUP));
    t.push_back(RV_PVAR(WM_NADQSUP));
    t.push_back(RV_PVAR(WM_DENASUP));
    t.push_back(RV_PVAR(WM_NENASUP));
    t.push_back(RV_PVAR(WM_NCONSUP));
    return t;
}

#undef RV_VAR
#undef RV_PVAR

} // namespace

// kind must have a value below six, the number of entries in kInfo.
const KindInfo& kindInfo(Kind kind) {
    return kInfo[static_cast<int>(kind)];
}

std::optional<Kind> kindOfTipo(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    for (const KindInfo& k : kInfo)
        if (text == k.tipo) return k.kind;
    return std::nullopt;
}

void declare(CalcState& s, Kind kind, Date today) {
    // Clears everything from an earlier calculation before the kind, the two dates and the type
    // text are set.
    s = CalcState{};
    s.kind = kind;
    s.WM_DFECHA = today;
    s.WM_DFECPAG = today;
    s.WM_CTIPOCALCULO = kindInfo(kind).tipo;
}

const std::vector<VarInfo>& calcVariables() {
    // Built on the first call. The pointers handed out by wizardVariables and findVariable point
    // into this table and stay valid for the rest of the program.
    static const std::vector<VarInfo> table = buildTable();
    return table;
}

std::vector<const VarInfo*> wizardVariables(Kind kind) {
    std::vector<const VarInfo*> out;
    for (const VarInfo& v : calcVariables())
        if (!v.articleOnly || isArticle(kind)) out.push_back(&v);
    return out;
}

const VarInfo* findVariable(std::string_view name, Kind kind) {
    // Names are compared upper-cased, so "wm_navaluo" finds WM_NAVALUO.
    const std::string wanted = format::upperAscii(name);
    for (const VarInfo* v : wizardVariables(kind))
        if (v->name == wanted) return v;
    return nullptr;
}

bool restoreVariable(CalcState& s, alienation::Handover& program, std::string_view name,
                     const VarValue& value) {
    const VarInfo* v = findVariable(name, s.kind);
    // Returns false when the kind does not offer the name. Otherwise it returns the result of set,
    // which is false when the value has the wrong type.
    if (!v) return false;
    return v->set(s, program, value);
}

} // namespace acquisition
