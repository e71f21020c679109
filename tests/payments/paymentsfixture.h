#pragma once
// INPC and surcharge-rate years for the calculators' tests, and the golden line files.
#include "reference/reftables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace paytest {

using reftest::Months;

// Index values of the order of the published INPC (base second fortnight of December
// 2010 = 100); test values, chosen so that every month differs.
inline constexpr Months INPC1989 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6.815};
inline constexpr Months INPC1990 = {7.158, 7.399, 7.569, 7.734, 7.884, 8.054,
                                    8.207, 8.338, 8.460, 8.582, 8.827, 9.091};
inline constexpr Months INPC2009 = {92.454, 92.659, 93.192, 93.518, 93.245, 93.417,
                                    93.672, 93.896, 94.367, 94.652, 95.143, 95.537};
inline constexpr Months INPC2010 = {96.575, 97.134, 97.824, 97.512, 96.898, 96.867,
                                    97.078, 97.347, 97.857, 98.462, 99.250, 99.742};

// The years of the examples: 1988 to 1990 and 2009 to 2012, every month at 1.13 %.
inline void examples(reftest::RefTables& t) {
    t.addYear(1988, {}, reftest::RATES113);
    t.addYear(1989, INPC1989, reftest::RATES113);
    t.addYear(1990, INPC1990, reftest::RATES113);
    t.addYear(2009, INPC2009, reftest::RATES113);
    t.addYear(2010, INPC2010, reftest::RATES113);
    t.addYear(2011, reftest::INPC2011, reftest::RATES113);
    t.addYear(2012, reftest::INPC2012, reftest::RATES113);
}

inline std::filesystem::path goldenPath(const std::string& name) {
    return std::filesystem::path(RV_SOURCE_DIR) / "tests" / "payments" / "golden" / (name + ".txt");
}

inline std::string shown(const std::string& line) {
    return "\xC2\xAB" + line + "\xC2\xBB (" + std::to_string(line.size()) + " bytes)";
}

// Compares printout lines with their golden file (one line per line, blanks included,
// every line ending in a line feed). On a difference the lines as built are written
// beside the test binary.
inline ::testing::AssertionResult matchesGolden(const std::string& name,
                                                const std::vector<std::string>& actual) {
    std::ifstream in(goldenPath(name), std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "missing golden file " << goldenPath(name);
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    std::ostringstream diff;
    int differences = 0;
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
    std::ofstream out(name + ".actual.txt", std::ios::binary);
    for (const std::string& line : actual) out << line << '\n';
    return ::testing::AssertionFailure()
           << name << ": " << differences << " line(s) differ (expected " << expected.size()
           << " lines, got " << actual.size() << "); lines written to " << name << ".actual.txt\n"
           << diff.str();
}

} // namespace paytest
