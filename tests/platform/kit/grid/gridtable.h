/*
 * GridTable owns a tables::Engine whose default folder is a new temporary directory. The
 * constructor creates Items, adds its tag while the table is open exclusively, reopens it shared
 * with the index, appends the rows and leaves the area on the first record. The destructor closes
 * every table and removes the folder. Tests build a kit::GridModel from area() and columns(), and
 * add() can append more rows later.
 */
#pragma once
// A small table for the grid tests, built in a temporary folder: a number, an amount
// with two decimals, a date and a name, with a tag on the number.
#include "platform/kit/grid/gridmodel.h"
#include "platform/tables/engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gridtest {

struct Row {
    int numero;
    double monto;
    format::Date fecha;
    std::string nombre;
};

class GridTable {
public:
    explicit GridTable(const std::vector<Row>& rows) {
        // mkdtemp replaces the XXXXXX in the buffer in place, so tmpl ends up holding the created
        // path. A failure throws, and the test stops.
        std::string tmpl = (std::filesystem::temp_directory_path() / "rvgrid-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
        folder = tmpl;
        db.setDefaultFolder(folder);
        must(db.create("Items", {{"Numero", 'N', 3, 0},
                                 {"Monto", 'N', 12, 2},
                                 {"Fecha", 'D', 8, 0},
                                 {"Nombre", 'C', 20, 0}}));
        // The tag is created under the exclusive open. The table is then closed, reopened shared
        // and given its index with addIndex before any row is appended.
        must(db.open("Items", "Items", tables::OpenMode::Exclusive));
        must(db.area("Items").createTag("numero", "strZero(Numero,3)"));
        db.close("Items");
        must(db.open("Items", "Items", tables::OpenMode::Shared));
        must(db.area("Items").addIndex("Items"));
        for (const Row& r : rows) add(r);
        area().goTop();
    }
    ~GridTable() {
        db.closeAll();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    tables::WorkArea& area() { return db.area("Items"); }
    // Appends one record and fills every field. Numero is stored as a double because the field is
    // numeric. The append and the commit go through must(), the puts are not checked, and the
    // record is unlocked after the commit.
    void add(const Row& r) {
        tables::WorkArea& a = area();
        must(a.appendBlank());
        a.put("Numero", static_cast<double>(r.numero));
        a.put("Monto", r.monto);
        a.put("Fecha", r.fecha);
        a.put("Nombre", r.nombre);
        must(a.commit());
        a.unlock();
    }
    // Turns a failed Status into an exception carrying the engine's message, so a broken fixture
    // stops the test at its cause.
    static void must(const tables::Status& st) {
        if (!st.ok) throw std::runtime_error(st.message);
    }

    // Columns: number "999", amount "$999,999.99" (editable), date, name.
    static std::vector<kit::GridColumn> columns() {
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        return {
            {QStringLiteral("#"), "Numero", {}, "999", "", 40, right, 1, {}},
            {QStringLiteral("Monto"), "Monto", {}, "$999,999.99", "999,999.99", 90, right, 0, {}},
            {QStringLiteral("Fecha"), "Fecha", {}, "", "", 80, Qt::AlignLeft, 0, {}},
            {QStringLiteral("Nombre"), "Nombre", {}, "", "", 120, Qt::AlignLeft, 2, {}}};
    }

    std::filesystem::path folder;
    tables::Engine db;
};

// Date from year, month and day.
inline format::Date D(int y, int m, int d) {
    return format::Date::fromYMD(y, m, d);
}

} // namespace gridtest
