#pragma once
// Inflation update and surcharges of a late payment: the INPC update factor of a
// period, the updated amount and the surcharge percentage.
#include "reference/factors.h"

#include <string>
#include <string_view>

namespace reference {

// The printable trail of the last update factor.
struct UpdateVars {
    format::Number WNFACT; // the factor CALCULAACTUALIZACION used
    std::string WVAR1;     // "INPC <month> <year>   <value>" of the older index
    std::string WVAR2;     // the same for the newer index
};

// INPC update factor of a period; mode "AVALUO" for an appraisal, anything else
// ("ACTUAL") for a late payment. 4 decimals, at least 1; 0 after a table failure.
format::Number FACT(Env& env, std::string_view mode, format::Date s, format::Date e,
                    UpdateVars& vars);

// amount updated for inflation from s to e, rounded to 2 decimals (0 after a failure).
format::Number CALCULAACTUALIZACION(Env& env, format::Number amount, format::Date s, format::Date e,
                                    UpdateVars& vars);

// Surcharge percentage of a period: the exact decimal sum of the monthly rates, not
// rounded (0 after a failure).
format::Number INTERES(Env& env, format::Date s, format::Date e);

} // namespace reference
