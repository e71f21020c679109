// The Estado de México registry-fee engine: fixed fees in pesos.
#include "fees/registry.h"

#include <gtest/gtest.h>

namespace {

using fees::DerechosValues;
using fees::Number;

// Article 83-d costs 717 on its own, 125 with the acquisition box and 311 with the land box.
// Either sub-box without 83-d charges nothing. The fee is read at index 3 of WAIMP83.
TEST(DerechosTest, Certificate83dByItsTwoBoxes) {
    struct Case {
        bool d, adq, terr;
        double fee;
    } cases[] = {
        {true, false, false, 717}, {true, true, false, 125}, {true, false, true, 311},
        {false, true, false, 0},   {false, false, true, 0},  {false, false, false, 0},
    };
    for (const auto& c : cases) {
        DerechosValues v;
        v.WLART83D = c.d;
        v.WLADQUI83D = c.adq;
        v.WLTERR83D = c.terr;
        fees::CALCULADEREDOMEX(v);
        EXPECT_EQ(v.WAIMP83[3].value(), c.fee) << c.d << c.adq << c.terr;
    }
}

TEST(DerechosTest, The83dBoxesExcludeEachOther) {
    DerechosValues v;
    v.WLART83D = true;
    // Ticking the land box after the acquisition box clears the acquisition box, so only 311 is
    // charged.
    fees::tick83dAdquisicion(v, true);
    fees::tick83dTerreno(v, true);
    EXPECT_FALSE(v.WLADQUI83D);
    EXPECT_TRUE(v.WLTERR83D);
    fees::CALCULADEREDOMEX(v);
    EXPECT_EQ(v.WAIMP83[3].value(), 311);
    fees::tick83dTerreno(v, false); // clearing one leaves the other as it was
    EXPECT_FALSE(v.WLADQUI83D);
    // Clearing 83-d keeps the sub-box; ticking it again charges at once.
    fees::tick83dAdquisicion(v, true);
    v.WLART83D = false;
    fees::CALCULADEREDOMEX(v);
    EXPECT_EQ(v.WAIMP83[3].value(), 0);
    v.WLART83D = true;
    fees::CALCULADEREDOMEX(v);
    EXPECT_EQ(v.WAIMP83[3].value(), 125);
}

// Each of the ten items of article 88 has one fixed price, and a quantity of 5 is charged as one.
TEST(DerechosTest, Archive88ItemsCostOnceWhateverTheQuantity) {
    const double fees88[10] = {50, 102, 67, 505, 50, 970, 1035, 488, 499, 50};
    for (int i = 0; i < 10; ++i) {
        DerechosValues v;
        v.WACANT88[i] = Number(5);
        const fees::Totals t = fees::CALCULADEREDOMEX(v);
        EXPECT_EQ(v.WAIMP88[i].value(), fees88[i]) << i;
        EXPECT_EQ(t.WNTOTAL.value(), fees88[i]) << i;
    }
}

TEST(DerechosTest, EverythingTicked) {
    // 13,246 + 622 + 50 + 616 + 717 + 3,816 = 19,067; VAT 3,050.72.
    DerechosValues v;
    v.WNMONTOART77 = Number(500000);
    v.WLART83A = v.WLART83B = v.WLART83C = v.WLART83D = true;
    // Quantity 1 on every item; the ten prices sum to 3,816.
    v.WACANT88.fill(Number(1));
    const fees::Totals t = fees::CALCULADEREDOMEX(v);
    EXPECT_EQ(t.WNTOTAL.value(), 19067);
    // 19,067 × 0.16 = 3,050.72, so the total is 22,117.72.
    EXPECT_EQ(t.IVA.value(), 3050.72);
    EXPECT_EQ(t.total.value(), 22117.72);
    // and back to nothing
    v = DerechosValues{};
    EXPECT_EQ(fees::CALCULADEREDOMEX(v).WNTOTAL.value(), 0);
}

} // namespace
