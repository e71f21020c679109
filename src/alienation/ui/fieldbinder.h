#pragma once
// Ties the controls of a calculation page to the variables of its state, over the
// kit's field form: every field shows its variable and stores into it when left; a
// leave action runs every time the field is left, changed or not, and the screen then
// shows every page again and evaluates the enabling rules. Enter moves on as Tab does.
// It holds no values of its own.
#include "platform/format/date.h"
#include "platform/format/number.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace kit {
class DateField;
class FieldForm;
class PictureField;
} // namespace kit

namespace alienation::ui {

class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(QWidget* page);

    // A number field shown through its picture ("$99999,999,999.99", "999").
    void number(kit::PictureField* field, format::Number& value, const std::string& picture);
    void date(kit::DateField* field, format::Date& value);
    // A text of `length` characters kept blank-filled in the variable; digitsOnly for
    // the postal code.
    void text(QLineEdit* field, std::string& value, int length, bool digitsOnly = false);
    void check(QAbstractButton* box, bool& value, std::function<void()> changed = {});
    // Radio buttons for the values 1, 2, 3 ...; `changed` replaces the plain store.
    void radios(const std::vector<QAbstractButton*>& buttons, format::Number& value,
                std::function<void(int)> changed = {});
    void combo(QComboBox* box, std::string& value, const std::vector<std::string>& items);

    // Enabled while the rule holds.
    void enable(QWidget* w, std::function<bool()> rule);
    // Runs every time the focus leaves the field, after its value is stored.
    void onLeave(QWidget* w, std::function<void()> action);

    // Shows every variable again and evaluates the enabling rules.
    void refresh();
    // After every leave action and every change of a box (the screen shows all its
    // pages again from it); refresh() when not set.
    void setAfterChange(std::function<void()> fn) { mAfterChange = std::move(fn); }

    kit::FieldForm* form() const { return mForm; }

private:
    void changed();
    void rules();

    kit::FieldForm* mForm;
    std::vector<std::pair<QPointer<QWidget>, std::function<bool()>>> mRules;
    std::vector<std::function<void()>> mLoads;
    std::function<void()> mAfterChange;
    bool mLoading = false;
};

} // namespace alienation::ui
