// The seller loops of the alienation calculations: the time of one run against the
// number of sellers in AuxVen (it must grow linearly).
#include "alienation/calculation.h"
#include "alienation/handover.h"
#include "datastore/catalogue.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using format::Date;
using format::Number;

void check(const tables::Status& st, const std::string& what) {
    if (!st) throw std::runtime_error(what + ": " + st.message);
}

// The reference tables (one tariff, one adjustment table, INPC 1990-2015) and AuxVen
// with n sellers, in a temporary folder.
class Tables {
public:
    explicit Tables(int sellers) {
        mFolder =
            std::filesystem::temp_directory_path() /
            ("rv_bench_alienation_" + std::to_string(::getpid()) + "_" + std::to_string(sellers));
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        db.setDefaultFolder(mFolder);
        for (const char* alias :
             {"Tablas", "Con_Tab", "TCongres", "Con_TCon", "TIndices", "AuxVen"}) {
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
        for (int i = 1; i <= 26; ++i) {
            check(tr.appendBlank(), "Con_TCon");
            tr.put("Numero", Number(1));
            tr.put("LInf", Number(i - 1.0, 10, 3));
            tr.put("LSup", Number(i - 0.01, 10, 3));
            tr.put("Factor", Number(1.0 + (i - 1) * 0.05, 10, 4));
        }
        tables::WorkArea& ix = db.area("TIndices");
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
            av.put("AProp", Number(100.0 / sellers, 3, 4));
        }
        for (const std::string& a : db.aliases()) check(db.area(a).commit(), a);
    }
    ~Tables() {
        db.closeAll();
        std::error_code ec;
        std::filesystem::remove_all(mFolder, ec);
    }

    tables::Engine db;

private:
    std::filesystem::path mFolder;
};

void landOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Tables t(n);
    kit::RecordingPrompter ui;
    alienation::Handover handover;
    alienation::CalcEnv env{{t.db, ui}, handover, {}};
    alienation::CalcState s;
    alienation::declare(s, {alienation::CaseKind::SoloTerreno, true}, Date::fromYMD(2011, 3, 15));
    s.WM_DFCOMPRATERR = Date::fromYMD(2001, 3, 16);
    s.WM_NACOSTOCOMPRATERR = Number(1000000.0, 10, 2);
    s.WM_NPRECIOVENTA_1525 = Number(300000000.0, 10, 2);
    s.WM_NVENGRABADOS = Number(n);
    for (auto _ : state) {
        check(alienation::CALCULASOLOTERRENO(env, s, "SoloTerrenoCon"), "run");
    }
    state.SetComplexityN(n);
}

void differentDates(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Tables t(n);
    kit::RecordingPrompter ui;
    alienation::Handover handover;
    alienation::CalcEnv env{{t.db, ui}, handover, {}};
    alienation::CalcState s;
    alienation::declare(s, {alienation::CaseKind::TerrConst, true}, Date::fromYMD(2011, 3, 15));
    s.WM_DTFCOMPRA = Date::fromYMD(1999, 3, 15);
    s.WM_NCATCOSTOCOMPRA = Number(400000.0, 10, 2);
    s.WM_NPRECITERRENOVENTA = Number(100000000.0, 10, 2);
    s.WM_DCFCOMPRA = Date::fromYMD(2006, 3, 15);
    s.WM_NCACCOSTOCOMPRA = Number(1000000.0, 10, 2);
    s.WM_NPRECIOVENTA_1525 = Number(200000000.0, 10, 2);
    s.WM_NVENGRABADOS = Number(n);
    for (auto _ : state) {
        check(alienation::CALCULATERRCONST(env, s, "TerrConstCon"), "run");
    }
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK(landOnly)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(differentDates)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

BENCHMARK_MAIN();
