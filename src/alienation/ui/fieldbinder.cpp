/*
 * Binds page controls to state variables over kit::FieldForm. On top of the form it adds enabling
 * rules, blank-padding of texts, loading of combo boxes and propagation of changes. The bound
 * variables are held by reference and must outlive the binder. refresh() sets mLoading, loads the
 * form, runs the mLoads closures and evaluates the rules. Signals raised while values are being
 * shown are therefore not taken as the user's choices. User changes from check boxes, radios,
 * combos and leave actions go through changed(), which calls the screen's after-change function
 * or, when none is set, refresh().
 */
#include "alienation/ui/fieldbinder.h"

#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace alienation::ui {

namespace {

void pad(std::string& v, int length) {
    // Pads only when shorter; a longer value is left as is, not cut.
    if (static_cast<int>(v.size()) < length) v.append(static_cast<std::size_t>(length) - v.size(), ' ');
}

QString trimmedRight(const std::string& v) {
    const std::size_t end = v.find_last_not_of(' ');
    // Trailing blanks are dropped: "ABC  " shows as "ABC", and an all-blank value shows as an
    // empty field.
    return QString::fromStdString(end == std::string::npos ? std::string() : v.substr(0, end + 1));
}

} // namespace

// The binder and its form are both children of the page and die with it.
FieldBinder::FieldBinder(QWidget* page) : QObject(page), mForm(new kit::FieldForm(page)) {
    mForm->setEnablingRules([this] { rules(); });
}

void FieldBinder::rules() {
    for (auto& [w, rule] : mRules)
        if (w) w->setEnabled(rule());
}

void FieldBinder::number(kit::PictureField* field, format::Number& value,
                         const std::string& picture) {
    field->setPicture(picture);
    mForm->bind(field, value);
}

void FieldBinder::date(kit::DateField* field, format::Date& value) {
    mForm->bind(field, value);
    // A new date re-evaluates the page at once, not only when the field is left.
    connect(field, &kit::DateField::dateChanged, this, [this, field, &value](format::Date d) {
        // Ignored while loading or when the date was set without focus, so only the user's edits
        // store and re-run the rules.
        if (mLoading || !field->hasFocus()) return;
        value = d;
        rules();
    });
}

void FieldBinder::text(QLineEdit* field, std::string& value, int length, bool digitsOnly) {
    field->setMaxLength(length);
    if (digitsOnly)
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(length)), field));
    mForm->bind(field, value);
    // The variable keeps its length, blank-filled, as the calculation's texts do.
    mForm->onLeave(field, [&value, length] { pad(value, length); });
    mLoads.push_back([field, &value] {
        const QString t = trimmedRight(value);
        // Set only when different, so the text and cursor are not reset for nothing.
        if (field->text() != t) field->setText(t);
    });
}

void FieldBinder::check(QAbstractButton* box, bool& value, std::function<void()> fn) {
    mForm->bind(
        box, [&value] { return value; },
        [this, &value, fn](bool on) {
            if (mLoading) return;
            value = on;
            if (fn) fn();
            changed();
        });
}

void FieldBinder::radios(const std::vector<QAbstractButton*>& buttons, format::Number& value,
                         std::function<void(int)> fn) {
    mForm->bindRadio(
        buttons, [&value] { return static_cast<int>(value.value()); },
        [this, &value, fn](int n) {
            // Showing the variable checks its button: that is no choice of the user.
            if (mLoading) return;
            // A given function replaces the plain store, so it must set the variable itself if it
            // is needed.
            if (fn)
                fn(n);
            else
                value = format::Number(n);
            changed();
        });
}

void FieldBinder::combo(QComboBox* box, std::string& value, const std::vector<std::string>& items) {
    for (const std::string& i : items) box->addItem(QString::fromStdString(i));
    connect(box, &QComboBox::currentTextChanged, this, [this, &value](const QString& t) {
        if (mLoading) return;
        value = t.toStdString();
        changed();
    });
    mLoads.push_back([box, &value] {
        const int i = box->findText(trimmedRight(value));
        // A value that matches no item leaves the current selection as it was.
        if (i >= 0) box->setCurrentIndex(i);
    });
    mForm->add(box);
}

void FieldBinder::enable(QWidget* w, std::function<bool()> rule) {
    mRules.emplace_back(w, std::move(rule));
}

void FieldBinder::onLeave(QWidget* w, std::function<void()> action) {
    mForm->onLeave(w, [this, action = std::move(action)] {
        action();
        changed();
    });
}

void FieldBinder::refresh() {
    // The flag is raised before any control is filled, since filling controls fires their change
    // signals.
    mLoading = true;
    mForm->load();
    for (auto& l : mLoads) l();
    rules();
    mLoading = false;
}

void FieldBinder::changed() {
    // With an after-change function set, this page is not refreshed here; that function is relied
    // on to show it again.
    if (mAfterChange)
        mAfterChange();
    else
        refresh();
}

} // namespace alienation::ui
