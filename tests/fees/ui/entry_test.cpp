// The entry points as the ribbon and the alienation screens run them: the chooser, the
// calculator it opens, the minimum-wage notice and a fresh start at every opening.
#include "fees/ui/commands.h"
#include "fees/ui/feeframe.h"
#include "fees/ui/statechooser.h"
#include "fees_fixture.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace fees::uitest {
namespace {

// Runs `step` on the modal dialog that opens next (a bounded number of tries).
void onNextModal(std::function<void(QWidget*)> step, QWidget* after = nullptr, int tries = 200) {
    // The check is queued before the code under test opens its modal dialog, so it fires inside
    // that dialog's event loop; each miss re-queues itself 10 ms later, about 2 seconds at the
    // default 200 tries.
    QTimer::singleShot(10, [step, after, tries] {
        QWidget* w = QApplication::activeModalWidget();
        // `after` is passed over so that a nested wait for the calculator does not take the
        // chooser, which is still the active modal widget.
        if ((!w || w == after) && tries > 0) return onNextModal(step, after, tries - 1);
        // With the tries used up and no modal widget at all, the test fails here and step is not
        // run.
        ASSERT_TRUE(w) << "no dialog opened";
        step(w);
    });
}

// Adds nothing to the fixture; the tests call the entry functions directly and drive their dialogs
// through onNextModal.
class EntryTest : public FeesScreenTest {};

TEST_F(EntryTest, EscapeOnTheChooserOpensTheDefaultState) {
    std::vector<QString> titles;
    onNextModal([&](QWidget* chooser) {
        auto* list = kit::control<QComboBox>(chooser, 100);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), QStringLiteral("Aguascalientes"));
        EXPECT_EQ(list->itemText(1), QStringLiteral("Edo. Mex."));
        EXPECT_EQ(kit::control<QAbstractButton>(chooser, 51)->toolTip(),
                  QStringLiteral("Acepta Seleccion"));
        // This is armed before the chooser is dismissed and told to pass over the chooser, so it
        // catches the calculator the chooser opens next.
        onNextModal(
            [&](QWidget* frame) {
                titles.push_back(frame->windowTitle());
                frame->close(); // the closing question is answered yes
            },
            chooser);
        // Escape still opens a calculator: the one for the first state in the list,
        // Aguascalientes.
        QTest::keyClick(chooser, Qt::Key_Escape);
    });
    // This blocks while its dialogs run; the queued steps close them, and only then is titles
    // read.
    fees::ui::CALCULAARANCELES(env(), st.programFolder);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], QStringLiteral("Calculo de Aranceles Aguascalientes"));
}

TEST_F(EntryTest, TheStateChosenOpensItsCalculator) {
    QString title;
    onNextModal([&](QWidget* chooser) {
        kit::control<QComboBox>(chooser, 100)->setCurrentIndex(1);
        onNextModal(
            [&](QWidget* frame) {
                title = frame->windowTitle();
                frame->close();
            },
            chooser);
        QTest::mouseClick(kit::control<QAbstractButton>(chooser, 51), Qt::LeftButton);
    });
    // The chosen second item opens the Estado de México calculator, here with the extra folder
    // argument passed.
    fees::ui::CALCULAARANCELES(env(), st.programFolder, "datos");
    EXPECT_EQ(title, QStringLiteral("Calculo de Aranceles Edo. Mex."));
}

TEST_F(EntryTest, TheRegistryChooserOffersEdoMexOnly) {
    QString title;
    onNextModal([&](QWidget* chooser) {
        // Even with only one entry the chooser is still shown, and closing it still opens the
        // registry calculator.
        EXPECT_EQ(kit::control<QComboBox>(chooser, 100)->count(), 1);
        onNextModal(
            [&](QWidget* frame) {
                title = frame->windowTitle();
                frame->close();
            },
            chooser);
        chooser->close();
    });
    fees::ui::CALCULADERECHOS(env(), st.programFolder);
    EXPECT_EQ(title, QStringLiteral("Calculo de derechos de registro Edo. Mex."));
}

TEST_F(EntryTest, AWageOfZeroIsToldWhenANotaryCalculatorOpens) {
    // A zero wage is set before opening; the notary screens price in multiples of this wage.
    st.W_NSALMINZONA = format::Number(0);
    onNextModal([](QWidget* frame) { frame->close(); });
    fees::ui::ARANCELESAGS(env(), st.programFolder);
    ASSERT_FALSE(ui.calls.empty());
    // front() is used because the alert must come before anything the calculator itself asks.
    EXPECT_EQ(ui.calls.front().kind, "alert");
    EXPECT_EQ(ui.calls.front().text, fees::ui::kNoMinimumWage);

    ui.calls.clear();
    onNextModal([](QWidget* frame) { frame->close(); });
    fees::ui::DERECHOSEDOMEX(env(), st.programFolder); // pesos only: nothing to tell
    // This also passes when no calls were recorded at all.
    for (const auto& c : ui.calls) EXPECT_NE(c.kind, "alert");
}

TEST_F(EntryTest, EveryOpeningStartsFromTheInitialValues) {
    std::string totalAtClose, totalAtReopen;
    onNextModal([&](QWidget* frame) {
        auto* folder = kit::control<QTabWidget>(frame, 110);
        auto* field = kit::control<QLineEdit>(folder->widget(0), 100);
        // Typing needs the frame to be active; the modal frame here was not shown through
        // showActive.
        QApplication::setActiveWindow(frame);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("100000"));
        // Tab leaves the field, which triggers the recompute read on the next line.
        QTest::keyClick(field, Qt::Key_Tab);
        totalAtClose = kit::control<QLabel>(frame, 100)->text().toStdString();
        frame->close();
    });
    fees::ui::ARANCELESAGS(env(), st.programFolder);
    onNextModal([&](QWidget* frame) {
        totalAtReopen = kit::control<QLabel>(frame, 100)->text().toStdString();
        auto* folder = kit::control<QTabWidget>(frame, 110);
        EXPECT_EQ(kit::control<QLineEdit>(folder->widget(0), 100)->text(),
                  QStringLiteral("$         0.00"));
        frame->close();
    });
    fees::ui::ARANCELESAGS(env(), st.programFolder);
    EXPECT_EQ(totalAtClose, "$     1,350.50");
    // The second opening shows zeros although the first closed at 1,350.50, so nothing carries
    // over between openings.
    EXPECT_EQ(totalAtReopen, "$         0.00");
}

TEST_F(EntryTest, TheRibbonCommandsAreRegistered) {
    shell::HandlerMap h;
    // The parent getter returns null, so the dialogs open without a parent window.
    shell::CommandContext ctx{[] { return static_cast<QWidget*>(nullptr); }, db, st, ui, {}};
    fees::ui::registerCommands(h, ctx);
    EXPECT_EQ(h.count("CALCULAARANCELES"), 1u);
    EXPECT_EQ(h.count("CALCULADERECHOS"), 1u);
    QString title;
    onNextModal([&](QWidget* chooser) {
        onNextModal(
            [&](QWidget* frame) {
                title = frame->windowTitle();
                frame->close();
            },
            chooser);
        chooser->close();
    });
    // The handler takes string arguments: the program folder and its datos subfolder.
    h["CALCULADERECHOS"]({st.programFolder.string(), (st.programFolder / "datos").string()});
    EXPECT_EQ(title, QStringLiteral("Calculo de derechos de registro Edo. Mex."));
}

} // namespace
} // namespace fees::uitest
