// The registry-fee screen: the two exclusive 83-d boxes and the totals.
#include "fees/ui/derechoscalculator.h"
#include "fees_fixture.h"

namespace fees::uitest {
namespace {

// This is a single-page screen; p is its only page of controls.
class DerechosScreenTest : public FeesScreenTest {
protected:
    std::unique_ptr<fees::ui::DerechosCalculator> calc;
    QWidget* p = nullptr;

    void SetUp() override {
        FeesScreenTest::SetUp();
        calc = std::make_unique<fees::ui::DerechosCalculator>(env(), st.programFolder);
        p = calc->page();
        showActive(&calc->frame());
    }
    std::string subtotal() { return label(&calc->frame(), 100); }
};

TEST_F(DerechosScreenTest, The83dBoxesExcludeEachOther) {
    EXPECT_EQ(calc->frame().windowTitle(),
              QStringLiteral("Calculo de derechos de registro Edo. Mex."));
    // Box 105 opens only once 104 is ticked.
    EXPECT_FALSE(enabled(p, 105));
    click(p, 104);
    EXPECT_EQ(subtotal(), "$       717.00");
    click(p, 105);
    // The subtotal falls from 717.00 to 125.00 instead of adding up, so the ticked option's amount
    // takes the place of 104's.
    EXPECT_EQ(subtotal(), "$       125.00");
    click(p, 106);
    EXPECT_FALSE(checked(p, 105));
    EXPECT_TRUE(checked(p, 106));
    // Ticking 106 unticks 105, and 311.00 likewise replaces the 125.00.
    EXPECT_EQ(subtotal(), "$       311.00");
    click(p, 105);
    EXPECT_FALSE(checked(p, 106));
    click(p, 104); // cleared: d is 0, the box keeps its tick
    EXPECT_EQ(subtotal(), "$         0.00");
    EXPECT_TRUE(checked(p, 105));
    click(p, 104);
    // Ticking 104 again brings back the tick kept on 105, along with its 125.00.
    EXPECT_EQ(subtotal(), "$       125.00");
}

TEST_F(DerechosScreenTest, EverythingEntered) {
    type(p, 100, QStringLiteral("500000"));
    for (int id : {101, 102, 103, 104}) click(p, id);
    for (int id = 107; id <= 116; ++id) type(p, id, QStringLiteral("1"));
    EXPECT_EQ(subtotal(), "$    19,067.00");
    // 3,050.72 is 16 % of 19,067.00, and label 103 is their sum.
    EXPECT_EQ(label(&calc->frame(), 102), "$     3,050.72");
    EXPECT_EQ(label(&calc->frame(), 103), "$    22,117.72");
}

} // namespace
} // namespace fees::uitest
