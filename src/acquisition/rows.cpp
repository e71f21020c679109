/*
 * Sets how many rows the acquirer and seller work tables hold and fills in the acquirers' shares.
 * VADQA and VVENA turn a count into a row target with wanted and pass it to resize. resize appends
 * blank rows at the end or deletes and packs the rows past the target. VADQA then recomputes the
 * equal shares only when the row count actually changed. A change is committed and the table is
 * left at its first row; otherwise the first failing status is returned.
 */
#include "acquisition/rows.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace acquisition {

namespace {

tables::Status notOpen(const char* alias) {
    return tables::Status::failure(std::string("La tabla ") + alias + " no esta abierta");
}

// Brings an open work table to n rows, keeping the first rows. changed tells whether
// rows were added or removed.
tables::Status resize(tables::WorkArea& a, std::uint32_t n, bool& changed) {
    changed = false;
    const std::uint32_t have = rowCount(a);
    if (n > have) {
        for (std::uint32_t i = have; i < n; ++i)
            if (tables::Status st = a.appendBlank(); !st) return st;
        changed = true;
    } else if (n < have) {
        // Surplus rows go from the end; the pack then renumbers what stays.
        std::uint32_t position = 0;
        a.goTop();
        while (!a.eof()) {
            if (++position > n)
                if (tables::Status st = a.deleteRecord(); !st) return st;
            a.skip(1);
        }
        if (tables::Status st = a.pack(); !st) return st;
        changed = true;
    }
    if (changed)
        if (tables::Status st = a.commit(); !st) return st;
    a.goTop();
    return tables::Status::success();
}

// Drops the fraction and caps the count at 999: 2.7 gives 2, and any value not above 0 (NaN too)
// gives 0.
std::uint32_t wanted(format::Number count) {
    const double v = std::trunc(count.value());
    if (!(v > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(v, 999.0));
}

} // namespace

std::uint32_t rowCount(tables::WorkArea& area) {
    area.clearScope();
    return area.keyCount();
}

tables::Status VADQA(tables::Engine& db, format::Number count, bool equal) {
    tables::WorkArea* a = db.find("AuxAdqA");
    if (!a) return notOpen("AuxAdqA");
    bool changed = false;
    if (tables::Status st = resize(*a, wanted(count), changed); !st) return st;
    // If the count did not change, shares already typed stay even with equal set.
    if (changed && equal) return CALCULAPORCIGUALESA(db, true);
    return tables::Status::success();
}

tables::Status VVENA(tables::Engine& db, format::Number count) {
    tables::WorkArea* a = db.find("AuxVenA");
    if (!a) return notOpen("AuxVenA");
    bool changed = false;
    return resize(*a, wanted(count), changed);
}

tables::Status CALCULAPORCIGUALESA(tables::Engine& db, bool equal) {
    tables::WorkArea* a = db.find("AuxAdqA");
    if (!a) return notOpen("AuxAdqA");
    // Example: 3 rows give ROUND(100 / 3, 4) = 33.3333 each, which adds up to 99.9999, not 100.
    const format::Number rows(static_cast<int>(rowCount(*a)));
    const format::Number share =
        equal ? format::ROUND(format::Number(100) / rows, 4) : format::Number(0.0, 3, 4);
    a->goTop();
    while (!a->eof()) {
        if (tables::Status st = a->put("AProp", share); !st) return st;
        a->skip(1);
    }
    if (tables::Status st = a->commit(); !st) return st;
    a->goTop();
    return tables::Status::success();
}

// Both tables are looked up before either is emptied, so a missing table leaves both unchanged.
// AProp is set on the acquirer row just appended.
tables::Status startRows(tables::Engine& db) {
    tables::WorkArea* ven = db.find("AuxVenA");
    if (!ven) return notOpen("AuxVenA");
    tables::WorkArea* adq = db.find("AuxAdqA");
    if (!adq) return notOpen("AuxAdqA");
    for (tables::WorkArea* a : {ven, adq}) {
        if (tables::Status st = a->zap(); !st) return st;
        if (tables::Status st = a->appendBlank(); !st) return st;
    }
    if (tables::Status st = adq->put("AProp", format::Number(100)); !st) return st;
    for (tables::WorkArea* a : {ven, adq}) {
        if (tables::Status st = a->commit(); !st) return st;
        a->goTop();
    }
    return tables::Status::success();
}

} // namespace acquisition
