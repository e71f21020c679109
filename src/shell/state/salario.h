#pragma once
// The daily minimum wage of the zone in use, read at start and again after the
// minimum-wage editor stores a change.
#include "platform/format/number.h"
#include "platform/tables/engine.h"

namespace shell {

// SalMin.Zona 1, 2, 3 gives A, B, C; any other zone, or no SalMin, gives 0.
format::Number CARGASALARIODEF(tables::Engine& db);

} // namespace shell
