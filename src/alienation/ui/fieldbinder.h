#pragma once
// Ties the controls of a calculation screen to the variables of its state: every
// control shows its variable and writes into it as the user types; leaving a control
// runs its action (every time, changed or not) and then the enabling rules and the
// shown values of the whole screen are evaluated again. Enter in a field moves on to
// the next control, as Tab does. It holds no values of its own.
#include "platform/format/date.h"
#include "platform/format/number.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace alienation::ui {

class FieldBinder : public QObject {
    Q_OBJECT
public:
    // Watches the focus of the controls below `scope`.
    explicit FieldBinder(QWidget* scope);

    // A number shown through an edit picture ("$99999,999,999.99", "999", "99.99999"):
    // the field takes only what the picture holds.
    void number(QLineEdit* edit, format::Number& value, std::string picture);
    void date(QDateEdit* edit, format::Date& value);
    // A text of `length` characters kept blank-filled in the variable; digitsOnly for
    // postal codes.
    void text(QLineEdit* edit, std::string& value, int length, bool digitsOnly = false);
    void check(QCheckBox* box, bool& value, std::function<void()> changed = {});
    // Radio buttons for the values 1, 2, 3 ...
    void radios(std::vector<QRadioButton*> buttons, format::Number& value,
                std::function<void(int)> changed = {});
    void combo(QComboBox* box, std::string& value, const std::vector<std::string>& items);

    // Enabled while the rule holds.
    void enable(QWidget* w, std::function<bool()> rule);
    // Runs every time the focus leaves the control.
    void onLeave(QWidget* w, std::function<void()> action);

    // Shows every variable again and evaluates the enabling rules.
    void refresh();
    // Called after every leave action and every change of a box (the screen refreshes
    // all its pages from it); refresh() when not set.
    void setAfterChange(std::function<void()> fn) { mAfterChange = std::move(fn); }

    // Text of a number through its picture as the field shows it.
    static QString shownNumber(format::Number value, const std::string& picture);
    static QDate toQDate(format::Date d);
    static format::Date fromQDate(const QDate& d);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QPointer<QWidget> widget;
        std::function<void()> load;
        std::function<void()> leave; // the field's own finishing (reformatting), then the action
    };
    struct Rule {
        QPointer<QWidget> widget;
        std::function<bool()> rule;
    };
    Binding* find(QWidget* w);
    void focusChanged(QWidget* old, QWidget* now);
    void changed();
    void watch(QWidget* w);

    QWidget* mScope;
    std::vector<Binding> mBindings;
    std::vector<Rule> mRules;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> mActions;
    std::function<void()> mAfterChange;
    bool mLoading = false;
};

} // namespace alienation::ui
