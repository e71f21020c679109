// libFuzzer target: any bytes as a DBF table, opened through the engine and read
// record by record (a bounded number of them).
#include "platform/tables/engine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The folder lives until the process ends; it is removed then.
const std::filesystem::path& folder() {
    // mkdtemp makes one private folder per process, and a failure aborts because inputs have
    // nowhere to go. The path is never freed, so it is still valid when the atexit handler calls
    // folder() again to remove the folder.
    static const std::filesystem::path* dir = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "fuzz_dbf_XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        auto* p = new std::filesystem::path(templ);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder(), ec);
        });
        return p;
    }();
    return *dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input overwrites the same file. The inner scope closes the stream, so the bytes are
    // flushed before the engine opens the file.
    const std::filesystem::path file = folder() / "fuzz.dbf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tables::Engine engine;
    engine.setDefaultFolder(folder());
    // When the open is refused, reading is skipped, but closeAll still runs.
    if (engine.open(file.string(), "fuzz", tables::OpenMode::Exclusive)) {
        tables::WorkArea& t = engine.area("fuzz");
        (void)t.recCount();
        t.goTop();
        // Visits at most 200 records, which bounds the time spent on headers that claim huge
        // counts.
        for (int n = 0; n < 200 && !t.eof(); ++n) {
            for (const tables::FieldDef& f : t.fields()) {
                // Reads only C, N, D and L fields and skips every other type.
                switch (f.type) {
                case 'C':
                    (void)t.getC(f.name);
                    break;
                case 'N':
                    (void)t.getN(f.name);
                    break;
                case 'D':
                    (void)t.getD(f.name);
                    break;
                case 'L':
                    (void)t.getL(f.name);
                    break;
                default:
                    break;
                }
            }
            (void)t.deleted();
            t.skip(1);
        }
        // Moves to the last record and steps back one, so backward movement is exercised too.
        t.goBottom();
        t.skip(-1);
        (void)t.keyCount();
    }
    engine.closeAll();
    return 0;
}
