/*
 * Builds a throwaway set of calculation tables for each test, plus helpers to check results.
 * AcqTables creates the three tables in its own temporary folder, gives the program state a notary
 * name and number, and hands routines a CalcEnv over its engine, recording prompter and program
 * state. acquirers and sellers replace a table's rows, and field reads back one stored amount.
 * stateOf gives a declared wizard state holding the typed amounts. The golden helpers compare
 * report lines or file bytes with reference files in the source tree and describe the differences.
 */
#pragma once
// The tables of an acquisition calculation in a temporary folder: AuxAdqA and AuxVenA
// as the catalogue makes them, and Params with notary number 7; the notary JUAN PEREZ.
#include "acquisition/calcstate.h"
#include "acquisition/calculation.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/state/programstate.h"
#include "support/catalogue_tables.h"
#include "support/tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace acquisition::testing {

using format::Date;
using format::Number;

inline Number M(double v) {
    return Number(v, 10, 2);
} // money as typed into a field with cents

// One acquirer or seller row of a fixture.
struct Person {
    // Only the share and the name are required. The identity fields default to empty, which the
    // declaration tests use for empty columns.
    Person(double share, std::string name, std::string rfc = {}, std::string curp = {},
           std::string domi = {})
        : AProp(share), Nombre(std::move(name)), RFC(std::move(rfc)), Curp(std::move(curp)),
          Domi(std::move(domi)) {}
    double AProp = 0;
    std::string Nombre, RFC, Curp, Domi;
};

class AcqTables {
public:
    // Members are built in declaration order, so the folder exists before db is set up.
    rvtest::TempFolder folder{"rv_acq_"};
    tables::Engine db;
    kit::RecordingPrompter ui;
    shell::ProgramState program;

    AcqTables() {
        db.setDefaultFolder(folder.path());
        // Each table is created with its catalogue layout. Only Params gets a row here.
        for (const char* alias : {"AuxAdqA", "AuxVenA", "Params"})
            rvtest::makeCatalogueTable(db, folder.path(), alias);
        // Report headers read the notary name and number from here, not from Params.
        program.W_CNOMBRE = "JUAN PEREZ";
        program.W_NNUMNOTA = Number(7.0, 6, 0);
        tables::WorkArea& params = db.area("Params");
        params.appendBlank();
        params.put("Numero", Number(7));
        params.put("Nombre", "Juan Perez");
        params.commit();
    }

    // Routines run with this environment record their prompts in ui, where the tests read them
    // back.
    CalcEnv env() { return CalcEnv{db, ui, program}; }
    tables::WorkArea& adq() { return db.area("AuxAdqA"); }
    tables::WorkArea& ven() { return db.area("AuxVenA"); }

    // Empties the table and appends one row per person, with each share stored three wide with
    // four decimals. It then commits and leaves the table on its first row. The ASSERT macros
    // return from this void function on failure, so a failed append leaves the table partly
    // filled.
    static void fill(tables::WorkArea& a, const std::vector<Person>& rows) {
        ASSERT_TRUE(a.zap());
        for (const Person& p : rows) {
            ASSERT_TRUE(a.appendBlank());
            a.put("AProp", Number(p.AProp, 3, 4));
            a.put("Nombre", p.Nombre);
            a.put("RFC", p.RFC);
            a.put("Curp", p.Curp);
            a.put("Domi", p.Domi);
        }
        ASSERT_TRUE(a.commit());
        a.goTop();
    }
    void acquirers(const std::vector<Person>& rows) { fill(adq(), rows); }
    void sellers(const std::vector<Person>& rows) { fill(ven(), rows); }

    // The AuxAdqA field of row n (1-based, record order).
    Number field(std::uint32_t n, const char* name) {
        // Moves to record n for the read and then back to the top, so callers always find the
        // table on its first row.
        tables::WorkArea& a = adq();
        a.go(n);
        const Number v = a.getN(name);
        a.goTop();
        return v;
    }
};

// A state as a wizard of the type would hold it after the user typed the amounts.
inline CalcState stateOf(Kind kind, double avaluo, double contra = 0) {
    CalcState s;
    // Every state gets the same date, so saved files and reports can be compared with fixed
    // references.
    declare(s, kind, rvtest::D(2012, 5, 10));
    s.WM_NAVALUO = M(avaluo);
    // Only article types have a consideration. For the others, contra is ignored.
    if (isArticle(kind)) s.WM_NCONTRA = M(contra);
    return s;
}

// ---- Golden files ----

inline std::filesystem::path goldenPath(const std::string& name) {
    // RV_SOURCE_DIR comes from the build, so golden files are read from the source tree.
    return std::filesystem::path(RV_SOURCE_DIR) / "tests" / "acquisition" / "golden" / name;
}

// Binary mode keeps every byte as written. The function returns false only when the file cannot be
// opened, and then leaves bytes untouched.
inline bool readFile(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

// Shows a line with its blanks visible.
inline std::string shown(const std::string& line) {
    // Wraps the line in marker characters and adds its byte count, so trailing blanks show in a
    // failure message.
    return "\xC2\xAB" + line + "\xC2\xBB (" + std::to_string(line.size()) + " bytes)";
}

// Compares report lines with a golden text file (every line ends with a line feed).
inline ::testing::AssertionResult matchesGoldenLines(const std::string& name,
                                                     const std::vector<std::string>& actual) {
    std::string text;
    if (!readFile(goldenPath(name), text))
        return ::testing::AssertionFailure() << "missing golden file " << goldenPath(name);
    std::vector<std::string> expected;
    std::size_t start = 0;
    // Splits on line feeds. A final feed ends the last line without adding an empty one, so
    // "a\nb\n" gives two lines and an empty file gives none.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        expected.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::ostringstream diff;
    int differences = 0;
    // Runs to the longer list, so an extra or missing line counts as a difference. Every
    // difference is counted, but only the first 20 are described.
    const std::size_t n = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool haveE = i < expected.size();
        const bool haveA = i < actual.size();
        if (haveE && haveA && expected[i] == actual[i]) continue;
        if (++differences > 20) continue;
        diff << "line " << (i + 1) << ":\n  expected " << (haveE ? shown(expected[i]) : "(none)")
             << "\n  actual   " << (haveA ? shown(actual[i]) : "(none)") << "\n";
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << differences << " line(s) differ\n"
                                         << diff.str();
}

// Compares bytes with a golden file, showing the first difference in hex.
inline ::testing::AssertionResult matchesGoldenBytes(const std::string& name,
                                                     const std::string& actual) {
    std::string expected;
    if (!readFile(goldenPath(name), expected))
        return ::testing::AssertionFailure() << "missing golden file " << goldenPath(name);
    if (expected == actual) return ::testing::AssertionSuccess();
    // Stops at the first differing byte. When one text is a prefix of the other, the offset is the
    // shorter length.
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    // Prints up to 16 bytes from the offset as two-digit lowercase hex, and nothing past the end
    // of the string.
    auto hex = [](const std::string& s, std::size_t at) {
        std::ostringstream o;
        for (std::size_t k = at; k < s.size() && k < at + 16; ++k) {
            static const char* d = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(s[k]);
            o << d[b >> 4] << d[b & 15] << ' ';
        }
        return o.str();
    };
    return ::testing::AssertionFailure()
           << name << ": " << expected.size() << " bytes expected, " << actual.size()
           << " written; first difference at offset " << i << "\n  expected " << hex(expected, i)
           << "\n  actual   " << hex(actual, i);
}

} // namespace acquisition::testing
