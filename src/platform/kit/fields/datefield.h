#pragma once
// A date edit field "dd/mm/yyyy" whose empty date is a real state, shown blank
// ("  /  /    "). Typed digits fill the day, month and year from the left, starting
// afresh when the field is entered; a digit that cannot begin a valid date is refused.
// Backspace takes back the last digit. A button at its right (and F4 or Alt+Down)
// opens a calendar on the field's date, or on today when it is blank.
// A date left unfinished when the field loses the focus goes back to the date it held.

#include <QLineEdit>

// After the Qt headers, as moc reads them in this order.
#include "platform/format/date.h"
#include "platform/format/number.h"

#include <string>

class QCalendarWidget;
class QFrame;

namespace kit {

class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);
    ~DateField() override;

    format::Date date() const { return mDate; }
    void setDate(format::Date d);
    void clear() { setDate({}); }
    bool isEmpty() const { return mDate.empty(); }
    // Digits typed since the field was entered and not yet a whole date.
    bool editing() const { return !mDigits.empty() && mDigits.size() < 8; }

    // The calendar: opens it (on the date, or today when blank); the popup while open.
    void openCalendar();
    QCalendarWidget* calendar() const;
    bool calendarOpen() const;

signals:
    void dateChanged(format::Date date);
    void refused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void showDigits();
    void showDate();
    void refuse();
    void commitDigits();
    bool digitsCanGrow(const std::string& digits) const;
    void pick(const QDate& d);
    void syncFromText();

    format::Date mDate;
    std::string mDigits; // digits typed since the field was entered
    bool mShowing = false;
    QFrame* mPopup = nullptr;
    QCalendarWidget* mCalendar = nullptr;
};

} // namespace kit
