#pragma once
// The five alienation calculations: from the inputs of a screen to each seller's row
// in AuxVen and the results in the calculation state, then the report.
#include "alienation/calcstate.h"
#include "alienation/handover.h"
#include "platform/tables/status.h"
#include "reference/factors.h"

#include <functional>
#include <string>
#include <string_view>

namespace alienation {

// The calculation report of each case and variant.
enum class ReportId {
    IMPRIMECALCULOTERRENOSIN,
    IMPRIMECALCULOTERRENOCON,
    IMPRIMECALCULOCONSTRUCCIONSIN,
    IMPRIMECALCULOCONSTRUCCIONCON,
    IMPRIMECALCULOTERRCONSTMISMASIN, // argument "8020" from the 80/20 case, "" otherwise
    IMPRIMECALCULOTERRCONSTMISMACON, // likewise
    IMPRIMECALCULOTERRCONSTSIN,
    IMPRIMECALCULOTERRCONSTCON,
};

// Builds and shows the calculation report; returns when its preview is closed.
// AuxVen is at its first row when it is called.
using ReportHook = std::function<void(CalcState& s, ReportId report, const std::string& argument)>;

// What a calculation works with: the tables (AuxVen among them) and the user, the
// program-wide hand-over variables, and the report step (empty: no report shown).
struct CalcEnv {
    reference::Env ref;
    Handover& handover;
    ReportHook onReport;
};

// Each takes the case text ("SoloTerrenoSin" / "SoloTerrenoCon", ...), compared exactly;
// a text ending in "Con" selects the deductions. The run may end early after the
// dwelling exemption's message (a normal end). A failure is a missing AuxVen or a
// failed write to it.
tables::Status CALCULASOLOTERRENO(CalcEnv& env, CalcState& s, std::string_view caseText);
tables::Status CALCULASOLOCONSTRUCCION(CalcEnv& env, CalcState& s, std::string_view caseText);
tables::Status CALCULATERRCONSTMISMA8020(CalcEnv& env, CalcState& s, std::string_view caseText);
tables::Status CALCULATERRCONSTMISMA(CalcEnv& env, CalcState& s, std::string_view caseText);
tables::Status CALCULATERRCONST(CalcEnv& env, CalcState& s, std::string_view caseText);

// The calculation of a screen, by its case.
tables::Status calculate(CalcEnv& env, CalcState& s, Screen screen);

} // namespace alienation
