#pragma once
// The Aguascalientes notary-fee tariff: the three general acts valued in money, the
// acts charged per unit, the capital amounts charged by half, the acts away from the
// notary's residence and two free concepts, each priced row with its surcharges for
// acting outside the office and out of office hours. Plain calculation: the screen
// fills the working values, runs CALCULAAGS and shows what it leaves.
#include "fees/frame.h"
#include "platform/format/number.h"

#include <array>
#include <string>
#include <vector>

namespace fees {

using format::Number;

// The priced rows in the order of computation, totalling and printing.
enum class AgsRow {
    R71,
    R72,
    R73,
    R11,
    R12,
    R13A,
    R13B,
    R14,
    R15,
    R16,
    R17,
    R18,
    R19,
    R20,
    R21,
    R22,
    R23,
    R26,
    R27,
};
inline constexpr int kAgsRows = 19;
// The row's key as the screen and the working values name it ("71", "13a", ...).
const char* agsRowKey(AgsRow r);

// The working values of one priced row k.
struct AgsRowValues {
    Number WNART;               // amount in pesos (71, 72, 73, 14, 16) or quantity of acts
    bool WLFUERANOTART = false; // "Fuera de notaria"
    bool WLFUERAHORA = false;   // "Fuera de hora de oficina, o dia de descanso"
    bool WLDE20A8 = false;      // "De 20 hrs a 8 hrs"
    Number WNNETOART;           // the row's fee with its surcharges
};

// Every working value of the calculator at its initial value. Row 26's quantity is
// WNART26DIAS; its WNART is not used.
struct AgsValues {
    std::array<AgsRowValues, kAgsRows> rows{};
    Number WNART17FOJAS, WNART20FOJAS, WNART23FOJAS; // leaves of rows 17, 20, 23
    Number WNART22FIRMAS;                            // signatures of row 22
    Number WNART26DIAS;                              // days away
    Number WNART26TRANHOSPALIM;                      // transport, lodging and meals
    std::string WCOTROCONC1 = std::string(200, ' ');
    std::string WCOTROCONC2 = std::string(200, ' ');
    Number WNOTROCONC1, WNOTROCONC2;
    Number WNTOTAL;

    AgsRowValues& row(AgsRow r) { return rows[static_cast<int>(r)]; }
    const AgsRowValues& row(AgsRow r) const { return rows[static_cast<int>(r)]; }
};

// The surcharge on a base fee b: none when b is 0; out of hours b × 0.5 rounded to
// centavos, or b itself between 20:00 and 08:00 (the night box counts only with the
// hours box); outside the office 5 VSM once.
Number CALCULAHORASFUERA(Number base, bool fueraNotaria, bool fueraHora, bool de20a8,
                         Number W_NSALMINZONA);

// A row priced per unit: n VSM per act times the quantity, (n × q) × wage rounded to
// centavos, plus its surcharges.
Number CALARTSM(Number vsmPerUnit, Number quantity, bool fueraNotaria, bool fueraHora, bool de20a8,
                Number W_NSALMINZONA);

// One act of article 7-IV by its amount, with its surcharges.
Number CALART7(Number amount, bool fueraNotaria, bool fueraHora, bool de20a8, Number W_NSALMINZONA);

// Recomputes every row's WNNETOART and WNTOTAL from the current values and returns
// the totals the screen shows.
Totals CALCULAAGS(AgsValues& v, Number W_NSALMINZONA);

// The printout's body: fee and detail lines of every row with a fee, the free
// concepts with an amount above 0, the rule and the three total lines.
std::vector<std::string> IMPRIMEARANCELESAGUASCALIENTS(const AgsValues& v);

} // namespace fees
