#pragma once
// The report fonts. The Windows faces are asked for first; where they are missing
// the metric-compatible Liberation faces take their place, so a line still measures
// what it measures on Windows.
#include <QFont>

namespace kit {

// The calculation reports' font (OFONTCOURIER12): "Courier New", 12 points.
QFont courierReportFont();
// The report engine's default font, used by the table listings: "ARIAL", 10 points.
QFont engineDefaultFont();

} // namespace kit
