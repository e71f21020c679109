#pragma once
// The Estado de México notary-fee tariff of 21 articles: transfers of ownership and of
// housing by amount, fixed fees for single acts, condominiums by amount and units,
// companies by capital, powers, documents by pages, signatures and copies. Plain
// calculation: the screen fills the working values, runs CALCULAEDOMEX and shows what
// it leaves.
#include "fees/frame.h"
#include "platform/format/number.h"

#include <array>
#include <string>
#include <vector>

namespace fees {

using format::Number;

// Every working value of the calculator at its initial value.
struct EdoMexValues {
    Number WNMONTOART1, WNMONTOART2;
    bool WLART3 = false, WLART4 = false, WLART5 = false;
    Number WNMONTOART6, WNUNIDART6;
    Number WNMONTOART7;
    bool WLART8 = false, WLSIMPLART8 = false, WLFUERAART8 = false;
    bool WLART9 = false, WLINICIOART9 = false;
    Number WNMONTOART9;
    Number WNMONTOART10, WNMONTOART11, WNMONTOART12;
    bool WLSOCMERC12 = false;
    Number WNPAGART13;
    bool WLART14 = false;
    bool WLPMART15 = false;
    Number WNPODERESART15;
    bool WLSINVALORART16 = false;
    Number WNTDOCTOART16 = Number(1); // 1 "Documento", 2 "A. Parroquial"
    Number WNNUMHOJASART16;
    bool WLPMART17 = false;
    Number WNFIRMASART17;
    Number WNPAGART18;
    bool WLART19 = false, WLART20 = false, WLART21 = false;
    bool WLINTERESART21 = false;
    // Fee of article n at index n − 1.
    std::array<Number, 21> WNTOTALART{};
    Number WNTOTAL;

    Number fee(int article) const { return WNTOTALART[article - 1]; }
};

// The ownership-transfer tariff (articles 1, 7 and 9), pesos.
Number CALCULATARIFADOMINIO(Number amount, Number W_NSALMINZONA);
// The company tariff (articles 11 and 12), pesos.
Number CALCULATARIFASOCMERCANTIL(Number amount, Number W_NSALMINZONA);

// Recomputes the 21 article fees and WNTOTAL and returns the totals the screen shows.
Totals CALCULAEDOMEX(EdoMexValues& v, Number W_NSALMINZONA);

// The printout's body: the fee and detail lines of every article with a fee, the rule
// and the three total lines.
std::vector<std::string> IMPRIMEARANCELESEDOMEX(const EdoMexValues& v);

} // namespace fees
