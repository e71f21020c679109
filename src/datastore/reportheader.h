#pragma once
// The header line of every calculation report: the notary's name and number.
#include <string>

namespace datastore {

// "Lic. " + name trimmed + "  Notario Publico No. " + number with the picture "9999",
// without leading and trailing blanks.
std::string NOTARYHEADERLINE(const std::string& W_CNOMBRE, double paramsNumero);

} // namespace datastore
