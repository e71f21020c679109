// The form's validations run on every leave of a field, changed or not, and the
// enabling rules follow them; bound variables, radio groups and boxes.
#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using kit::DateField;
using kit::FieldForm;
using kit::PictureField;

namespace {

// Two amounts, a date, a check box, a radio pair and an Aceptar button.
struct Form {
    QWidget window;
    PictureField* price = new PictureField(QStringLiteral("$999,999,999.99"), &window);
    PictureField* cost = new PictureField(QStringLiteral("$999,999,999.99"), &window);
    DateField* sale = new DateField(&window);
    QCheckBox* equal = new QCheckBox(QStringLiteral("Partes iguales"), &window);
    QRadioButton* one = new QRadioButton(QStringLiteral("Uno"), &window);
    QRadioButton* two = new QRadioButton(QStringLiteral("Dos"), &window);
    QPushButton* ok = new QPushButton(QStringLiteral("Aceptar"), &window);
    FieldForm form{&window};

    format::Number Price = format::Number(0.0, 10, 2);
    format::Number Cost = format::Number(0.0, 10, 2);
    format::Date Sale;
    bool Equal = true;
    int Kind = 2;
    int priceChecks = 0;
    int rulesRun = 0;

    Form() {
        auto* l = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{price, cost, sale, equal, one, two, ok})
            l->addWidget(w);
        form.bind(price, Price);
        form.bind(cost, Cost);
        form.bind(sale, Sale);
        form.bind(equal, Equal);
        form.bindRadio({one, two}, Kind);
        form.validate(price, [this] {
            ++priceChecks;
            return true;
        });
        form.setEnablingRules([this] {
            ++rulesRun;
            ok->setEnabled(Price.value() > 0 && !Sale.empty() && Kind == 1);
        });
        window.show();
        QApplication::setActiveWindow(&window);
        price->setFocus();
    }
};

} // namespace

TEST(FieldForm, LeavingAnUnchangedFieldRunsItsValidationAndTheEnablingRules) {
    Form f;
    ASSERT_TRUE(f.price->hasFocus());
    const int rulesBefore = f.rulesRun;
    QTest::keyClick(f.price, Qt::Key_Tab);
    EXPECT_TRUE(f.cost->hasFocus());
    EXPECT_EQ(f.priceChecks, 1);
    EXPECT_EQ(f.form.leaves(f.price), 1);
    EXPECT_GT(f.rulesRun, rulesBefore);

    // Back and out again, still unchanged: it runs again.
    f.price->setFocus();
    QTest::keyClick(f.price, Qt::Key_Tab);
    EXPECT_EQ(f.priceChecks, 2);
}

TEST(FieldForm, TheEnablingRulesFollowWhatIsTypedAndClicked) {
    Form f;
    EXPECT_FALSE(f.ok->isEnabled());
    QTest::keyClicks(f.price, QStringLiteral("1500"));
    // Typing alone changes no variable: leaving the field does.
    EXPECT_DOUBLE_EQ(f.Price.value(), 0.0);
    QTest::keyClick(f.price, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(f.Price.value(), 1500.0);
    EXPECT_EQ(f.Price.decs(), 2);
    EXPECT_FALSE(f.ok->isEnabled());

    // Enter moves on as Tab does.
    ASSERT_TRUE(f.cost->hasFocus());
    QTest::keyClick(f.cost, Qt::Key_Return);
    EXPECT_TRUE(f.sale->hasFocus());
    QTest::keyClicks(f.sale, QStringLiteral("15032012"));
    QTest::keyClick(f.sale, Qt::Key_Return);
    EXPECT_EQ(f.Sale, format::Date::fromYMD(2012, 3, 15));
    EXPECT_FALSE(f.ok->isEnabled());

    EXPECT_TRUE(f.two->isChecked());
    QTest::mouseClick(f.one, Qt::LeftButton, {}, QPoint(6, f.one->height() / 2));
    EXPECT_EQ(f.Kind, 1);
    EXPECT_TRUE(f.ok->isEnabled());

    EXPECT_TRUE(f.equal->isChecked());
    QTest::mouseClick(f.equal, Qt::LeftButton, {}, QPoint(6, f.equal->height() / 2));
    EXPECT_FALSE(f.Equal);
}

TEST(FieldForm, ARefusingValidationKeepsTheUserInTheField) {
    Form f;
    f.form.validate(f.cost, [&f] { return f.Cost.value() <= f.Price.value(); });
    QTest::keyClicks(f.price, QStringLiteral("100"));
    QTest::keyClick(f.price, Qt::Key_Tab);
    QTest::keyClicks(f.cost, QStringLiteral("200"));
    QTest::keyClick(f.cost, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(f.cost->hasFocus());
    QTest::keyClick(f.cost, Qt::Key_Backspace);
    QTest::keyClick(f.cost, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(f.sale->hasFocus());
    EXPECT_DOUBLE_EQ(f.Cost.value(), 20.0);
}

TEST(FieldForm, LoadShowsTheVariablesAgain) {
    Form f;
    f.Price = format::Number(42.5, 10, 2);
    f.Sale = format::Date::fromYMD(2020, 5, 5);
    f.Kind = 1;
    f.Equal = false;
    f.form.load();
    EXPECT_EQ(f.price->text(), QStringLiteral("$         42.50"));
    EXPECT_EQ(f.sale->text(), QStringLiteral("05/05/2020"));
    EXPECT_TRUE(f.one->isChecked());
    EXPECT_FALSE(f.equal->isChecked());
    EXPECT_TRUE(f.ok->isEnabled());
}

namespace {

// A dialog that owns its working values, as the calculation dialogs do: they are
// destroyed before the widgets, and the focused field loses the focus after them.
struct OwningDialog : QDialog {
    std::string Name;
    int* checks;
    PictureField* amount = new PictureField(QStringLiteral("$999,999.99"), this);
    QLineEdit* name = new QLineEdit(this);
    FieldForm* form = new FieldForm(this);
    format::Number Amount = format::Number(0.0, 6, 2);

    explicit OwningDialog(int* counter) : checks(counter) {
        auto* l = new QVBoxLayout(this);
        l->addWidget(amount);
        l->addWidget(name);
        form->bind(amount, Amount);
        form->bind(name, Name);
        form->validate(amount, [this] { return ++*checks, true; });
        form->validate(name, [this] { return ++*checks, true; });
        show();
        QApplication::setActiveWindow(this);
    }
};

} // namespace

TEST(FieldForm, ClosingDestroyingOrSwitchingWindowsIsNoLeave) {
    int checks = 0;
    {
        auto* d = new OwningDialog(&checks);
        d->name->setFocus(); // the amount was left: that one counts
        ASSERT_EQ(checks, 1);
        checks = 0;
        QTest::keyClicks(d->name, QStringLiteral("Lopez"));
        ASSERT_TRUE(d->name->hasFocus());

        // Another window comes to the front and goes again: the user is still in the field.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QApplication::processEvents();
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_EQ(checks, 0);
        EXPECT_EQ(d->Name, "");

        d->reject(); // Escape or the close box
        QApplication::processEvents();
        EXPECT_EQ(checks, 0);
        d->show();
        QApplication::setActiveWindow(d);
        d->amount->setFocus();
        checks = 0;
        QTest::keyClicks(d->amount, QStringLiteral("12"));
        delete d; // under the sanitizers a store into the destroyed values would show here
        QApplication::processEvents();
    }
    EXPECT_EQ(checks, 0);
}
