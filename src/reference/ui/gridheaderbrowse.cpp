/*
 * Adapts a grid view to the header helper by turning its 1-based column numbers into the model's
 * 0-based ones. With no model set, it reports no columns and no bitmaps, and setting a bitmap does
 * nothing.
 */
#include "reference/ui/gridheaderbrowse.h"

namespace reference::ui {

int GridHeaderBrowse::columnCount() const {
    return mGrid.gridModel() ? mGrid.gridModel()->columnCount() : 0;
}

int GridHeaderBrowse::headerBitmap(int column) const {
    return mGrid.gridModel() ? mGrid.gridModel()->headerBitmap(column - 1) : 0;
}

void GridHeaderBrowse::setHeaderBitmap(int column, int bitmap) {
    if (mGrid.gridModel()) mGrid.gridModel()->setHeaderBitmap(column - 1, bitmap);
}

void GridHeaderBrowse::refresh() {
    mGrid.refresh();
}

} // namespace reference::ui
