/*
 * Sets and clears the key-range scope of a table's work area, found by alias, and each time moves
 * to the first record the scope allows.
 */
#include "datastore/scope.h"

namespace datastore {

bool FILTRAARCHIVO(tables::Engine& db, std::string_view alias, std::string_view top,
                   std::string_view bottom) {
    tables::WorkArea& a = db.area(alias);
    a.setScopeTop(top);
    a.setScopeBottom(bottom);
    a.goTop();
    return !a.eof();
}

bool QUITAFILTROARCHIVO(tables::Engine& db, std::string_view alias) {
    tables::WorkArea& a = db.area(alias);
    a.clearScope();
    a.goTop();
    return true;
}

} // namespace datastore
