// The table engine on a history table of 1,000,000 records: building a character
// tag, seeking, skipping through a tag, appending and packing.
#include "platform/format/codepage.h"
#include "platform/format/number.h"
#include "platform/tables/engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

// The number of records in the shared table. BM_Seek, BM_KeyNo and BM_CommitOneChange draw record
// numbers from 1 to this count.
constexpr int kRecords = 1'000'000;

// One table for the whole run, built on first use in a temporary folder.
struct History {
    std::filesystem::path dir;
    tables::Engine engine;

    // The random folder name keeps parallel runs apart. The table is built here, inside the first
    // benchmark that calls history(), before that benchmark's timed loop.
    History() {
        dir = std::filesystem::temp_directory_path() /
              ("rv_bench_tables_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        engine.setDefaultFolder(dir);
        build("Hist");
    }
    ~History() {
        engine.closeAll();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Creates a table with a 10-digit number, a 30-character name and a date, then appends
    // kRecords records with a single commit at the end. The date field is never filled.
    void build(const std::string& name) {
        const auto start = std::chrono::steady_clock::now();
        engine.create(name,
                      {{"Numero", 'N', 10, 0}, {"Nombre", 'C', 30, 0}, {"Vigencia", 'D', 8, 0}});
        engine.open(name);
        tables::WorkArea& a = engine.area(name);
        // A fixed seed gives the same records on every run, so times compare across runs.
        std::mt19937 rng(7);
        for (int i = 1; i <= kRecords; ++i) {
            a.appendBlank();
            // Numero takes values from 0 to 99,999,999, and Nombre reads "Nombre " followed by a
            // number below 1,000,000.
            a.put("Numero", static_cast<double>(rng() % 100000000));
            a.put("Nombre", "Nombre " + std::to_string(rng() % 1000000));
        }
        a.commit();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::fprintf(stderr, "%d appends and their commit: %.2f s\n", kRecords, took.count());
    }
    tables::WorkArea& area() { return engine.area("Hist"); }
};

// A function-local static: it is built on the first call and destroyed at program exit, which
// removes the folder.
History& history() {
    static History h;
    return h;
}

// A catalogue-like key of 10 characters, and a long one of 40.
void BM_BuildCharacterTag(benchmark::State& state) {
    tables::WorkArea& a = history().area();
    // Arg 0 builds the 10-character key strZero(Numero,10). Arg 1 appends the 30-character
    // upper-cased name, for 40 characters.
    const bool longKey = state.range(0) != 0;
    for (auto _ : state) {
        tables::Status s = longKey ? a.createTag("clave", "strZero(Numero,10) + upper(Nombre)")
                                   : a.createTag("numero", "strZero(Numero,10)");
        if (!s) state.SkipWithError(s.message.c_str());
    }
    // The key count after the last build.
    state.counters["keys"] = static_cast<double>(a.keyCount());
}
// Only two iterations, since each one builds the whole tag over a million records.
BENCHMARK(BM_BuildCharacterTag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Seek(benchmark::State& state) {
    tables::WorkArea& a = history().area();
    // setOrder fails when the tag is missing, and only then is the tag built, so whichever
    // benchmark runs first creates the one "clave" tag the others reuse.
    if (!a.setOrder("clave")) a.createTag("clave", "strZero(Numero,10) + upper(Nombre)");
    // Keys of existing records, taken from the table.
    std::vector<std::string> keys;
    std::mt19937 rng(11);
    for (int i = 0; i < 1000; ++i) {
        // Goes to 1000 random records and rebuilds each key the way the tag expression does, so
        // every key sought exists.
        a.go(1 + rng() % kRecords);
        keys.push_back(format::STRZERO(a.getN("Numero").value(), 10) +
                       format::UPPER(a.getC("Nombre")));
    }
    std::size_t i = 0, found = 0;
    // i counts the seeks and cycles through the 1000 keys. Each seek of an existing key should
    // succeed, so found must equal i.
    for (auto _ : state) found += a.seek(keys[i++ % keys.size()]);
    if (found != i) state.SkipWithError("a key was not found");
}
BENCHMARK(BM_Seek)->Unit(benchmark::kMicrosecond);

void BM_SkipThroughTag(benchmark::State& state) {
    tables::WorkArea& a = history().area();
    if (!a.setOrder("clave")) a.createTag("clave", "strZero(Numero,10) + upper(Nombre)");
    a.goTop();
    for (auto _ : state) {
        // Moves one key forward in the tag and returns to the top at end of file, so the loop
        // never runs off the end.
        a.skip();
        if (a.eof()) a.goTop();
    }
}
BENCHMARK(BM_SkipThroughTag)->Unit(benchmark::kMicrosecond);

void BM_KeyNo(benchmark::State& state) {
    tables::WorkArea& a = history().area();
    if (!a.setOrder("clave")) a.createTag("clave", "strZero(Numero,10) + upper(Nombre)");
    std::mt19937 rng(5);
    for (auto _ : state) {
        // Makes a random record current and asks for its position in the tag.
        a.go(1 + rng() % kRecords);
        benchmark::DoNotOptimize(a.keyNo());
    }
}
BENCHMARK(BM_KeyNo)->Unit(benchmark::kMicrosecond);

void BM_AppendWithTag(benchmark::State& state) {
    tables::WorkArea& a = history().area();
    if (!a.setOrder("clave")) a.createTag("clave", "strZero(Numero,10) + upper(Nombre)");
    std::mt19937 rng(3);
    for (auto _ : state) {
        // Records are appended with the tag active and committed once after the loop, so the
        // commit falls outside the timed part.
        a.appendBlank();
        a.put("Numero", static_cast<double>(rng() % 100000000));
        a.put("Nombre", "Nuevo");
    }
    a.commit();
}
// A fixed number of appends, so that every engine packs and reopens a table of the
// same size afterwards.
BENCHMARK(BM_AppendWithTag)->Unit(benchmark::kMicrosecond)->Iterations(50000);

// Each record committed on its own, as the editors do.
void BM_AppendAndCommit(benchmark::State& state) {
    tables::WorkArea& a = history().area();
    if (!a.setOrder("clave")) a.createTag("clave", "strZero(Numero,10) + upper(Nombre)");
    std::mt19937 rng(4);
    for (auto _ : state) {
        a.appendBlank();
        a.put("Numero", static_cast<double>(rng() % 100000000));
        a.put("Nombre", "Nuevo");
        // Each of the 2000 iterations pays for its own commit.
        a.commit();
    }
}
BENCHMARK(BM_AppendAndCommit)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// One field of an existing record changed and committed: the cost of a commit,
// the record and header writes and their flush to the disk.
void BM_CommitOneChange(benchmark::State& state) {
    tables::WorkArea& a = history().area();
    // Order 0 selects natural record order.
    a.setOrder(0);
    std::mt19937 rng(9);
    for (auto _ : state) {
        a.go(1 + rng() % kRecords);
        a.put("Nombre", "Cambio");
        a.commit();
    }
}
BENCHMARK(BM_CommitOneChange)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_Pack(benchmark::State& state) {
    tables::WorkArea& a = history().area();
    for (auto _ : state) {
        // The deletions and their commit run with timing paused, so only pack is measured.
        state.PauseTiming();
        // Every tenth record deleted.
        a.setOrder(0);
        // Marks records 1, 11, 21 and so on, a tenth of the table rounded up. recCount is read
        // again on each pass.
        for (std::uint32_t r = 1; r <= a.recCount(); r += 10) {
            a.go(r);
            a.deleteRecord();
        }
        a.commit();
        state.ResumeTiming();
        tables::Status s = a.pack();
        if (!s) state.SkipWithError(s.message.c_str());
    }
    // The records left after the pack.
    state.counters["records"] = static_cast<double>(a.recCount());
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenAndAddIndex(benchmark::State& state) {
    History& h = history();
    // The table is closed before the loop, so each timed iteration starts from a closed table.
    h.engine.close("Hist");
    for (auto _ : state) {
        h.engine.open("Hist");
        // Opens the table and attaches its index by name. Closing it again is left out of the
        // time.
        tables::Status s = h.engine.area("Hist").addIndex("Hist");
        if (!s) state.SkipWithError(s.message.c_str());
        state.PauseTiming();
        h.engine.close("Hist");
        state.ResumeTiming();
    }
    // The table is reopened at the end so any later benchmark finds it open.
    h.engine.open("Hist");
}
BENCHMARK(BM_OpenAndAddIndex)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
