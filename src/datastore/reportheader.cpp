/*
 * Builds the header line of the calculation reports by joining the trimmed notary name with the
 * number formatted through the picture "9999".
 */
#include "datastore/reportheader.h"

#include "platform/format/codepage.h"
#include "platform/format/number.h"

namespace datastore {

std::string NOTARYHEADERLINE(const std::string& W_CNOMBRE, double paramsNumero) {
    return format::ALLTRIM("Lic. " + format::ALLTRIM(W_CNOMBRE) + "  Notario Publico No. " +
                           format::TRANSFORM(paramsNumero, "9999"));
}

} // namespace datastore
