#pragma once
// The late-payment calculator's arithmetic and printout: the amount due updated for
// inflation from the due date to the payment date, the surcharges on the updated amount
// and the lines of the one-page explanation. No screen here.
#include "reference/inflation.h"

#include <array>
#include <string>
#include <vector>

namespace payments {

// The calculator's working values, created when its dialog opens.
struct PagoExt {
    format::Number WNCANTIDAD{0.0, 12, 2}; // amount of the payment as it was due
    format::Date WDFINI;                   // due date
    format::Date WDFFIN;                   // payment date
    format::Number WNCANACT;               // updated amount
    format::Number WNINTERES;              // surcharges
    reference::UpdateVars vars;            // WNFACT, WVAR1, WVAR2 of the last update

    static PagoExt opened(format::Date today); // amount 0, both dates today
};

// The picture of the amounts on screen.
inline constexpr const char* kAmountPicture = "$99999,999,999.99";

// Recomputes the updated amount and the surcharges. Bad input never leaves an earlier
// figure standing: empty dates and a negative amount are told to the user and give
// zeros; a payment before its due date is told and bears neither update nor surcharges.
// Always true: the field being left keeps its value.
bool CALCULAPAGO(reference::Env& env, PagoExt& s);

// The six result labels (controls 200 to 205): original amount, update, updated amount
// (twice), surcharges and the net to pay.
std::array<std::string, 6> pagoLabels(const PagoExt& s);

// The 73 lines of the printout, from the last recomputation; line i is element i - 1.
std::vector<std::string> RIMPPAGO(const PagoExt& s);

} // namespace payments
