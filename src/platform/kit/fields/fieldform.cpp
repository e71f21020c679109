#include "platform/kit/fields/fieldform.h"

#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/picturefield.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <memory>

namespace kit {

FieldForm::FieldForm(QWidget* dialog) : QObject(dialog), mDialog(dialog) {}

FieldForm::~FieldForm() = default;

FieldForm::Field* FieldForm::find(const QObject* w) {
    for (Field& f : mFields)
        if (f.widget == w) return &f;
    return nullptr;
}

FieldForm::Field& FieldForm::field(QWidget* w) {
    if (Field* f = find(w)) return *f;
    w->installEventFilter(this);
    mFields.push_back(Field{w, {}, {}, {}, 0});
    return mFields.back();
}

void FieldForm::add(QWidget* w) {
    if (w) field(w);
}

void FieldForm::validate(QWidget* w, std::function<bool()> check) {
    if (w) field(w).checks.push_back(std::move(check));
}

void FieldForm::onLeave(QWidget* w, std::function<void()> action) {
    validate(w, [action = std::move(action)] {
        action();
        return true;
    });
}

void FieldForm::setEnablingRules(std::function<void()> rules) {
    mRules = std::move(rules);
    evaluate();
}

void FieldForm::evaluate() {
    if (mRules) mRules();
}

void FieldForm::bind(PictureField* w, format::Number& var) {
    if (!w) return;
    Field& f = field(w);
    f.load = [w, &var] { w->setValue(var); };
    f.store = [w, &var] { var = w->value(); };
    f.load();
}

void FieldForm::bind(DateField* w, format::Date& var) {
    if (!w) return;
    Field& f = field(w);
    f.load = [w, &var] { w->setDate(var); };
    f.store = [w, &var] { var = w->date(); };
    f.load();
}

void FieldForm::bind(QLineEdit* w, std::string& var) {
    if (!w) return;
    Field& f = field(w);
    f.load = [w, &var] { w->setText(QString::fromStdString(var)); };
    f.store = [w, &var] { var = w->text().toStdString(); };
    f.load();
}

void FieldForm::bind(QAbstractButton* box, bool& var) {
    bind(
        box, [&var] { return var; }, [&var](bool v) { var = v; });
}

void FieldForm::bind(QAbstractButton* box, std::function<bool()> get,
                     std::function<void(bool)> set) {
    if (!box) return;
    box->setCheckable(true);
    auto load = [box, get] { box->setChecked(get()); };
    load();
    mBoxLoads.push_back(load);
    connect(box, &QAbstractButton::clicked, this, [this, box, set] {
        set(box->isChecked());
        evaluate();
    });
    add(box);
}

void FieldForm::bindRadio(const std::vector<QAbstractButton*>& buttons, int& var, int first) {
    bindRadio(
        buttons, [&var] { return var; }, [&var](int v) { var = v; }, first);
}

void FieldForm::bindRadio(const std::vector<QAbstractButton*>& buttons, std::function<int()> get,
                          std::function<void(int)> set, int first) {
    auto load = [buttons, get, first] {
        const int v = get();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]) buttons[i]->setChecked(v == first + static_cast<int>(i));
    };
    load();
    mBoxLoads.push_back(load);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QAbstractButton* b = buttons[i];
        if (!b) continue;
        const int value = first + static_cast<int>(i);
        connect(b, &QAbstractButton::toggled, this, [this, set, value](bool on) {
            if (!on) return;
            set(value);
            evaluate();
        });
        add(b);
    }
}

void FieldForm::load() {
    for (Field& f : mFields)
        if (f.widget && f.load) f.load();
    for (auto& l : mBoxLoads) l();
    evaluate();
}

void FieldForm::store() {
    for (Field& f : mFields)
        if (f.widget && f.store) f.store();
}

int FieldForm::leaves(const QWidget* w) const {
    for (const Field& f : mFields)
        if (f.widget == w) return f.leaves;
    return 0;
}

void FieldForm::leave(Field& f) {
    // A message box shown by a validation takes the focus too; that is no new leave.
    if (mLeaving) return;
    mLeaving = true;
    ++f.leaves;
    if (f.store) f.store();
    QPointer<QWidget> w = f.widget;
    bool ok = true;
    // Copy: a validation may add fields to the form.
    const auto checks = f.checks;
    for (const auto& check : checks) {
        if (!check()) {
            ok = false;
            break;
        }
    }
    mLeaving = false;
    evaluate();
    if (!ok && w) {
        // Back into the field once the focus change that left it is over.
        QTimer::singleShot(0, w, [w] {
            if (w) w->setFocus(Qt::OtherFocusReason);
        });
    }
}

bool FieldForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // A popup of the field itself (its calendar, its menu) does not leave it, nor
        // does a switch to another window: the user comes back into the same field.
        // A window that is closing or being destroyed takes the focus from its fields
        // too; its working values may be gone by then, so that is no leave either.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool leaving = reason != Qt::PopupFocusReason &&
                             reason != Qt::ActiveWindowFocusReason && mDialog &&
                             mDialog->window()->isVisible();
        if (leaving) {
            if (Field* f = find(watched)) leave(*f);
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && find(watched)) {
            // Enter moves on as Tab does; the Tab press makes the widget leave as usual.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kit
