#pragma once
// Fixture tables of the alienation tests: the reference tables (one art. 154 tariff,
// one adjustment table, INPC values) and AuxVen, built through the table engine in a
// temporary folder with the catalogue's fields and tags.
#include "alienation/calculation.h"
#include "alienation/handover.h"
#include "datastore/catalogue.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "support/catalogue_tables.h"
#include "support/tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace alienation::testing {

using format::Date;
using format::Number;

using rvtest::D;
inline Number N2(double v) {
    return Number(v, 10, 2);
}

// A fresh folder below the system's temporary folder, removed with the object.
class TempFolder : public rvtest::TempFolder {
public:
    TempFolder() : rvtest::TempFolder("rv_alienation_") {}
};

// The tables and the environment of a calculation.
//
// Tariff (table 1, in force since 01/01/2000), rows in stored order:
//   0.00 .. 10,000.00       fee 0        10 %
//   10,000.01 .. 100,000.00 fee 1,000    20 %
//   100,000.01 .. 99,999,999.99 fee 19,000 30 %
// Adjustment table (1, since 01/01/2000): row i covers i-1 .. i-0.01 years, for 0 to
// 25 years, factor 1 + years × 0.05 (so 9 years 1.4500, 25 years 2.2500); 26 and more
// years have no row (factor 0).
// INPC: every month of 1990 to 2015 holds 100 + (year - 1990) × 10, so the INPC factor
// of an acquisition in year a and a sale (month before) in year s is
// (100 + 10 (s-1990)) / (100 + 10 (a-1990)), rounded to 4.
class CalcFixture : public ::testing::Test {
protected:
    TempFolder folder;
    tables::Engine db;
    kit::RecordingPrompter ui;
    Handover handover;
    std::vector<std::pair<std::string, std::string>> reports; // (report, argument)
    CalcEnv env{{db, ui}, handover, {}};

    void SetUp() override {
        // The tables are built once per test program and copied for every test.
        static TempFolder templ;
        static bool built = false;
        if (!built) {
            build(templ.path());
            built = true;
        }
        rvtest::copyFiles(templ.path(), folder.path());
        db.setDefaultFolder(folder.path());
        for (const char* alias : kAliases) {
            const datastore::TableDef& def = datastore::CATALOGUEENTRY(alias);
            const std::filesystem::path path = folder.path() / def.file;
            ASSERT_TRUE(db.open(path.string(), alias, def.mode)) << alias;
            if (!def.tags.empty()) {
                std::filesystem::path cdx = path;
                cdx.replace_extension(".cdx");
                ASSERT_TRUE(db.area(alias).addIndex(cdx.string())) << alias;
            }
        }
        env.onReport = [this](CalcState&, ReportId id, const std::string& arg) {
            reports.emplace_back(reportName(id), arg);
        };
    }

    static constexpr const char* kAliases[] = {"Tablas",   "Con_Tab",  "TCongres",
                                               "Con_TCon", "TIndices", "AuxVen"};

    void build(const std::filesystem::path& where) {
        db.setDefaultFolder(where);
        for (const char* alias : kAliases) rvtest::makeCatalogueTable(db, where, alias);
        fillTariff();
        fillAdjustment();
        fillInpc();
        db.closeAll();
    }

    static std::string reportName(ReportId id) {
        switch (id) {
        case ReportId::IMPRIMECALCULOTERRENOSIN:
            return "IMPRIMECALCULOTERRENOSIN";
        case ReportId::IMPRIMECALCULOTERRENOCON:
            return "IMPRIMECALCULOTERRENOCON";
        case ReportId::IMPRIMECALCULOCONSTRUCCIONSIN:
            return "IMPRIMECALCULOCONSTRUCCIONSIN";
        case ReportId::IMPRIMECALCULOCONSTRUCCIONCON:
            return "IMPRIMECALCULOCONSTRUCCIONCON";
        case ReportId::IMPRIMECALCULOTERRCONSTMISMASIN:
            return "IMPRIMECALCULOTERRCONSTMISMASIN";
        case ReportId::IMPRIMECALCULOTERRCONSTMISMACON:
            return "IMPRIMECALCULOTERRCONSTMISMACON";
        case ReportId::IMPRIMECALCULOTERRCONSTSIN:
            return "IMPRIMECALCULOTERRCONSTSIN";
        case ReportId::IMPRIMECALCULOTERRCONSTCON:
            return "IMPRIMECALCULOTERRCONSTCON";
        }
        return "?";
    }

    void fillTariff() {
        tables::WorkArea& h = db.area("Tablas");
        ASSERT_TRUE(h.appendBlank());
        h.put("Numero", Number(1));
        h.put("Nombre", "Tarifa de prueba");
        h.put("Vigencia", D(2000, 1, 1));
        h.put("Rengs", Number(3));
        tables::WorkArea& r = db.area("Con_Tab");
        const double rows[3][4] = {{0.00, 10000.00, 0, 10},
                                   {10000.01, 100000.00, 1000, 20},
                                   {100000.01, 99999999.99, 19000, 30}};
        for (const auto& row : rows) {
            ASSERT_TRUE(r.appendBlank());
            r.put("Numero", Number(1));
            r.put("LInf", N2(row[0]));
            r.put("LSup", N2(row[1]));
            r.put("Cuota", N2(row[2]));
            r.put("POrc", N2(row[3]));
        }
        h.commit();
        r.commit();
    }

    void fillAdjustment() {
        tables::WorkArea& h = db.area("TCongres");
        ASSERT_TRUE(h.appendBlank());
        h.put("Numero", Number(1));
        h.put("Nombre", "Ajuste de prueba");
        h.put("Vigencia", D(2000, 1, 1));
        h.put("Rengs", Number(26));
        tables::WorkArea& r = db.area("Con_TCon");
        for (int i = 1; i <= 26; ++i) {
            ASSERT_TRUE(r.appendBlank());
            r.put("Numero", Number(1));
            r.put("LInf", Number(i - 1.0, 10, 3));
            r.put("LSup", Number(i - 0.01, 10, 3));
            r.put("Factor", Number(1.0 + (i - 1) * 0.05, 10, 4));
        }
        h.commit();
        r.commit();
    }

    void fillInpc() {
        tables::WorkArea& t = db.area("TIndices");
        for (int y = 1990; y <= 2015; ++y) {
            ASSERT_TRUE(t.appendBlank());
            t.put("Anio", Number(y));
            for (const char* m : rvtest::kMonths)
                t.put(m, Number(100.0 + (y - 1990) * 10.0, 13, 7));
        }
        t.commit();
    }

    // Appends sellers to AuxVen with their shares in percent.
    void sellers(std::initializer_list<double> shares) {
        tables::WorkArea& a = db.area("AuxVen");
        for (double p : shares) {
            ASSERT_TRUE(a.appendBlank());
            a.put("Nombre", "VENDEDOR " + std::to_string(a.recno()));
            a.put("AProp", Number(p, 3, 4));
        }
        a.commit();
    }

    // A seller row's field.
    Number field(std::uint32_t recno, const char* name) {
        tables::WorkArea& a = db.area("AuxVen");
        a.go(recno);
        return a.getN(name);
    }
};

// Compares a money value to the cent.
#define EXPECT_MONEY(actual, expected) EXPECT_NEAR((actual).value(), (expected), 0.0049)

} // namespace alienation::testing
