/*
 * Builds the reference and working tables the alienation benchmarks calculate on, in a temporary
 * folder, and removes them again afterwards. The constructor creates and opens each table from its
 * catalogue entry, with its tags. It then fills the tariff, the adjustment table, the index table
 * and the n seller records, and commits every open table. The destructor closes everything before
 * deleting the folder. The engine is the one public member, and the calculations use it while the
 * Tables object lives.
 */
#pragma once
// The tables the alienation benchmarks calculate on.
#include "datastore/catalogue.h"
#include "platform/tables/engine.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace benchtables {

using format::Date;
using format::Number;

// A failed status converts to false. The thrown message is what, then ": ", then the status
// message, for example "Tablas: " followed by its text.
inline void check(const tables::Status& st, const std::string& what) {
    if (!st) throw std::runtime_error(what + ": " + st.message);
}

// The reference tables (one tariff, one adjustment table, INPC 1990-2015), AuxVen
// with n sellers and an empty AuxAdq, in a temporary folder named after the benchmark.
class Tables {
public:
    // The folder name carries the process id and the seller count, so two sizes or two processes
    // never share a folder. Anything left under the same name is removed first.
    Tables(const std::string& name, int sellers) {
        mFolder =
            std::filesystem::temp_directory_path() /
            ("rv_bench_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(sellers));
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        db.setDefaultFolder(mFolder);
        // Each table is created, opened under its alias and given its catalogue tags before any
        // record is written.
        for (const char* alias :
             {"Tablas", "Con_Tab", "TCongres", "Con_TCon", "TIndices", "AuxVen", "AuxAdq"}) {
            const datastore::TableDef& def = datastore::CATALOGUEENTRY(alias);
            const std::string path = (mFolder / def.file).string();
            check(db.create(path, def.fields), alias);
            check(db.open(path, alias, def.mode), alias);
            for (const auto& t : def.tags)
                check(db.area(alias).createTag(t.name, t.key, datastore::TAGCONDITION), alias);
        }
        tables::WorkArea& h = db.area("Tablas");
        check(h.appendBlank(), "Tablas");
        h.put("Numero", Number(1));
        h.put("Vigencia", Date::fromYMD(2000, 1, 1));
        h.put("Rengs", Number(3));
        // The three brackets of the one tariff: lower limit, upper limit, fixed fee and
        // percentage.
        const double rows[3][4] = {{0.00, 10000.00, 0, 10},
                                   {10000.01, 100000.00, 1000, 20},
                                   {100000.01, 99999999.99, 19000, 30}};
        tables::WorkArea& r = db.area("Con_Tab");
        for (const auto& row : rows) {
            check(r.appendBlank(), "Con_Tab");
            r.put("Numero", Number(1));
            r.put("LInf", Number(row[0], 10, 2));
            r.put("LSup", Number(row[1], 10, 2));
            r.put("Cuota", Number(row[2], 10, 2));
            r.put("POrc", Number(row[3], 10, 2));
        }
        tables::WorkArea& th = db.area("TCongres");
        check(th.appendBlank(), "TCongres");
        th.put("Numero", Number(1));
        th.put("Vigencia", Date::fromYMD(2000, 1, 1));
        th.put("Rengs", Number(26));
        tables::WorkArea& tr = db.area("Con_TCon");
        // Row i covers i-1 to i-0.01 with factor 1 + (i-1) × 0.05, so row 26 covers 25 to 25.99
        // with factor 2.25.
        for (int i = 1; i <= 26; ++i) {
            check(tr.appendBlank(), "Con_TCon");
            tr.put("Numero", Number(1));
            tr.put("LInf", Number(i - 1.0, 10, 3));
            tr.put("LSup", Number(i - 0.01, 10, 3));
            tr.put("Factor", Number(1.0 + (i - 1) * 0.05, 10, 4));
        }
        tables::WorkArea& ix = db.area("TIndices");
        // Every month of a year holds the same index, 100 plus 10 for each year since 1990, so
        // 2011 gives 310.
        for (int y = 1990; y <= 2015; ++y) {
            check(ix.appendBlank(), "TIndices");
            ix.put("Anio", Number(y));
            for (const char* m : {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                  "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"})
                ix.put(m, Number(100.0 + (y - 1990) * 10.0, 13, 7));
        }
        tables::WorkArea& av = db.area("AuxVen");
        for (int i = 0; i < sellers; ++i) {
            check(av.appendBlank(), "AuxVen");
            // Each seller gets an equal share of 100, so 10 sellers get 10 each.
            av.put("AProp", Number(100.0 / sellers, 3, 4));
        }
        // Every open table is committed, so the rows are written before a benchmark reads them.
        for (const std::string& a : db.aliases()) check(db.area(a).commit(), a);
    }
    ~Tables() {
        db.closeAll();
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if the folder cannot be
        // removed.
        std::filesystem::remove_all(mFolder, ec);
    }

    tables::Engine db;

private:
    std::filesystem::path mFolder;
};

} // namespace benchtables
