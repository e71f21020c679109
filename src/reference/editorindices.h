#pragma once
// The rules of the INPC, surcharge-rate and minimum-wage editors, apart from their
// screens.
#include "reference/editortables.h"

#include <string>

namespace reference {

// Puts TIndices in tag Anio on the year's record, or on the first record when the year
// has none.
void positionOnYear(tables::WorkArea& indices, int year);

// Appends the year after the latest one (1 when the table is empty), every month 0.
// Answers false (message 2 shown) when the append keeps failing.
bool AGREGAREGINPC(EditorEnv& env);

// The record buffer of SalMin.
struct SalMinBuffer {
    format::Number A{0.0, 3, 2};
    format::Number B{0.0, 3, 2};
    format::Number C{0.0, 3, 2};
    int Zona = 0;
};
SalMinBuffer loadSalMin(tables::WorkArea& salmin);
// Writes the buffer into the single record, locked for the write. Answers false
// (message 2 shown, nothing written) when the record stays locked elsewhere.
bool saveSalMin(EditorEnv& env, const SalMinBuffer& buffer);

} // namespace reference
