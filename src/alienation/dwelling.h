#pragma once
// The dwelling exemption of 1,500,000 UDIs and the excess land beyond three times the
// built area. The dwelling step runs inside the calculations; the notice values and
// the excess-land computation serve the UDI field of the combined screens, which show
// the dialogs.
#include "alienation/calcstate.h"
#include "alienation/handover.h"
#include "platform/kit/prompter.h"

namespace alienation {

// The exempt amount: 1,500,000 UDIs.
inline constexpr double kExemptUdis = 1500000.0;

// The base price of a case: the sale price, or land plus construction price when they
// were bought on different dates.
Number dwellingBasePrice(const CalcState& s, CaseKind kind);

// The dwelling step (only while the property is a dwelling and WM_LCALCAS is false):
// keeps the price as WM_NVTAORI and, for a seller with the right to the exemption,
// scales the case's costs and prices by the excess over 1,500,000 UDIs. Answers false
// when the price does not exceed them: the sale is exempt and the run ends at once.
bool dwellingStep(kit::Prompter& ui, CalcState& s, CaseKind kind);

// What the exemption notice "Udis_Aviso" shows, worked out when the UDI value field
// is left. Sets WM_NCONSUP and the land values WNCOMPRA / WNVENTA offered for the
// proration of excess land.
struct UdiNotice {
    Number price;      // the base price
    Number limit;      // 1,500,000 × the UDI value, rounded to 2
    Number difference; // price − limit
    Number excess;     // price − 1,500,000 × the UDI value, rounded to 4
    std::string message;
    bool exempt = false;    // excess ≤ 0
    bool asksAreas = false; // exempt and a combined case: ask the square metres next
};
UdiNotice udiNotice(CalcState& s, Handover& program, CaseKind kind);

// CALCULAEXCEDENTE: the excess land from WM_NSUPTERR and WM_NSUPCONS, its prorated
// cost and price into the hand-over variables, and WLSALECALCULO := true. Answers what
// the notice "Metros_Aviso" shows.
struct ExcessNotice {
    Number land; // WM_NSUPTERR
    Number builtTimes3;
    Number difference; // WM_NDIF
    std::string message;
    std::string costText; // empty when there is no excess
    std::string priceText;
};
ExcessNotice CALCULAEXCEDENTE(CalcState& s, Handover& program, CaseKind kind);

// A new land-only calculation that follows an excess land (WM_NDIF > 0) takes the
// acquisition date and cost, the sale and payment dates and the price from the
// hand-over. Answers whether it did.
bool takeExcessLand(CalcState& s, const Handover& program);

// Clears the hand-over: dates empty, amounts 0. The land-only screens clear all six
// when they close; the 80/20 screen without deductions clears all but WM_NCONSUP when
// it opens.
void clearExcessLand(Handover& program, bool keepConsideration = false);

} // namespace alienation
