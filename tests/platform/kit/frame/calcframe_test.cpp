// The calculation frame with two small pages: the closing question on every way of
// closing and its bypass, the navigation buttons at the first and last pages, and the
// Calcular, Grabar and page-change hooks.
#include "platform/kit/frame/calcframe.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using kit::CalcFrame;
using kit::PageButton;

namespace {

// Builds a bare page holding one push button per id, each named "c<id>" so button() can find it;
// for {51, 52} the page holds c51 and c52. The layout and the buttons are children of the page and
// go with it.
QWidget* page(std::initializer_list<int> ids) {
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    for (const int id : ids) {
        auto* b = new QPushButton(QStringLiteral("Boton"), p);
        b->setObjectName(QStringLiteral("c%1").arg(id));
        l->addWidget(b);
    }
    return p;
}

// Finds, by object name, the "c<id>" button that page() put on the frame's page at pageIndex, so
// tests can click it or read the caption and tool tip the frame gave it.
QPushButton* button(CalcFrame& f, int pageIndex, int id) {
    return f.page(pageIndex)->findChild<QPushButton*>(QStringLiteral("c%1").arg(id));
}

// Fixture that owns the frame and records everything its hooks report. Tests set bypass,
// saveResult or prompter.answers, act on frame, then read the counters, changes and questions().
struct TwoPages {
    // Stands in for the dialogs. It is declared before frame, so it is built first and destroyed
    // after it, and the pointer the frame holds stays valid for the frame's whole life.
    kit::RecordingPrompter prompter;
    // No parent, a look built from an empty value and two colour strings, and the title the first
    // test expects as the window title.
    CalcFrame frame{nullptr,
                    kit::FrameLook{{},
                                   "{ { 0.50, nRGB( 194, 217, 240 ),16711164 },"
                                   "{.5,16711164,nRGB(191,219,255) } }",
                                   "{ {1,nRGB( 252, 252, 254 ), nRGB( 191,219,255 ) }}"},
                    QStringLiteral("Solo terreno sin deduccion")};
    // Times the Calculate hook ran.
    int calculated = 0;
    // Times the save hook ran.
    int saves = 0;
    // What the save hook returns: false means the save failed, and Grabar then neither asks nor
    // closes.
    bool saveResult = false;
    // Returned by the bypass hook. True lets the frame close without the closing question.
    bool bypass = false;
    // Each page change as a (from, to) pair, in order.
    std::vector<std::pair<int, int>> changes;

    // The frame is shown and made the active window last, after the pages and hooks are in place,
    // so key clicks such as Escape reach it and isVisible() means something in the checks.
    TwoPages() {
        frame.setPrompter(&prompter);
        // First page: 51 Siguiente and a stray 52 Anterior; second: 51 Anterior,
        // 52 Calcular, 53 a Siguiente that has nowhere to go.
        frame.addPage(page({51, 52}), QStringLiteral("Generales"),
                      {{51, PageButton::Next}, {52, PageButton::Previous}});
        // The 53 Siguiente sits on the last page, so the test can check that it goes nowhere.
        frame.addPage(
            page({51, 52, 53}), QStringLiteral("Vendedores"),
            {{51, PageButton::Previous}, {52, PageButton::Calculate}, {53, PageButton::Next}});
        frame.setOnCalculate([this] { ++calculated; });
        frame.setOnSave([this] {
            ++saves;
            return saveResult;
        });
        frame.setOnPageChange([this](int from, int to) { changes.push_back({from, to}); });
        frame.setBypassClosingQuestion([this] { return bypass; });
        frame.show();
        QApplication::setActiveWindow(&frame);
    }
    // Counts only yes/no prompts with exactly this text and title. An info prompt, or a question
    // with other wording, is not counted.
    int questions() const {
        int n = 0;
        for (const auto& c : prompter.calls)
            if (c.kind == "yesNo" && c.text == "¿Desea Salir del Calculo?" && c.title == "Salir")
                ++n;
        return n;
    }
};

} // namespace

TEST(CalcFrame, TheButtonsCarryTheirCaptionsAndToolTips) {
    TwoPages t;
    // With RV_SCREENSHOTS set to a folder, the frame is saved there as a picture.
    const QString dir = qEnvironmentVariable("RV_SCREENSHOTS");
    // A screenshot is written only when the variable names a folder, so ordinary runs leave no
    // file behind. adjustSize gives the frame its layout size before grab.
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        t.frame.adjustSize();
        t.frame.grab().save(dir + QStringLiteral("/marco_calculo.png"));
    }
    EXPECT_EQ(t.frame.windowTitle(), QStringLiteral("Solo terreno sin deduccion"));
    EXPECT_EQ(t.frame.folder()->objectName(), QStringLiteral("c110"));
    EXPECT_EQ(t.frame.folder()->tabText(0), QStringLiteral("Generales"));
    EXPECT_EQ(t.frame.salirButton()->text(), QStringLiteral("Salir"));
    EXPECT_EQ(t.frame.salirButton()->toolTip(), QStringLiteral("Salir"));
    EXPECT_EQ(t.frame.grabarButton()->text(), QStringLiteral("Grabar"));
    EXPECT_EQ(t.frame.grabarButton()->toolTip(), QStringLiteral("Graba el calculo"));
    EXPECT_EQ(button(t.frame, 0, 51)->text(), QStringLiteral("  Siguiente"));
    EXPECT_EQ(button(t.frame, 0, 51)->toolTip(), QStringLiteral("Siguiente paso"));
    EXPECT_EQ(button(t.frame, 1, 51)->text(), QStringLiteral("  Anterior"));
    EXPECT_EQ(button(t.frame, 1, 51)->toolTip(), QStringLiteral("Anterior paso"));
    EXPECT_EQ(button(t.frame, 1, 52)->text(), QStringLiteral("  Calcular"));
    EXPECT_EQ(button(t.frame, 1, 52)->toolTip(), QStringLiteral("Efectua el calculo"));
}

// Anterior on the first page and Siguiente on the last leave the page unchanged and never reach
// the page-change hook. Only the two real moves end up in changes, and none of them asks the
// closing question.
TEST(CalcFrame, SiguienteAndAnteriorStopAtTheFirstAndLastPages) {
    TwoPages t;
    EXPECT_EQ(t.frame.currentPage(), 0);
    QTest::mouseClick(button(t.frame, 0, 52), Qt::LeftButton); // Anterior on the first page
    EXPECT_EQ(t.frame.currentPage(), 0);
    QTest::mouseClick(button(t.frame, 0, 51), Qt::LeftButton);
    EXPECT_EQ(t.frame.currentPage(), 1);
    QTest::mouseClick(button(t.frame, 1, 53), Qt::LeftButton); // Siguiente on the last page
    EXPECT_EQ(t.frame.currentPage(), 1);
    QTest::mouseClick(button(t.frame, 1, 51), Qt::LeftButton);
    EXPECT_EQ(t.frame.currentPage(), 0);
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 0}};
    EXPECT_EQ(t.changes, expected);
    EXPECT_EQ(t.questions(), 0);
}

// With no page after the last one, Calcular runs the hook once and stays on page 1, and the frame
// stays open.
TEST(CalcFrame, CalcularRunsTheHookAndMovesOnEvenFromTheLastPage) {
    TwoPages t;
    t.frame.setCurrentPage(1);
    QTest::mouseClick(button(t.frame, 1, 52), Qt::LeftButton);
    EXPECT_EQ(t.calculated, 1);
    EXPECT_EQ(t.frame.currentPage(), 1);
    EXPECT_TRUE(t.frame.isVisible());
}

// Each way of closing gets a fresh TwoPages, so the question count starts at zero. The first
// attempt is answered No and must leave page 1 showing. The second is answered Yes and must hide
// the frame with the Rejected result.
TEST(CalcFrame, EveryWayOfClosingAsksAndNoKeepsTheFrameOpen) {
    struct Way {
        const char* name;
        std::function<void(CalcFrame&)> close;
    };
    const Way ways[] = {
        {"Salir", [](CalcFrame& f) { QTest::mouseClick(f.salirButton(), Qt::LeftButton); }},
        {"Escape", [](CalcFrame& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close box", [](CalcFrame& f) { f.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        TwoPages t;
        t.frame.setCurrentPage(1);
        // The queued answers are what the closing question receives, one per question.
        t.prompter.answers = {false};
        way.close(t.frame);
        EXPECT_EQ(t.questions(), 1);
        EXPECT_TRUE(t.frame.isVisible());
        EXPECT_EQ(t.frame.currentPage(), 1);

        t.prompter.answers = {true};
        way.close(t.frame);
        EXPECT_EQ(t.questions(), 2);
        EXPECT_FALSE(t.frame.isVisible());
        EXPECT_EQ(t.frame.result(), QDialog::Rejected);
    }
}

// With the bypass hook returning true, Escape closes at once and no question is recorded.
TEST(CalcFrame, TheBypassClosesWithoutAsking) {
    TwoPages t;
    t.bypass = true;
    QTest::keyClick(&t.frame, Qt::Key_Escape);
    EXPECT_EQ(t.questions(), 0);
    EXPECT_FALSE(t.frame.isVisible());
}

// Three presses: a failed save keeps the frame open without asking; a successful save asks, and No
// keeps it open; Yes closes it. Only this way ends with Accepted, where the other ways give
// Rejected.
TEST(CalcFrame, GrabarClosesOnlyAfterASaveAndTheQuestion) {
    TwoPages t;
    QTest::mouseClick(t.frame.grabarButton(), Qt::LeftButton);
    EXPECT_EQ(t.saves, 1);
    EXPECT_EQ(t.questions(), 0);
    EXPECT_TRUE(t.frame.isVisible());

    t.saveResult = true;
    t.prompter.answers = {false};
    QTest::mouseClick(t.frame.grabarButton(), Qt::LeftButton);
    EXPECT_EQ(t.saves, 2);
    EXPECT_EQ(t.questions(), 1);
    EXPECT_TRUE(t.frame.isVisible());

    t.prompter.answers = {true};
    QTest::mouseClick(t.frame.grabarButton(), Qt::LeftButton);
    EXPECT_FALSE(t.frame.isVisible());
    EXPECT_EQ(t.frame.result(), QDialog::Accepted);
}
