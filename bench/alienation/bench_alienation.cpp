// The seller loops of the alienation calculations: the time of one run against the
// number of sellers in AuxVen (it must grow linearly).
#include "alienation/calculation.h"
#include "alienation/handover.h"
#include "benchtables.h"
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

using benchtables::check;
using benchtables::Tables;

// Times CALCULASOLOTERRENO with n seller records in AuxVen and WM_NVENGRABADOS set to the same n.
// The state is declared once before the loop, and every iteration reruns the calculation on it.
void landOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Each value of n gets its own fresh folder, so each of the sizes 10, 100, 1000 and 10000
    // (RangeMultiplier 10 over 10 to 10000) starts from its own tables.
    Tables t("alienation", n);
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
        // check throws std::runtime_error on a failed status, which ends the whole run rather than
        // skipping one size.
        check(alienation::CALCULASOLOTERRENO(env, s, "SoloTerrenoCon"), "run");
    }
    // SetComplexityN together with Complexity() below makes the library fit the measured times to
    // a curve in n.
    state.SetComplexityN(n);
}

// Same shape as landOnly but for the land-and-construction case: land bought in 1999 and
// construction in 2006, both before the 2011 declaration.
void differentDates(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Tables t("alienation", n);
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
