/*
 * A line edit for dd/mm/yyyy dates that keeps two states: mDate, the stored date (possibly empty),
 * and mDigits, the digits typed since the field was entered. Each key press builds a candidate
 * digit string that digitsCanGrow checks; showDigits lays the digits into the blank mask, and
 * commitDigits turns eight digits into mDate. Text set from outside arrives through textChanged
 * and is parsed back into a date, while mShowing marks the field's own setText calls. The calendar
 * popup is built on first use and hands back its choice through pick.
 */
#include "platform/kit/fields/datefield.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace kit {

namespace {

// Ten characters, like a full date: slashes at indexes 2 and 5, with spaces where the digits go.
const QString kBlank = QStringLiteral("  /  /    ");

// A small calendar sheet for the field's button.
QIcon calendarIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
    p.setPen(QColor(90, 90, 90));
    for (int x = 4; x <= 12; x += 3)
        for (int y = 8; y <= 12; y += 2) p.drawPoint(x, y);
    return QIcon(pm);
}

int daysIn(int month, int year) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With year 0 (no year known yet), February gives 29, so a day of 29 can be typed before the
    // year decides. The month must be 1..12.
    if (month == 2 && year > 0)
        return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    return days[month - 1];
}

std::string digitsOf(format::Date d) {
    if (d.empty()) return {};
    // Keeps only the digits, in the same day-month-year order the typed digits use: a date shown
    // as 05/03/2024 gives "05032024".
    std::string s = format::DTOC(d);
    std::string out;
    for (const char c : s)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

} // namespace

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
    // Set before textChanged is connected below, so this first text is never parsed into a date.
    setText(kBlank);
    QAction* open = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("calendarButton"));
    open->setToolTip(QStringLiteral("Calendario"));
    connect(open, &QAction::triggered, this, &DateField::openCalendar);
    connect(this, &QLineEdit::textChanged, this, [this] { syncFromText(); });
    // Room for "dd/mm/yyyy" and the button, no more: a date needs no stretch.
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 34;
    setMinimumWidth(w);
    setMaximumWidth(w + 12);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

DateField::~DateField() = default;

void DateField::setDate(format::Date d) {
    const bool changed = d != mDate;
    mDate = d;
    // Digits in progress are dropped, so the field shows the new date and not a half-typed one.
    mDigits.clear();
    showDate();
    if (changed) emit dateChanged(mDate);
}

void DateField::showDate() {
    // mShowing keeps syncFromText from reading this text back and calling setDate again.
    mShowing = true;
    setText(mDate.empty() ? kBlank : QString::fromStdString(format::DTOC(mDate)));
    mShowing = false;
    setCursorPosition(0);
}

void DateField::showDigits() {
    QString t = kBlank;
    // Mask index for digit i: the day goes at 0-1, the month at 3-4 and the year at 6-9, skipping
    // the slashes.
    static const int kPlaces[] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (std::size_t i = 0; i < mDigits.size() && i < 8; ++i)
        t[kPlaces[i]] = QLatin1Char(mDigits[i]);
    mShowing = true;
    setText(t);
    mShowing = false;
    const std::size_t n = mDigits.size();
    // The cursor goes to the next free place: after 3 digits to index 4, and after all 8 past the
    // end, to 10.
    setCursorPosition(n >= 8 ? 10 : kPlaces[n]);
}

// Checks a ddmmyyyy prefix as it grows. "4" fails because no day starts above 3, "32" fails the
// day range 1..31, "1" followed by "3" in the month place fails because no month starts above 1,
// and "3102" fails because February has at most 29 days. The full eight digits must give a
// non-empty date with a year of at least 1.
bool DateField::digitsCanGrow(const std::string& s) const {
    const auto num = [&s](std::size_t from, std::size_t len) {
        return std::stoi(s.substr(from, len));
    };
    const std::size_t n = s.size();
    if (n > 8) return false;
    if (n >= 1 && s[0] > '3') return false;
    if (n >= 2 && (num(0, 2) < 1 || num(0, 2) > 31)) return false;
    if (n >= 3 && s[2] > '1') return false;
    if (n >= 4) {
        const int month = num(2, 2);
        if (month < 1 || month > 12) return false;
        // The day is checked only against the month's longest length here; the leap-year test
        // waits for all eight digits.
        if (num(0, 2) > daysIn(month, 0)) return false;
    }
    if (n == 8) {
        return !format::Date::fromYMD(num(4, 4), num(2, 2), num(0, 2)).empty() && num(4, 4) >= 1;
    }
    return true;
}

void DateField::commitDigits() {
    // Fewer than eight digits leave mDate unchanged; the field only shows the partial digits.
    if (mDigits.size() != 8) return;
    const format::Date d =
        format::Date::fromYMD(std::stoi(mDigits.substr(4, 4)), std::stoi(mDigits.substr(2, 2)),
                              std::stoi(mDigits.substr(0, 2)));
    const bool changed = d != mDate;
    mDate = d;
    if (changed) emit dateChanged(mDate);
}

void DateField::refuse() {
    QApplication::beep();
    emit refused();
}

void DateField::syncFromText() {
    // Skips the text written by showDate and showDigits.
    if (mShowing) return;
    // A text set from outside is read as dd/mm/yyyy; anything else is the empty date.
    const format::Date d = format::CTOD(text().trimmed().toStdString());
    // An unreadable text therefore clears the date, and setDate redraws the field in its standard
    // form.
    setDate(d);
}

void DateField::keyPressEvent(QKeyEvent* event) {
    // A read-only field gets plain line-edit handling, with no digit model and no calendar.
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        openCalendar();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // A pasted "dd/mm/yyyy" is taken whole, or not at all.
        const format::Date d =
            format::CTOD(QGuiApplication::clipboard()->text().trimmed().toStdString());
        if (d.empty())
            refuse();
        else
            setDate(d);
        return;
    }
    // These edits would change the text outside the digit model, so they are swallowed.
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Redo) || event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine)) {
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // With no digits in progress, or with a finished date, Backspace works on the stored date.
        // 05/03/2024 becomes the seven digits "0503202" shown in the mask, and mDate stays as it
        // was until an eighth digit is typed again.
        if (mDigits.empty() || mDigits.size() == 8) mDigits = digitsOf(mDate);
        if (!mDigits.empty()) mDigits.pop_back();
        if (mDigits.empty()) {
            // Taking away the only digit clears the date completely.
            setDate({});
        } else {
            showDigits();
        }
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        // Delete clears the whole date, not one character.
        setDate({});
        return;
    }
    const QString t = event->text();
    const bool printable = t.size() == 1 && t.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Keys that give no single printable character, or that are held with Ctrl or Alt (arrows,
    // Home, Copy), get the line edit's own handling.
    if (!printable) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar ch = t.at(0);
    // A finished date (or the one shown on entering) is typed over from the start.
    std::string next = mDigits.size() == 8 ? std::string() : mDigits;
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
        next.push_back(static_cast<char>(ch.unicode()));
    } else if (ch == QLatin1Char('/') && (next.size() == 1 || next.size() == 3)) {
        // "1/" stands for "01/".
        next.insert(next.size() - 1, 1, '0');
    } else {
        refuse();
        return;
    }
    if (!digitsCanGrow(next)) {
        refuse();
        return;
    }
    // Stored only after the check, so a refused key leaves both the digits and the shown text
    // unchanged.
    mDigits = next;
    showDigits();
    // The eighth digit sets mDate here; before that, the stored date is untouched.
    commitDigits();
}

void DateField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from the calendar popup keeps the state as it is; any other way into the field
    // drops the digits, so typing starts afresh.
    if (event->reason() != Qt::PopupFocusReason) {
        mDigits.clear();
        showDate();
    }
}

void DateField::focusOutEvent(QFocusEvent* event) {
    // An unfinished date is not a date: the field shows again what it holds.
    if (event->reason() != Qt::PopupFocusReason && editing()) {
        mDigits.clear();
        showDate();
    }
    QLineEdit::focusOutEvent(event);
}

void DateField::contextMenuEvent(QContextMenuEvent* event) {
    // Accepted without showing a menu, so the standard menu's paste and cut cannot get round the
    // digit handling.
    event->accept();
}

void DateField::inputMethodEvent(QInputMethodEvent* event) {
    // Input-method composition is dropped, so only key presses reach the field.
    event->ignore();
}

void DateField::openCalendar() {
    if (isReadOnly() || !isEnabled()) return;
    if (!mPopup) {
        // Built once as a popup child of the field and reused afterwards; being a Qt::Popup, it
        // closes on a click outside it.
        mPopup = new QFrame(this, Qt::Popup);
        mPopup->setObjectName(QStringLiteral("calendarPopup"));
        mPopup->setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(mPopup);
        layout->setContentsMargins(1, 1, 1, 1);
        mCalendar = new QCalendarWidget(mPopup);
        mCalendar->setObjectName(QStringLiteral("calendar"));
        mCalendar->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
        mCalendar->setFirstDayOfWeek(Qt::Monday);
        mCalendar->setGridVisible(true);
        mCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(mCalendar);
        connect(mCalendar, &QCalendarWidget::clicked, this, &DateField::pick);
        connect(mCalendar, &QCalendarWidget::activated, this, &DateField::pick);
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), mPopup);
        connect(esc, &QShortcut::activated, mPopup, &QWidget::hide);
    }
    const format::Date shown = mDate.empty() ? format::today() : mDate;
    const QDate q(shown.year(), shown.month(), shown.day());
    mCalendar->setSelectedDate(q);
    mCalendar->setCurrentPage(q.year(), q.month());
    mPopup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    // Opens below the field. If that would pass the bottom of the screen it opens above the field
    // instead, and it is moved left to stay inside the right edge.
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + mPopup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - mPopup->height());
        if (at.x() + mPopup->width() > area.right()) at.setX(area.right() - mPopup->width());
    }
    mPopup->move(at);
    mPopup->show();
    // With PopupFocusReason, the field's focusOutEvent keeps any digits in progress.
    mCalendar->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget* DateField::calendar() const {
    return mCalendar;
}

bool DateField::calendarOpen() const {
    return mPopup && mPopup->isVisible();
}

// Hides the popup, stores the date, then gives the focus back with PopupFocusReason so that
// focusInEvent does not reset the field.
void DateField::pick(const QDate& d) {
    if (mPopup) mPopup->hide();
    setDate(format::Date::fromYMD(d.year(), d.month(), d.day()));
    setFocus(Qt::PopupFocusReason);
}

} // namespace kit
