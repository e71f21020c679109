#include "alienation/ui/fieldbinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace alienation::ui {

namespace {

struct Shape {
    int ints = 0;
    int decs = 0;
};

Shape shapeOf(const std::string& picture) {
    Shape s;
    bool point = false;
    for (char c : picture) {
        if (c == '.') point = true;
        if (c == '9') ++(point ? s.decs : s.ints);
    }
    return s;
}

// A number typed in free form: the picture's separators and the currency sign may be
// typed or not; the digits before the point are as many as the picture holds.
QRegularExpression numberPattern(const Shape& s) {
    QString re = QStringLiteral("[$ ]*(\\d[, ]*){0,%1}").arg(s.ints);
    if (s.decs > 0) re += QStringLiteral("([.]\\d{0,%1})?").arg(s.decs);
    return QRegularExpression(re);
}

format::Number readNumber(const QString& text, const Shape& s) {
    std::string kept;
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.')) kept.push_back(static_cast<char>(c.unicode()));
    const double v = format::VAL(kept).value();
    return format::Number(v, format::resultInts(v), s.decs);
}

std::string padded(const QString& text, int length) {
    std::string v = text.toStdString();
    if (static_cast<int>(v.size()) < length) v.append(static_cast<std::size_t>(length) - v.size(), ' ');
    return v;
}

QString trimmedRight(const std::string& v) {
    std::size_t end = v.find_last_not_of(' ');
    return QString::fromStdString(end == std::string::npos ? std::string() : v.substr(0, end + 1));
}

// The empty date is the picker's lowest date, shown blank.
const QDate kEmptyDate(1752, 9, 14);

} // namespace

FieldBinder::FieldBinder(QWidget* scope) : QObject(scope), mScope(scope) {
    connect(qApp, &QApplication::focusChanged, this, &FieldBinder::focusChanged);
}

QString FieldBinder::shownNumber(format::Number value, const std::string& picture) {
    QString t = QString::fromStdString(format::TRANSFORM(value.value(), picture));
    t.remove(QLatin1Char(' '));
    return t;
}

QDate FieldBinder::toQDate(format::Date d) {
    if (d.empty()) return kEmptyDate;
    return QDate(d.year(), d.month(), d.day());
}

format::Date FieldBinder::fromQDate(const QDate& d) {
    if (!d.isValid() || d <= kEmptyDate) return format::Date();
    return format::Date::fromYMD(d.year(), d.month(), d.day());
}

void FieldBinder::watch(QWidget* w) {
    w->installEventFilter(this);
}

void FieldBinder::number(QLineEdit* edit, format::Number& value, std::string picture) {
    const Shape shape = shapeOf(picture);
    edit->setValidator(new QRegularExpressionValidator(numberPattern(shape), edit));
    format::Number* v = &value;
    connect(edit, &QLineEdit::textEdited, this,
            [v, shape](const QString& text) { *v = readNumber(text, shape); });
    mBindings.push_back({edit, [edit, v, picture] {
                             const QString t = shownNumber(*v, picture);
                             if (edit->text() != t) edit->setText(t);
                         },
                         {}});
    watch(edit);
}

void FieldBinder::date(QDateEdit* edit, format::Date& value) {
    edit->setMinimumDate(kEmptyDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    format::Date* v = &value;
    connect(edit, &QDateEdit::dateChanged, this, [this, v](const QDate& d) {
        if (mLoading) return;
        *v = fromQDate(d);
        changed();
    });
    mBindings.push_back({edit, [edit, v] {
                             const QDate d = toQDate(*v);
                             if (edit->date() != d) edit->setDate(d);
                         },
                         {}});
    watch(edit);
}

void FieldBinder::text(QLineEdit* edit, std::string& value, int length, bool digitsOnly) {
    edit->setMaxLength(length);
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(length)), edit));
    std::string* v = &value;
    connect(edit, &QLineEdit::textEdited, this,
            [v, length](const QString& text) { *v = padded(text, length); });
    mBindings.push_back({edit, [edit, v] {
                             const QString t = trimmedRight(*v);
                             if (edit->text() != t) edit->setText(t);
                         },
                         {}});
    watch(edit);
}

void FieldBinder::check(QCheckBox* box, bool& value, std::function<void()> fn) {
    bool* v = &value;
    connect(box, &QCheckBox::toggled, this, [this, v, fn](bool on) {
        if (mLoading) return;
        *v = on;
        if (fn) fn();
        changed();
    });
    mBindings.push_back({box, [box, v] { box->setChecked(*v); }, {}});
}

void FieldBinder::radios(std::vector<QRadioButton*> buttons, format::Number& value,
                         std::function<void(int)> fn) {
    format::Number* v = &value;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        connect(buttons[i], &QRadioButton::toggled, this, [this, v, n, fn](bool on) {
            if (mLoading || !on) return;
            if (fn)
                fn(n);
            else
                *v = format::Number(n);
            changed();
        });
    }
    mBindings.push_back({buttons.front(), [buttons, v] {
                             const auto n = static_cast<std::size_t>(v->value());
                             if (n >= 1 && n <= buttons.size()) buttons[n - 1]->setChecked(true);
                         },
                         {}});
}

void FieldBinder::combo(QComboBox* box, std::string& value, const std::vector<std::string>& items) {
    for (const std::string& i : items) box->addItem(QString::fromStdString(i));
    std::string* v = &value;
    connect(box, &QComboBox::currentTextChanged, this, [this, v](const QString& t) {
        if (mLoading) return;
        *v = t.toStdString();
        changed();
    });
    mBindings.push_back({box, [box, v] {
                             const int i = box->findText(trimmedRight(*v));
                             if (i >= 0) box->setCurrentIndex(i);
                         },
                         {}});
}

void FieldBinder::enable(QWidget* w, std::function<bool()> rule) {
    mRules.push_back({w, std::move(rule)});
}

void FieldBinder::onLeave(QWidget* w, std::function<void()> action) {
    mActions.emplace_back(w, std::move(action));
}

void FieldBinder::refresh() {
    mLoading = true;
    for (Binding& b : mBindings)
        if (b.widget) b.load();
    for (Rule& r : mRules)
        if (r.widget) r.widget->setEnabled(r.rule());
    mLoading = false;
}

void FieldBinder::changed() {
    if (mAfterChange)
        mAfterChange();
    else
        refresh();
}

FieldBinder::Binding* FieldBinder::find(QWidget* w) {
    for (Binding& b : mBindings)
        if (b.widget == w) return &b;
    return nullptr;
}

void FieldBinder::focusChanged(QWidget* old, QWidget* now) {
    // A window losing the focus as a whole (now empty) is not a control being left.
    if (old == nullptr || now == nullptr) return;
    for (auto& [w, action] : mActions) {
        if (!w) continue;
        const bool wasIn = old == w || w->isAncestorOf(old);
        const bool isIn = now == w || w->isAncestorOf(now);
        if (wasIn && !isIn) {
            action();
            changed();
            return;
        }
    }
    for (Binding& b : mBindings) {
        if (!b.widget) continue;
        if ((old == b.widget || b.widget->isAncestorOf(old)) &&
            !(now == b.widget || b.widget->isAncestorOf(now))) {
            // The field shows its value through its picture again.
            changed();
            return;
        }
    }
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            // Enter moves on like Tab; the leaving runs the field's action.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace alienation::ui
