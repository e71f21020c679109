#pragma once
// Writes several fields of a work area's current row and keeps the first failure, so
// that a calculation can fill a row and check once.
#include "platform/tables/engine.h"

#include <string_view>

namespace tables {

class RowWriter {
public:
    explicit RowWriter(WorkArea& area) : mArea(area) {}
    void put(std::string_view field, format::Number value) {
        if (!mStatus) return;
        if (Status st = mArea.put(field, value); !st) mStatus = st;
    }
    const Status& status() const { return mStatus; }

private:
    WorkArea& mArea;
    Status mStatus;
};

} // namespace tables
