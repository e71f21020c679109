#pragma once
// The rules of a dialog's fields in one place: variables bound to fields, radio groups
// and check boxes; validations that run every time a field loses the focus, changed
// or not (QLineEdit::editingFinished skips unchanged fields); and the dialog's
// enabling rules, evaluated again after every validation and every click of a bound
// box. Enter in a field of the form moves on to the next control, as Tab does.
// It shows no messages itself: a validation that refuses says why through its own
// prompter and answers false, and the user stays in the field.
// Closing or destroying the window, or switching to another one, is no leave: the
// form may live in a dialog whose working values are destroyed before its widgets.

#include <QObject>
#include <QPointer>

// After the Qt headers, as moc reads them in this order.
#include "platform/format/date.h"
#include "platform/format/number.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace kit {

class DateField;
class PictureField;

class FieldForm : public QObject {
    Q_OBJECT
public:
    explicit FieldForm(QWidget* dialog);
    ~FieldForm() override;

    // Runs check whenever the field is left; false keeps the user in the field.
    void validate(QWidget* field, std::function<bool()> check);
    // Runs action whenever the field is left (a validation that never refuses).
    void onLeave(QWidget* field, std::function<void()> action);
    // The dialog's enabling rules; they run once now and after every leave and click.
    void setEnablingRules(std::function<void()> rules);
    // Runs the enabling rules now.
    void evaluate();

    // A field whose only rule is Enter moving on.
    void add(QWidget* field);

    // Bound variables: shown now, stored back each time the field is left (before
    // its validations) or the box is clicked.
    void bind(PictureField* field, format::Number& var);
    void bind(DateField* field, format::Date& var);
    void bind(QLineEdit* field, std::string& var);
    void bind(QAbstractButton* box, bool& var);
    void bind(QAbstractButton* box, std::function<bool()> get, std::function<void(bool)> set);
    // A radio group: buttons[i] checked means var == first + i.
    void bindRadio(const std::vector<QAbstractButton*>& buttons, int& var, int first = 1);
    void bindRadio(const std::vector<QAbstractButton*>& buttons, std::function<int()> get,
                   std::function<void(int)> set, int first = 1);

    // Shows every bound variable again (after a calculation changed them).
    void load();
    // Stores every bound field into its variable (before a save, say).
    void store();

    // How many times the validations of a field ran (for tests and diagnostics).
    int leaves(const QWidget* field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        QPointer<QWidget> widget;
        std::function<void()> load;
        std::function<void()> store;
        std::vector<std::function<bool()>> checks;
        int leaves = 0;
    };
    Field& field(QWidget* w);
    Field* find(const QObject* w);
    void leave(Field& f);

    QWidget* mDialog;
    std::deque<Field> mFields; // in the order added; references stay valid
    std::vector<std::function<void()>> mBoxLoads;
    std::function<void()> mRules;
    bool mLeaving = false;
};

} // namespace kit
