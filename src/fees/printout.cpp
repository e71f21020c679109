/*
 * Builds the fee printouts' header line from the notary's name and a notary number that is read
 * from the Params table when the printout is made.
 */
#include "fees/printout.h"

#include "datastore/reportheader.h"
#include "platform/tables/engine.h"

namespace fees {

std::string FEEHEADERLINE(tables::Engine& db, const std::string& W_CNOMBRE, double numeroAtStart) {
    double numero = numeroAtStart;
    if (tables::WorkArea* params = db.find("Params")) {
        params->goTop();
        // Only an open Params table with at least one record overrides the number given at
        // start-up.
        if (!params->eof()) numero = params->getN("Numero").value();
    }
    return datastore::NOTARYHEADERLINE(W_CNOMBRE, numero);
}

} // namespace fees
