#pragma once
// The header line of the fee printouts, read when the printout is made.
#include <string>

namespace tables {
class Engine;
}

namespace fees {

// "Lic. " + the notary's name + "  Notario Publico No. " + Params.Numero ("9999"); the
// number read at start serves when Params is not open or has no record.
std::string FEEHEADERLINE(tables::Engine& db, const std::string& W_CNOMBRE, double numeroAtStart);

} // namespace fees
