/*
 * Evaluates the bracket tariffs declared in the header. BRACKETFEE converts the lower bound and
 * each row's upper bound to pesos at the given wage and takes the first row that covers the
 * amount. It starts from that row's fixed part, adds the part named by its rate kind, then adds
 * wages for each block of excess. Block counting works on whole centavos so that exact multiples
 * are not lost to floating-point error.
 */
#include "fees/tariff.h"

namespace fees {

Number VSM(double k, Number wage) {
    return format::ROUND(Number(k) * wage, 2);
}

long long centavos(Number amount) {
    // The amount is rounded before the cast, so 10.5 gives 1050 rather than a truncated neighbour.
    return static_cast<long long>(format::ROUND(amount * Number(100), 0).value());
}

namespace {

Number bound(Unit unit, double k, Number wage) {
    return unit == Unit::Vsm ? VSM(k, wage) : Number(k);
}

struct BlockCount {
    long long whole = 0;
    bool started = false; // a part of one more block
};

// Blocks of `size` pesos in (amount − from), both in centavos.
BlockCount countBlocks(Number amount, double from, double size) {
    const long long excess = centavos(amount) - centavos(Number(from));
    const long long block = centavos(Number(size));
    // A zero or negative excess, or a block size of zero, yields no blocks; this also keeps the
    // division from running with a zero divisor.
    if (excess <= 0 || block <= 0) return {};
    return {excess / block, excess % block != 0};
}

} // namespace

Number BRACKETFEE(const Tariff& t, Number amount, Number wage) {
    const Number low = bound(t.bounds, t.from, wage);
    // `fromIncluded` decides only whether an amount exactly at the lower bound gets a fee.
    if (t.fromIncluded ? amount < low : amount <= low) return Number(0);
    for (const Bracket& row : t.rows) {
        // Rows are scanned in order and the first one whose bound reaches the amount wins, so the
        // rows must ascend.
        if (row.upTo != kNoLimit && amount > bound(t.bounds, row.upTo, wage)) continue;
        Number fee = t.fees == Unit::Vsm ? VSM(row.fixed, wage) : Number(row.fixed);
        switch (row.rateOn) {
        case RateOn::None:
            break;
        case RateOn::WholeAmount:
            fee = fee + format::ROUND(amount * Number(row.rate), 2);
            break;
        case RateOn::Excess:
            fee = fee + Number(row.rate) * (amount - Number(row.excessFrom));
            break;
        case RateOn::ExcessPerVsm:
            fee = fee + (amount - Number(row.excessFrom)) / (Number(row.rate) * wage) * wage;
            break;
        }
        if (row.blocks != Blocks::None) {
            const BlockCount n = countBlocks(amount, row.excessFrom, row.blockSize);
            const Number per(row.wagesPerBlock);
            fee = fee + Number(static_cast<double>(n.whole)) * wage * per;
            // The begun block is added apart, as per × wage, not folded into the count.
            if (row.blocks == Blocks::Started && n.started) fee = fee + per * wage;
        }
        return fee;
    }
    // Reached only when no row covers the amount, as in a tariff whose top row has a finite bound.
    return Number(0);
}

} // namespace fees
