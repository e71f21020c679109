// The Estado de México notary-fee screen: its enabling rules and live totals.
#include "fees/ui/edomexcalculator.h"
#include "fees_fixture.h"

namespace fees::uitest {
namespace {

class EdoMexScreenTest : public FeesScreenTest {
protected:
    std::unique_ptr<fees::ui::EdoMexCalculator> calc;
    QWidget* p = nullptr;

    void SetUp() override {
        FeesScreenTest::SetUp();
        calc = std::make_unique<fees::ui::EdoMexCalculator>(env(), st.programFolder);
        p = calc->page();
        showActive(&calc->frame());
    }
    std::string subtotal() { return label(&calc->frame(), 100); }
};

TEST_F(EdoMexScreenTest, OptionsOpenOnlyWithTheirArticle) {
    EXPECT_EQ(calc->frame().windowTitle(), QStringLiteral("Calculo de Aranceles Edo. Mex."));
    EXPECT_FALSE(enabled(p, 109));
    EXPECT_FALSE(enabled(p, 110));
    EXPECT_FALSE(enabled(p, 112));
    // 131 starts open and 130 closed; the clicks below show 112 closing 131 and 129 opening 130.
    EXPECT_TRUE(enabled(p, 131));
    EXPECT_FALSE(enabled(p, 130));
    EXPECT_TRUE(enabled(p, 121) && enabled(p, 122) && enabled(p, 123));
    EXPECT_TRUE(checked(p, 121)); // "Documento" to begin with

    click(p, 108);
    EXPECT_TRUE(enabled(p, 109) && enabled(p, 110));
    click(p, 109);
    click(p, 110);
    // 1,134.00 = 20 × 56.70, the fixture's minimum wage.
    EXPECT_EQ(subtotal(), "$     1,134.00"); // 10 VSM twice
    click(p, 108); // cleared: the options stay ticked but count for nothing
    EXPECT_FALSE(enabled(p, 109));
    EXPECT_TRUE(checked(p, 109));
    // 109 keeps its tick while disabled, yet the subtotal drops to zero.
    EXPECT_EQ(subtotal(), "$         0.00");

    click(p, 111);
    click(p, 112);
    EXPECT_FALSE(enabled(p, 131));
    // 1,644.30 = 29 × 56.70.
    EXPECT_EQ(subtotal(), "$     1,644.30"); // 29 VSM

    click(p, 120);
    // Ticking 120 disables all three kind-of-document radios, 121 to 123.
    EXPECT_FALSE(enabled(p, 121) || enabled(p, 122) || enabled(p, 123));
    click(p, 129);
    EXPECT_TRUE(enabled(p, 130));
}

TEST_F(EdoMexScreenTest, TheKindOfDocumentRecomputes) {
    type(p, 123, QStringLiteral("5"));
    // Each part is rounded to cents before summing: 3 × 56.70 = 170.10 and 0.15 × 56.70 = 8.505 →
    // 8.51, twice 17.02, giving 187.12 rather than 3.3 × 56.70 = 187.11.
    EXPECT_EQ(subtotal(), "$       187.12"); // 3 VSM + 2 × 0.15 VSM
    click(p, 122);
    // Choosing the second radio stores 2 as the document kind.
    EXPECT_EQ(calc->values().WNTDOCTOART16.value(), 2.0);
    // 2,835.00 is 50 × 56.70.
    EXPECT_EQ(subtotal(), "$     2,835.00");
    click(p, 120); // without value
    // 170.10 is 3 × 56.70 alone: the per-page part no longer counts.
    EXPECT_EQ(subtotal(), "$       170.10");
}

TEST_F(EdoMexScreenTest, AmountsAndCountsByTyping) {
    type(p, 100, QStringLiteral("1100000"));
    type(p, 114, QStringLiteral("200000"));
    type(p, 119, QStringLiteral("3"));
    // 14,571.90 + 6,010.20 + 725.76
    EXPECT_EQ(subtotal(), "$    21,307.86");
    // 3,409.26 is 16 % of 21,307.86 (3,409.2576), rounded to cents.
    EXPECT_EQ(label(&calc->frame(), 102), "$     3,409.26");
}

} // namespace
} // namespace fees::uitest
