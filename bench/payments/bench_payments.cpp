// One recomputation of the late-payment calculator (update, surcharges and the six
// labels) and of the appraisal calculator over a full INPC table (1989 to 2026, every
// month published), the work done each time a field is left. It must stay under 1 ms.
#include "datastore/catalogue.h"
#include "payments/appraisal.h"
#include "payments/latepayment.h"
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

constexpr const char* kMonths[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                   "Mayo",       "Junio",   "Julio",     "Agosto",
                                   "Septiembre", "Octubre", "Noviembre", "Diciembre"};
constexpr const char* kRates[] = {"EneInt", "FebInt", "MarInt", "AbrInt", "MayInt", "JunInt",
                                  "JulInt", "AgoInt", "SepInt", "OctInt", "NovInt", "DicInt"};

// TIndices of the catalogue, opened shared as the program opens it, in a temporary folder.
class Indices {
public:
    Indices() {
        mFolder = std::filesystem::temp_directory_path() /
                  ("rv_bench_payments_" + std::to_string(::getpid()));
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        db.setDefaultFolder(mFolder);
        const datastore::TableDef& def = datastore::CATALOGUEENTRY("TIndices");
        const std::string path = (mFolder / def.file).string();
        check(db.create(path, def.fields), "TIndices");
        check(db.open(path, "TIndices", def.mode), "TIndices");
        tables::WorkArea& ix = db.area("TIndices");
        for (const auto& t : def.tags)
            check(ix.createTag(t.name, t.key, datastore::TAGCONDITION), "TIndices");
        double inpc = 6.5;
        for (int y = 1988; y <= 2026; ++y) {
            check(ix.appendBlank(), "TIndices");
            ix.put("Anio", Number(y));
            for (int m = 0; m < 12; ++m) {
                inpc *= 1.004;
                if (y >= 1989) ix.put(kMonths[m], Number(inpc, 13, 7));
                ix.put(kRates[m], Number(1.13, 13, 7));
            }
        }
        check(ix.commit(), "TIndices");
    }
    ~Indices() {
        db.closeAll();
        std::error_code ec;
        std::filesystem::remove_all(mFolder, ec);
    }

    tables::Engine db;

private:
    std::filesystem::path mFolder;
};

// A payment due in 1988 and paid in 2026 (the surcharges walk every year of the table,
// each year record locked and read), and one due two years before it is paid.
void latePayment(benchmark::State& state) {
    Indices t;
    kit::RecordingPrompter ui;
    reference::Env env{t.db, ui};
    const bool whole = state.range(0) == 1;
    payments::PagoExt s =
        payments::PagoExt::opened(whole ? Date::fromYMD(1988, 7, 15) : Date::fromYMD(2024, 7, 15));
    s.WNCANTIDAD = Number(1234567.89, 12, 2);
    s.WDFFIN = Date::fromYMD(2026, 11, 20);
    for (auto _ : state) {
        payments::CALCULAPAGO(env, s);
        benchmark::DoNotOptimize(payments::pagoLabels(s));
    }
    if (!ui.calls.empty()) state.SkipWithError("a message was shown");
}

void appraisal(benchmark::State& state) {
    Indices t;
    kit::RecordingPrompter ui;
    reference::Env env{t.db, ui};
    payments::AvaRef s = payments::AvaRef::opened(Date::fromYMD(1995, 7, 15));
    s.WNCANTIDAD = Number(1234567.89, 12, 2);
    s.WDFFIN = Date::fromYMD(2026, 11, 20);
    for (auto _ : state) {
        payments::CALCULAAVAREF(env, s);
        benchmark::DoNotOptimize(payments::avarefLabels(s));
    }
    if (!ui.calls.empty()) state.SkipWithError("a message was shown");
}

} // namespace

BENCHMARK(latePayment)->ArgName("whole_table")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(appraisal)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
