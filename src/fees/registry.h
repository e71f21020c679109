#pragma once
// The Estado de México registry fees: registration of real-estate ownership or
// possession by amount, certificates and the services of the notaries' general
// archive. Every fee is a fixed amount in pesos, independent of the minimum wage.
#include "fees/frame.h"
#include "platform/format/number.h"

#include <array>
#include <string>
#include <vector>

namespace fees {

using format::Number;

struct DerechosValues {
    Number WNMONTOART77;
    bool WLART83A = false, WLART83B = false, WLART83C = false, WLART83D = false;
    bool WLADQUI83D = false;           // 83-d: acquisition of social-interest housing
    bool WLTERR83D = false;            // 83-d: land on which such housing is built
    std::array<Number, 10> WACANT88{}; // quantities of items I to X
    Number WNIMPART77;
    std::array<Number, 4> WAIMP83{};
    std::array<Number, 10> WAIMP88{};
    Number WNTOTAL;
};

// The registration fee of article 77 by the amount of the operation; 0 for an amount
// of 0 or below.
Number art77Fee(Number amount);

// Recomputes every fee and WNTOTAL and returns the totals the screen shows.
Totals CALCULADEREDOMEX(DerechosValues& v);

// The two 83-d boxes exclude each other: ticking one clears the other.
void tick83dAdquisicion(DerechosValues& v, bool on);
void tick83dTerreno(DerechosValues& v, bool on);

// The printout's body: the fee and detail lines, the rule and the three total lines.
std::vector<std::string> IMPRIMEDERECHOSEDOMEX(const DerechosValues& v);

} // namespace fees
