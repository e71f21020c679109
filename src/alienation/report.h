#pragma once
// The calculation reports of the five alienation cases, without and with deductions:
// the line lists printed under the notary header line in one 100-character column.
//
// The builders read the calculation state and every AuxVen row from the top (rows with
// an empty name included) and leave AuxVen at end of file; they change no variable and
// no field. The late-payment lines update the state and federal parts through the
// inflation update and surcharges of the reference tables, which may show their own
// messages and answer 0; the lines then print what they received.
#include "alienation/calcstate.h"
#include "alienation/calculation.h"
#include "reference/factors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace alienation {

// One AuxVen row as the reports read it.
struct SellerRow {
    std::uint32_t recno = 0;
    Number AProp, DGanAcum, EImporTa, CAnios, FPagoPro, Cociente, MontoGIva, ImpIva, Ganancia,
        A154B, EntFed, Federacion;
};

// Every AuxVen row from the top in record order; leaves the table at end of file.
std::vector<SellerRow> readSellerRows(tables::WorkArea& auxVen);

// Whether the tax paid on `payment` for a sale of `sale` is late: the payment falls in a
// later month than the sale's, counting the year too (a December sale paid in January
// is late). A payment in the sale's month, or before it, is not late.
bool latePayment(Date sale, Date payment);

// The lines of one report. env serves the late-payment lines; the AuxVen rows are read
// from env.db. Without AuxVen the report has no seller rows.
std::vector<std::string> IMPRIMECALCULOTERRENOSIN(reference::Env& env, const CalcState& s);
std::vector<std::string> IMPRIMECALCULOTERRENOCON(reference::Env& env, const CalcState& s);
std::vector<std::string> IMPRIMECALCULOCONSTRUCCIONSIN(reference::Env& env, const CalcState& s);
std::vector<std::string> IMPRIMECALCULOCONSTRUCCIONCON(reference::Env& env, const CalcState& s);
// argument "8020" from the 80/20 calculation (it names the option in the title), "" otherwise.
std::vector<std::string> IMPRIMECALCULOTERRCONSTMISMASIN(reference::Env& env, const CalcState& s,
                                                         const std::string& argument);
std::vector<std::string> IMPRIMECALCULOTERRCONSTMISMACON(reference::Env& env, const CalcState& s,
                                                         const std::string& argument);
std::vector<std::string> IMPRIMECALCULOTERRCONSTSIN(reference::Env& env, const CalcState& s);
std::vector<std::string> IMPRIMECALCULOTERRCONSTCON(reference::Env& env, const CalcState& s);

// The same from the rows already read.
std::vector<std::string> reportLines(reference::Env& env, const CalcState& s, ReportId report,
                                     const std::string& argument,
                                     const std::vector<SellerRow>& rows);
// The lines of a report, reading AuxVen from env.db.
std::vector<std::string> reportLines(reference::Env& env, const CalcState& s, ReportId report,
                                     const std::string& argument);

} // namespace alienation
