/*
 * Moves the active-order mark in a grid's headers to one column, switches the named table's order
 * and redraws the grid.
 */
#include "datastore/browseheader.h"

namespace datastore {

void CHECA_INDICESTXB(int order, int column, HeaderBrowse& browse, tables::Engine& db,
                      std::string_view alias) {
    for (int c = 1; c <= browse.columnCount(); ++c) {
        if (browse.headerBitmap(c) > 0) browse.setHeaderBitmap(c, c == column ? 1 : 2);
    }
    if (tables::WorkArea* a = db.find(alias)) a->setOrder(order);
    browse.refresh();
}

} // namespace datastore
