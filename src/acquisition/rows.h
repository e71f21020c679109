#pragma once
// The rows of the two work tables of an acquisition wizard: AuxAdqA (acquirers, the
// taxed party) and AuxVenA (sellers). A count field of the wizard sets how many rows a
// table has; the equal-shares box sets the acquirers' shares.
#include "platform/format/number.h"
#include "platform/tables/engine.h"
#include "platform/tables/status.h"

#include <cstdint>

namespace acquisition {

// The rows a work table holds now (deleted rows are not counted).
std::uint32_t rowCount(tables::WorkArea& area);

// Brings AuxAdqA to `count` rows. Only a real change touches the table: the rows
// that stay keep what was typed into them, new rows are blank at the end, surplus
// rows go from the end. With `equal` set after a change, every row then gets the
// equal share. A count below 0 counts as 0. Leaves the table at its first row.
tables::Status VADQA(tables::Engine& db, format::Number count, bool equal);

// Brings AuxVenA to `count` rows in the same way. Leaves it at its first row.
tables::Status VVENA(tables::Engine& db, format::Number count);

// Every acquirer's share: 100 divided by the number of rows, rounded to 4 decimals,
// when `equal` is set; 0 when it is not. Leaves AuxAdqA at its first row.
tables::Status CALCULAPORCIGUALESA(tables::Engine& db, bool equal);

// A new calculation: both tables emptied, one blank seller and one acquirer at 100 %.
tables::Status startRows(tables::Engine& db);

} // namespace acquisition
