/*
 * Reads the first SalMin record and returns its A, B or C field for Zona 1, 2 or 3; any other
 * zone, or no SalMin, gives 0.
 */
#include "shell/state/salario.h"

namespace shell {

format::Number CARGASALARIODEF(tables::Engine& db) {
    tables::WorkArea* a = db.find("SalMin");
    if (!a) return format::Number(0);
    a->goTop();
    switch (static_cast<int>(a->getN("Zona").value())) {
    case 1:
        return a->getN("A");
    case 2:
        return a->getN("B");
    case 3:
        return a->getN("C");
    default:
        return format::Number(0);
    }
}

} // namespace shell
