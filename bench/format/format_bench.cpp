// Picture formatting, number texts and rounding. Each benchmark reports the
// heap allocations per iteration (counted through a replaced operator new).
#include "platform/format/number.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Counts the allocations made through the replaced operator new and operator new[] below.
long gAllocations = 0;

void* allocate(std::size_t size) {
    ++gAllocations;
    // A zero-size request asks malloc for one byte so it still gets a usable pointer. A null
    // result raises std::bad_alloc, as operator new must.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// Amounts of a typical report: pesos and centavos, a few negative.
const double kAmounts[] = {1234567.891, -1234.5, 0.0,      15.75,   999999999.99,
                           2.675,       1.005,   480000.0, -123.45, 35210.3};
// Ten amounts. run cycles through them so that each iteration formats the next one.
constexpr std::size_t kAmountCount = sizeof kAmounts / sizeof kAmounts[0];

// Calls f once per iteration on the cycling amount. It reports the allocations made during the
// loop divided by the iterations, so 0 means no allocation happened inside the loop.
template <typename F> void run(benchmark::State& state, F&& f) {
    std::size_t i = 0;
    const long before = gAllocations;
    for (auto _ : state) {
        f(kAmounts[i]);
        // Wraps from index 9 back to 0.
        i = i + 1 == kAmountCount ? 0 : i + 1;
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(gAllocations - before) /
                                                       static_cast<double>(state.iterations()));
}

void BM_TransformMoney(benchmark::State& state) {
    run(state, [](double v) {
        std::string s = format::TRANSFORM(v, "$99999,999,999.99");
        benchmark::DoNotOptimize(s.data());
    });
}
BENCHMARK(BM_TransformMoney);

void BM_TransformIntoMoney(benchmark::State& state) {
    // The text goes into this buffer, so no std::string is built by this benchmark.
    char buf[32];
    run(state, [&](double v) {
        benchmark::DoNotOptimize(format::transformInto(v, "$99999,999,999.99", buf));
        // ClobberMemory makes the writes into buf count as used.
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_TransformIntoMoney);

void BM_TransformFactor(benchmark::State& state) {
    char buf[32];
    run(state, [&](double v) {
        // Dividing by a million turns 1234567.891 into 1.234567891, a factor-sized value for this
        // twelve-decimal picture.
        benchmark::DoNotOptimize(format::transformInto(v / 1e6, "999999.999999999999", buf));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_TransformFactor);

void BM_TransformPercent(benchmark::State& state) {
    char buf[32];
    run(state, [&](double v) {
        // Dividing by 100000 turns 1234567.891 into 12.34567891, which fits the three integer
        // places of the percent picture.
        benchmark::DoNotOptimize(format::transformInto(v / 1e5, "999.9999%", buf));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_TransformPercent);

void BM_Str15x2(benchmark::State& state) {
    run(state, [](double v) {
        std::string s = format::STR(v, 15, 2);
        benchmark::DoNotOptimize(s.data());
    });
}
BENCHMARK(BM_Str15x2);

void BM_Round(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    run(state, [n](double v) {
        // The amount is wrapped as a Number of width 10 with 9 decimals before it is rounded to n
        // places, n being 0, 2, 4 or 8.
        benchmark::DoNotOptimize(format::ROUND(format::Number(v, 10, 9), n).value());
    });
}
BENCHMARK(BM_Round)->Arg(0)->Arg(2)->Arg(4)->Arg(8);

} // namespace

// Replacing the global operators routes the program's heap allocations through allocate, which is
// how the counter sees them.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// Memory from allocate comes from malloc, so every delete form hands it back to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
