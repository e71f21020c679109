#pragma once
// Bracket tariffs of the fee calculators as data, and the one routine that reads them.
// A tariff reform is an edit of the tables in the calculators' sources; nothing of a
// tariff is stored in a table.
//
// Every row covers the amounts above the row before it up to its own upper bound
// (inclusive), so no amount between two published bounds is left without a fee. Bounds
// and fixed parts are in pesos or in minimum wages (VSM); k VSM in pesos is k times the
// wage rounded to centavos, for bounds and fees alike.
#include "platform/format/number.h"

#include <limits>
#include <vector>

namespace fees {

using format::Number;

// k minimum wages in pesos: k × wage rounded to 2 decimals.
Number VSM(double k, Number wage);

// An amount in whole centavos (rounded to the nearest centavo).
long long centavos(Number amount);

enum class Unit { Pesos, Vsm };

// What a row adds to its fixed part.
enum class RateOn {
    None,
    // rate × the whole amount, rounded to centavos
    WholeAmount,
    // rate × (amount − excessFrom), not rounded
    Excess,
    // (amount − excessFrom) / (rate VSM) × one VSM: one wage for every `rate` wages of
    // excess, in proportion, not rounded (0 when the wage is 0)
    ExcessPerVsm,
};

// Blocks of `blockSize` pesos in (amount − excessFrom), counted on centavos so that
// a whole number of blocks in pesos is never a hair above or below it.
enum class Blocks {
    None,
    Whole,   // only the complete blocks count
    Started, // a block begun counts whole
};

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct Bracket {
    double upTo;  // upper bound, inclusive, in the tariff's bound unit; kNoLimit on top
    double fixed; // fixed part, in the tariff's fee unit
    RateOn rateOn = RateOn::None;
    double rate = 0;
    double excessFrom = 0; // pesos: where the excess and the blocks are counted from
    Blocks blocks = Blocks::None;
    double blockSize = 0;     // pesos
    double wagesPerBlock = 0; // each counted block adds this many wages (not rounded)
};

struct Tariff {
    Unit bounds;       // unit of `from` and of the rows' `upTo`
    Unit fees;         // unit of the rows' `fixed`
    double from;       // the lowest amount that has a fee
    bool fromIncluded; // whether `from` itself has one
    std::vector<Bracket> rows;
};

// The fee of `amount` by the tariff at the given minimum wage; 0 below its first row.
Number BRACKETFEE(const Tariff& tariff, Number amount, Number wage);

} // namespace fees
