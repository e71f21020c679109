#pragma once
// The state of one acquisition wizard: the six calculation types with their texts,
// the variables a wizard declares when it opens and discards when it closes, and the
// table that maps each variable's name (and its 10-character saved name) to its member.
#include "alienation/handover.h"
#include "platform/format/date.h"
#include "platform/format/number.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace acquisition {

using format::Date;
using format::Number;

// The six acquisition calculations. The first three form the donation family (a
// share of the appraisal is taxed), the last three the article family (the excess of
// the appraisal over the consideration is taxed).
enum class Kind { Donacion, Prescripcion, ConstMej, Art153, Art189, Art190 };

inline constexpr Kind kKinds[] = {Kind::Donacion, Kind::Prescripcion, Kind::ConstMej,
                                  Kind::Art153,   Kind::Art189,       Kind::Art190};

struct KindInfo {
    Kind kind;
    const char* routine;     // "DONACION"
    const char* tipo;        // WM_CTIPOCALCULO: "Donacion"
    const char* title;       // the wizard's title
    const char* reportTitle; // first line of the report
    const char* rate;        // tax rate as written ("0.20")
    bool article;            // article family: has the consideration WM_NCONTRA
};

const KindInfo& kindInfo(Kind kind);
inline bool isArticle(Kind kind) {
    return kindInfo(kind).article;
}
// The type of a stored type text, compared exactly with trailing blanks ignored.
std::optional<Kind> kindOfTipo(std::string_view text);

struct CalcState {
    Kind kind = Kind::Donacion;
    bool WLYACALCULADO = false;   // "Calcular" has run on the inputs shown (not saved)
    Number WM_NAVALUO = 0;        // "Monto del avaluo:"
    Number WM_NCONTRA = 0;        // "Monto de la Contraprestacion:" (article types)
    Number WM_NADQGRABADOS = 1;   // number of acquirer rows
    bool WM_LPORCIGUALES = false; // equal shares for the acquirers
    Number WM_NVEN = 1;           // number of seller rows
    Date WM_DFECHA;               // kept with the calculation, shown nowhere
    std::string WM_CNOFACT = std::string(12, ' '); // kept with the calculation, shown nowhere
    Date WM_DFECPAG;                               // kept with the calculation, shown nowhere
    std::string WM_CTIPOCALCULO;                   // the type text
};

// The state a wizard of the type opens with: every variable at its initial value,
// the two dates today.
void declare(CalcState& s, Kind kind, Date today);

// ---- The table of names ----

enum class VarType { Text, Number, Date, Logical };

// A value as the saved-variables file holds it.
using VarValue = std::variant<std::string, Number, Date, bool>;

struct VarInfo {
    std::string name;      // full name, upper case
    std::string savedName; // its first 10 characters
    VarType type = VarType::Number;
    bool articleOnly = false; // declared by the article wizards only
    bool program = false;     // an excess-land hand-over variable (alienation::Handover)
    std::function<VarValue(const CalcState&, const alienation::Handover&)> get;
    // False, and nothing changes, when the value's type does not fit.
    std::function<bool(CalcState&, alienation::Handover&, const VarValue&)> set;
};

// Every variable of a wizard that begins with "WM_" and the program-wide ones that do
// (the excess-land hand-over of the alienation screens), in a fixed order.
const std::vector<VarInfo>& calcVariables();

// The variables that exist while a wizard of the type is open, in table order.
std::vector<const VarInfo*> wizardVariables(Kind kind);

// A variable of the wizard by its full name, in any case; nullptr when there is none.
const VarInfo* findVariable(std::string_view name, Kind kind);

// Bringing back a reopened calculation: a variable comes back when the name read is
// its own full name (names of at most 10 characters); names cut to 10 characters
// leave the longer variables at their initial values. False, and nothing changes, for
// an unknown name or a value of another type.
bool restoreVariable(CalcState& s, alienation::Handover& handover, std::string_view name,
                     const VarValue& value);

} // namespace acquisition
