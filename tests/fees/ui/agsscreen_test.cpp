// The Aguascalientes screen driven as a user would: typing, Tab, clicks on the boxes,
// the page buttons, the closing question and the printout.
#include "fees/ui/agscalculator.h"
#include "fees_fixture.h"

#include <QTabWidget>

namespace fees::uitest {
namespace {

// Each test gets a fresh calculator shown as the active window, with the client prompt fixed so
// printing never waits for input.
class AgsScreenTest : public FeesScreenTest {
protected:
    std::unique_ptr<fees::ui::AgsCalculator> calc;
    QWidget* p1 = nullptr;
    QWidget* p2 = nullptr;

    void SetUp() override {
        FeesScreenTest::SetUp();
        calc = std::make_unique<fees::ui::AgsCalculator>(env(), st.programFolder);
        // The name carries blanks on both sides, but the printout title checked below shows it
        // trimmed to "Juan López".
        calc->setClientPrompt([] { return std::string("  Juan López  "); });
        p1 = calc->page(0);
        p2 = calc->page(1);
        showActive(&calc->frame());
    }
    // Label 100 of the frame holds the subtotal; label 102 reads 16 % of it and 103 the sum of the
    // two.
    std::string subtotal() { return label(&calc->frame(), 100); }
};

TEST_F(AgsScreenTest, OpensWithEveryValueAtZero) {
    EXPECT_EQ(calc->frame().windowTitle(), QStringLiteral("Calculo de Aranceles Aguascalientes"));
    EXPECT_EQ(calc->frame().folder()->tabText(0), QStringLiteral("Aranceles 1"));
    EXPECT_EQ(calc->frame().folder()->tabText(1), QStringLiteral("Aranceles 2"));
    // Amounts are right-aligned in a fixed width after the dollar sign, so the blanks are part of
    // the expected text.
    EXPECT_EQ(subtotal(), "$         0.00");
    EXPECT_EQ(label(&calc->frame(), 103), "$         0.00");
    EXPECT_EQ(kit::control<QLineEdit>(p1, 100)->text().trimmed(), QStringLiteral("$         0.00"));
}

TEST_F(AgsScreenTest, LeavingAFieldRecomputesEverything) {
    type(p1, 100, QStringLiteral("100000"));
    // 216.08 is 16 % of 1,350.50, and 1,566.58 is the sum of the two.
    EXPECT_EQ(subtotal(), "$     1,350.50");
    EXPECT_EQ(label(&calc->frame(), 102), "$       216.08");
    EXPECT_EQ(label(&calc->frame(), 103), "$     1,566.58");
    // A second, greater act becomes the principal one; the first drops to half.
    type(p1, 104, QStringLiteral("200000"));
    // 675.25 is half of the 1,350.50 the first act had alone; 675.25 + 1,850.50 gives the 2,525.75
    // subtotal.
    EXPECT_EQ(calc->values().row(fees::AgsRow::R71).WNNETOART.value(), 675.25);
    EXPECT_EQ(calc->values().row(fees::AgsRow::R72).WNNETOART.value(), 1850.50);
    EXPECT_EQ(subtotal(), "$     2,525.75");
}

TEST_F(AgsScreenTest, TheNightBoxFollowsTheHoursBox) {
    type(p1, 112, QStringLiteral("1")); // row 11: 850.50
    // The night box stays closed until the out-of-hours box is ticked.
    EXPECT_FALSE(enabled(p1, 115));
    click(p1, 114); // out of hours: + 425.25
    EXPECT_EQ(subtotal(), "$     1,275.75");
    ASSERT_TRUE(enabled(p1, 115));
    click(p1, 115); // at night: + 850.50
    // 1,701.00 is 850.50 + 850.50: with the night box ticked, the surcharge is 850.50 in place of
    // the 425.25 rather than on top of it.
    EXPECT_EQ(subtotal(), "$     1,701.00");
    click(p1, 113); // outside the office: + 283.50
    EXPECT_EQ(subtotal(), "$     1,984.50");
    click(p1, 114); // hours cleared: the night box is cleared and closed
    EXPECT_FALSE(checked(p1, 115));
    EXPECT_FALSE(enabled(p1, 115));
    EXPECT_FALSE(calc->values().row(fees::AgsRow::R11).WLDE20A8);
    // 1,134.00 is the 850.50 base plus the 283.50 for outside the office; both time surcharges are
    // gone.
    EXPECT_EQ(subtotal(), "$     1,134.00");
}

TEST_F(AgsScreenTest, PageButtonsMoveBetweenThePages) {
    auto* next = kit::control<QAbstractButton>(p1, 51);
    auto* back = kit::control<QAbstractButton>(p2, 51);
    ASSERT_TRUE(next && back);
    // Both pages use control id 51 for their page button, so each is looked up through its own
    // page; the leading blanks are part of the caption.
    EXPECT_EQ(next->text(), QStringLiteral("  Siguiente"));
    EXPECT_EQ(next->toolTip(), QStringLiteral("SIguiente paso"));
    EXPECT_EQ(back->text(), QStringLiteral("  Anterior"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(calc->frame().folder()->currentIndex(), 1);
    type(p2, 104, QStringLiteral("5")); // row 17: 5 leaves
    type(p2, 105, QStringLiteral("1")); // 13 VSM
    type(p2, 136, QStringLiteral("2")); // row 26: 2 days, 567.00
    type(p2, 137, QStringLiteral("1000"));
    // 2,304.10 = 737.10 (13 × 56.70, the fixture's wage) + 567.00 + 1,000.00.
    EXPECT_EQ(subtotal(), "$     2,304.10");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(calc->frame().folder()->currentIndex(), 0);
}

TEST_F(AgsScreenTest, AFreeConceptMayBeNegative) {
    type(p1, 136, QStringLiteral("Descuento"));
    type(p1, 137, QStringLiteral("-50"));
    EXPECT_EQ(calc->values().WNOTROCONC1.value(), -50.0);
    // There is no floor at zero: the negative amount goes straight into the subtotal.
    EXPECT_EQ(subtotal(), "$       -50.00");
}

TEST_F(AgsScreenTest, ClosingAsksFirstAndNoKeepsEverything) {
    type(p1, 100, QStringLiteral("100000"));
    // The recording prompter answers the next yes/no questions with these values in order; false
    // keeps the dialog open.
    ui.answers = {false};
    QTest::mouseClick(calc->frame().salirButton(), Qt::LeftButton);
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_EQ(ui.calls.back().kind, "yesNo");
    EXPECT_EQ(ui.calls.back().text, "¿Desea Salir del Calculo?");
    EXPECT_EQ(ui.calls.back().title, "Salir");
    EXPECT_TRUE(calc->frame().isVisible());
    // The refused close must leave the entered amount and its totals untouched.
    EXPECT_EQ(subtotal(), "$     1,350.50");
    EXPECT_EQ(calc->values().row(fees::AgsRow::R71).WNART.value(), 100000.0);
    ui.answers = {false};
    // Escape goes through the same question as the Salir button.
    QTest::keyClick(&calc->frame(), Qt::Key_Escape);
    EXPECT_TRUE(calc->frame().isVisible());
    ui.answers = {true};
    calc->frame().close();
    EXPECT_FALSE(calc->frame().isVisible());
}

TEST_F(AgsScreenTest, PrintAsksTheClientAndShowsThePrintout) {
    type(p1, 100, QStringLiteral("100000"));
    QTest::mouseClick(calc->frame().imprimirButton(), Qt::LeftButton);
    ASSERT_FALSE(ui.calls.empty());
    const kit::RecordingPrompter::Call& r = ui.calls.back();
    EXPECT_EQ(r.kind, "report");
    // The trimmed client name is appended to the base title.
    EXPECT_EQ(r.title, "Importe de Arenceles Juan López");
    EXPECT_EQ(r.text, "Lic. JUAN PEREZ  Notario Publico No.    7");
    // The report lines are exactly what the printing function builds from the current values, so
    // the screen adds nothing of its own.
    EXPECT_EQ(r.lines, fees::IMPRIMEARANCELESAGUASCALIENTS(calc->values()));
    EXPECT_TRUE(calc->frame().isVisible()); // printing leaves the dialog open
    // After Cancel the client is blank: the base title alone.
    calc->setClientPrompt([] { return std::string(); });
    QTest::mouseClick(calc->frame().imprimirButton(), Qt::LeftButton);
    EXPECT_EQ(ui.calls.back().title, "Importe de Arenceles");
}

} // namespace
} // namespace fees::uitest
