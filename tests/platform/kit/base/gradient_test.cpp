/*
 * Tests the kit's gradient description reader and the widget background painted from it. A
 * description is a braced list of segments, each a fraction of the height plus a top and bottom
 * colour given as nRGB(r,g,b) or a plain integer; parseGradient yields the segment list, or a
 * value that tests false when the text cannot be read. GradientBackground::apply takes the same
 * text and paints the segments one below the other over the widget's current height, again after a
 * resize.
 */
#include "platform/kit/base/gradient.h"

#include <QApplication>
#include <QLinearGradient>

#include <gtest/gtest.h>

namespace {

// Reuses any existing QApplication, else makes one with static argc and argv, which Qt keeps
// referring to.
QApplication& app() {
    // One application object for the whole binary, whichever test makes it first.
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "kit_base_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears its own globals down first at exit.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

TEST(Gradient, TheDialogAndFolderDescriptions) {
    auto dlg = kit::parseGradient(
        "{ { 0.50, nRGB( 194, 217, 240 ),16711164 },{.5,16711164,nRGB(191,219,255) } }");
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->size(), 2u);
    EXPECT_DOUBLE_EQ((*dlg)[0].fraction, 0.5);
    EXPECT_EQ((*dlg)[0].top, QColor(194, 217, 240));
    EXPECT_EQ((*dlg)[0].bottom, QColor(252, 253, 254)) << "16711164 is RGB(252, 253, 254)";
    EXPECT_DOUBLE_EQ((*dlg)[1].fraction, 0.5);
    EXPECT_EQ((*dlg)[1].top, QColor(252, 253, 254));
    EXPECT_EQ((*dlg)[1].bottom, QColor(191, 219, 255));

    auto fol = kit::parseGradient("{ {1,nRGB( 252, 252, 254 ), nRGB( 191,219,255 ) }}");
    ASSERT_TRUE(fol);
    ASSERT_EQ(fol->size(), 1u);
    EXPECT_EQ((*fol)[0].top, QColor(252, 252, 254));
    EXPECT_EQ((*fol)[0].bottom, QColor(191, 219, 255));
}

TEST(Gradient, UnreadableDescriptions) {
    // Rejected in turn: empty text, an empty list, a two-item segment, nRGB with two components,
    // an unclosed list, trailing text and a non-numeric fraction.
    for (const char* bad : {"", "{}", "{ {1, 2} }", "{ {1,nRGB(1,2),3} }", "{ {1,2,3} ",
                            "{ {1,2,3} } x", "{ {a,2,3} }"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(kit::parseGradient(bad));
    }
}

TEST(Gradient, PaintsTheSegmentsOneBelowTheOther) {
    app();
    // The ribbon group's: a plain top tenth, then a step to the darker colour.
    auto segs = kit::parseGradient("{ {0.1, nRGB(218,229,243), nRGB(218,229,243)}, {0.9, "
                                   "nRGB(199,216,237), nRGB(218,229,243)} }");
    ASSERT_TRUE(segs);
    QWidget w;
    // At 200 pixels high the 0.1 segment covers rows 0 to 19, so row 5 is the plain colour, row 21
    // lies just inside the second segment near its darker top, and row 199 reaches its lighter
    // bottom.
    w.resize(50, 200);
    kit::GradientBackground::apply(&w, "{ {0.1, nRGB(218,229,243), nRGB(218,229,243)}, "
                                       "{0.9, nRGB(199,216,237), nRGB(218,229,243)} }");
    w.show();
    const QImage img = w.grab().toImage();
    // A tolerance of 2 per channel absorbs rounding in the painted gradient.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(img.pixelColor(10, 5), QColor(218, 229, 243)));
    EXPECT_TRUE(near(img.pixelColor(10, 21), QColor(199, 216, 237)))
        << img.pixelColor(10, 21).name().toStdString();
    EXPECT_TRUE(near(img.pixelColor(10, 199), QColor(218, 229, 243)));

    // Resizing repaints over the new height.
    w.resize(50, 400);
    const QImage tall = w.grab().toImage();
    // At 400 pixels the first segment ends at row 40, so row 42 is again just past the step.
    EXPECT_TRUE(near(tall.pixelColor(10, 42), QColor(199, 216, 237)));

    // The dialog's: lightest at the middle.
    QWidget d;
    d.resize(40, 100);
    kit::GradientBackground::apply(
        &d, "{ { 0.50, nRGB( 194, 217, 240 ),16711164 },{.5,16711164,nRGB(191,219,255) } }");
    d.show();
    const QImage di = d.grab().toImage();
    // Two halves of a 100-pixel widget: row 0 is the first top, row 50 where both halves meet at
    // the shared middle colour, row 99 the second bottom.
    EXPECT_TRUE(near(di.pixelColor(5, 0), QColor(194, 217, 240)));
    EXPECT_TRUE(near(di.pixelColor(5, 50), QColor(252, 253, 254)));
    EXPECT_TRUE(near(di.pixelColor(5, 99), QColor(191, 219, 255)));
}

} // namespace
