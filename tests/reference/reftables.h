#pragma once
// Small reference tables for the factor tests: the tariff, adjustment and index tables
// with the program's fields and tags, created in a temporary folder and opened shared
// as the program opens them.
#include "platform/format/date.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "reference/factors.h"
#include "support/tables.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace reftest {

struct TariffRow {
    double LInf, LSup, Cuota, POrc;
};

struct AdjustRow {
    double LInf, LSup, Factor;
};

using Months = std::array<double, 12>;

// INPC, base second fortnight of December 2010 = 100, as INEGI publishes it in the
// Diario Oficial de la Federación (monthly values, January first).
inline constexpr Months INPC2011 = {100.228, 100.604, 100.797, 100.789, 100.046, 100.041,
                                    100.521, 100.680, 100.927, 101.608, 102.707, 103.551};
inline constexpr Months INPC2012 = {104.284, 104.496, 104.556, 104.228, 103.899, 104.378,
                                    104.964, 105.279, 105.743, 106.278, 107.000, 107.246};
// Monthly surcharge rate for late payments set by the federal revenue laws of 2010 to
// 2012: 1.13 % every month.
inline constexpr Months RATES113 = {1.13, 1.13, 1.13, 1.13, 1.13, 1.13,
                                    1.13, 1.13, 1.13, 1.13, 1.13, 1.13};

// Names compared without regard to case (tag names).
inline bool sameName(std::string a, std::string b) {
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

using rvtest::D;

class RefTables {
public:
    RefTables();
    ~RefTables();
    RefTables(const RefTables&) = delete;
    RefTables& operator=(const RefTables&) = delete;

    std::filesystem::path folder;
    tables::Engine db;
    kit::RecordingPrompter ui;
    reference::Env env{db, ui};

    // A tariff table: header in Tablas, rows in Con_Tab. rengs < 0 stores the row count.
    void addTariff(int numero, format::Date vigencia, const std::vector<TariffRow>& rows,
                   int rengs = -1);
    // An adjustment table: header in TCongres, rows in Con_TCon.
    void addAdjust(int numero, format::Date vigencia, const std::vector<AdjustRow>& rows);
    // A year of TIndices.
    void addYear(int anio, const Months& inpc, const Months& rates = {});
    // Changes one field of a stored year.
    void setYearField(int anio, const std::string& field, double value);
    // Record number of a stored year.
    std::uint32_t yearRecno(int anio);
    // Does this process hold a lock on any TIndices record?
    bool anyIndexLock();

    // The calls recorded so far as (kind, text) pairs, and forgets them.
    std::vector<std::pair<std::string, std::string>> takeCalls();
};

// The adjustment table as the editor pre-fills it: row i covers i - 1 to i - 0.01
// years; factor of row i is 1 + i / 100 here so that every row is told apart.
std::vector<AdjustRow> prefilledAdjust(int rows, double bump = 0.0);

} // namespace reftest
