#pragma once
// The header marks of a grid whose column headers choose the order of its table.
#include "platform/tables/engine.h"

#include <string_view>

namespace datastore {

// What the header helper needs of a grid. Columns are numbered from 1; a header
// bitmap of 0 means the column's header shows none.
class HeaderBrowse {
public:
    virtual ~HeaderBrowse() = default;
    virtual int columnCount() const = 0;
    virtual int headerBitmap(int column) const = 0;
    virtual void setHeaderBitmap(int column, int bitmap) = 0;
    virtual void refresh() = 0;
};

// Column `column` gets the active-order mark (bitmap 1) and every other column with a
// header bitmap the inactive mark (2); the alias' controlling order becomes tag
// number `order`; the grid is redrawn.
void CHECA_INDICESTXB(int order, int column, HeaderBrowse& browse, tables::Engine& db,
                      std::string_view alias);

} // namespace datastore
