#pragma once
// The state return Forma 15C of Aguascalientes and Guanajuato: one record of the form
// table F15CAgs per seller, printed through the state's front format and, for
// Aguascalientes, its back format.
#include "alienation/calcstate.h"
#include "datastore/reportformats.h"
#include "reference/factors.h"

#include <filesystem>
#include <string>

namespace alienation {

// Fills the one record of F15CAgs (emptied first) for the seller on the current AuxVen
// row. Numeric fields are whole numbers: each step reads back the value stored.
tables::Status fillForma15C(reference::Env& env, const CalcState& s, const std::string& W_CNOMBRE);

// The "Domicilio" tab's button: asks, then prints a front per seller and, for
// Aguascalientes, a back per seller. AuxVen is left on its first row.
void GENERAIENTIDAD(reference::Env& env, datastore::ReportEnv& reports, const CalcState& s,
                    const std::string& W_CNOMBRE, const std::filesystem::path& programFolder);

} // namespace alienation
