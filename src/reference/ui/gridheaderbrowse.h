#pragma once
// A grid seen by the header helper: its columns numbered from 1 and their header
// bitmaps.
#include "datastore/browseheader.h"
#include "platform/kit/grid/gridview.h"

namespace reference::ui {

class GridHeaderBrowse : public datastore::HeaderBrowse {
public:
    explicit GridHeaderBrowse(kit::GridView& grid) : mGrid(grid) {}
    int columnCount() const override;
    int headerBitmap(int column) const override;
    void setHeaderBitmap(int column, int bitmap) override;
    void refresh() override;

private:
    kit::GridView& mGrid;
};

} // namespace reference::ui
