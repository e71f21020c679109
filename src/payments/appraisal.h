#pragma once
// The referred-appraisal calculator's arithmetic and printout: an appraised amount
// carried by the INPC from the appraisal date to another date, its difference, 80 % of
// the referred value and the lines of the one-page explanation. No screen here.
#include "reference/inflation.h"

#include <array>
#include <string>
#include <vector>

namespace payments {

// The calculator's working values, created when its dialog opens.
struct AvaRef {
    format::Number WNCANTIDAD{0.0, 12, 2}; // appraised amount
    format::Date WDFINI;                   // appraisal date
    format::Date WDFFIN;                   // reference date
    format::Number WNCANACT;               // referred value
    reference::UpdateVars vars;            // WNFACT and the two INPC lines

    static AvaRef opened(format::Date today); // amount 0, both dates today
};

// Recomputes the referred value. Empty dates and a negative amount are told to the user
// and give zeros, so no earlier figure stays standing. Always true.
bool CALCULAAVAREF(reference::Env& env, AvaRef& s);

// The four result labels (controls 200 to 203): the appraisal, the difference, the
// referred value and 80 % of it.
std::array<std::string, 4> avarefLabels(const AvaRef& s);

// The 56 lines of the printout, from the last recomputation; line i is element i - 1.
std::vector<std::string> RIMPAVAREF(const AvaRef& s);

} // namespace payments
