// libFuzzer target: any bytes as a CDX file, read with and without keys.
#include "platform/tables/cdx.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#ifndef RV_FUZZ_SEEDS
// The same bytes are read twice, first without keys and then with them; only the second result is
// checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tables::cdx::readCdxBytes(bytes, false);
    const auto r = tables::cdx::readCdxBytes(bytes, true);
    if (r.status.ok) {
        // When a read with keys succeeds, every entry's key must be exactly the tag's key length;
        // any other length traps, so the fuzzer records the input as a crash.
        for (const auto& tag : r.tags)
            for (const auto& e : tag.entries)
                if (e.key.size() != static_cast<std::size_t>(tag.keyLength)) __builtin_trap();
    }
    return 0;
}
#endif

#ifdef RV_FUZZ_SEEDS
// Built a second time as a plain program: writes a valid CDX and a valid DBF into the
// given folders, so that the fuzzers start from real files instead of nothing.
#include "platform/tables/engine.h"

#include <filesystem>
#include <string>

// Takes two folders: argv[1] receives the CDX seed and argv[2] the DBF seed; any other argument
// count returns 2.
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    namespace cdx = tables::cdx;
    std::vector<cdx::TagData> tags;
    cdx::TagData numero{"numero", "strZero(Numero,3)", "! deleted()", false, 3, false, false, {}};
    cdx::TagData reg{"Reg", "Reg", "! deleted()", true, 8, false, false, {}};
    cdx::TagData vigencia{"Vigencia", "dToS(Vigencia)", "", false, 8, false, false, {}};
    // Builds 300 entries for the first two tags. numero keys are i % 120 padded with zeros to
    // three characters, so i=5 and i=125 both give "005" and only their records tell them apart.
    // reg keys encode i - 150.5, which runs from -149.5 to 149.5 and so includes negative numbers.
    for (std::uint32_t i = 1; i <= 300; ++i) {
        std::string n = std::to_string(i % 120);
        // i % 120 is at most 119, so n has one to three digits: "7" becomes "007" and "119" stays
        // as it is.
        numero.entries.push_back({std::string(3 - std::min<std::size_t>(3, n.size()), '0') + n, i});
        reg.entries.push_back({cdx::encodeNumericKey(static_cast<double>(i) - 150.5), i});
    }
    // The blank eight-character key comes first because a space orders below any digit.
    vigencia.entries = {{"        ", 2}, {"20120315", 1}};
    // numero's keys restart at "000" after i=119, so they are sorted here by key and then by
    // record.
    std::sort(numero.entries.begin(), numero.entries.end(),
              [](const cdx::Entry& a, const cdx::Entry& b) {
                  return a.key != b.key ? a.key < b.key : a.recno < b.recno;
              });
    tags = {numero, reg, vigencia};
    if (!cdx::writeCdx(std::filesystem::path(argv[1]) / "seed.cdx", tags)) return 1;

    tables::Engine engine;
    engine.setDefaultFolder(argv[2]);
    const std::vector<tables::FieldDef> fields{{"Numero", 'N', 3, 0},
                                               {"Nombre", 'C', 30, 0},
                                               {"Vigencia", 'D', 8, 0},
                                               {"Importe", 'N', 12, 2},
                                               {"Activo", 'L', 1, 0}};
    // Either a failed create or a failed open ends the program with 1.
    if (!engine.create("seed", fields) || !engine.open("seed")) return 1;
    tables::WorkArea& t = engine.area("seed");
    for (int i = 1; i <= 5; ++i) {
        if (!t.appendBlank() || !t.put("Numero", static_cast<double>(i)) ||
            !t.put("Nombre", "Tabla " + std::to_string(i)) || !t.put("Importe", -12.5 * i) ||
            !t.putL("Activo", i % 2 == 1))
            return 1;
    }
    // Deletes the first record so that the DBF seed also holds a deleted record; the result is
    // ignored.
    t.goTop();
    (void)t.deleteRecord();
    if (!t.commit()) return 1;
    engine.closeAll();
    return 0;
}
#endif
