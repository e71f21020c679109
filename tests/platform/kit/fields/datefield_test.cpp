// The date field as a user types into it: the empty date shown blank, digits filling
// dd/mm/yyyy from blank and over a date, Tab moving on, the calendar's first date.
#include "platform/kit/fields/datefield.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using kit::DateField;

namespace {

// A window with the date field and a line edit after it, shown and active.
struct DateWindow {
    QWidget window;
    DateField* date;
    QLineEdit* next;
    // The field gets focus inside an active window so key clicks reach it and Tab has a widget to
    // move to.
    DateWindow() {
        auto* l = new QVBoxLayout(&window);
        date = new DateField(&window);
        next = new QLineEdit(&window);
        l->addWidget(date);
        l->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        date->setFocus();
    }
};

// Sends each character as its own key click, with '<' standing for Backspace.
void typeKeys(QWidget* w, const std::string& keys) {
    for (const char c : keys) {
        if (c == '<')
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::keyClicks(w, QString(QLatin1Char(c)));
    }
}

format::Date ymd(int y, int m, int d) {
    return format::Date::fromYMD(y, m, d);
}

} // namespace

TEST(DateField, TheEmptyDateIsShownBlank) {
    DateField f;
    EXPECT_TRUE(f.date().empty());
    EXPECT_EQ(f.text(), QStringLiteral("  /  /    "));
    f.setDate(ymd(2012, 3, 15));
    EXPECT_EQ(f.text(), QStringLiteral("15/03/2012"));
    f.setDate({});
    EXPECT_EQ(f.text(), QStringLiteral("  /  /    "));
}

TEST(DateField, TypedDigitsFillTheDateFromBlankAndOverADate) {
    struct Case {
        format::Date start;
        const char* keys;
        const char* shown;
        format::Date date;
        int refused;
    };
    const format::Date before = ymd(2010, 3, 15);
    // Each case starts from `start`, types `keys`, and checks the text, the date and the refusals.
    // The date changes only when eight digits form a real day, so "0101" over `before` keeps
    // `before`. A digit that cannot begin or continue a valid part is refused: no day starts with
    // 4, "32" keeps only the 3, month 13 is refused, and the final 3 of 29/02/2013 fails because
    // 2013 has no 29 February.
    const Case cases[] = {
        {{}, "01012012", "01/01/2012", ymd(2012, 1, 1), 0},
        {before, "01012012", "01/01/2012", ymd(2012, 1, 1), 0},
        {{}, "0101", "01/01/    ", {}, 0},
        {before, "0101", "01/01/    ", before, 0},
        {{}, "1/1/2012", "01/01/2012", ymd(2012, 1, 1), 0},
        {{}, "4", "  /  /    ", {}, 1},
        {{}, "32", "3 /  /    ", {}, 1},
        {{}, "3113", "31/1 /    ", {}, 1},
        {{}, "3102", "31/0 /    ", {}, 1},
        {{}, "29022013", "29/02/201 ", {}, 1},
        {{}, "29022012", "29/02/2012", ymd(2012, 2, 29), 0},
        {{}, "01a012012", "01/01/2012", ymd(2012, 1, 1), 1},
        // Backspace takes back the last digit, of what was typed or of the date shown.
        {{}, "0101201<", "01/01/20  ", {}, 0},
        {before, "<", "15/03/201 ", before, 0},
        {before, "<9", "15/03/2019", ymd(2019, 3, 15), 0},
        // Once whole, the next digit starts a new date.
        {{}, "010120123", "3 /  /    ", ymd(2012, 1, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typing ") + c.keys);
        DateWindow w;
        w.date->setDate(c.start);
        // Counts every refused signal, one per rejected keystroke.
        QSignalSpy refused(w.date, &DateField::refused);
        typeKeys(w.date, c.keys);
        EXPECT_EQ(w.date->text().toStdString(), c.shown);
        EXPECT_EQ(w.date->date(), c.date);
        EXPECT_EQ(refused.count(), c.refused);
    }
}

TEST(DateField, TabMovesOnAndAnUnfinishedDateGoesBack) {
    DateWindow w;
    ASSERT_TRUE(w.date->hasFocus());
    typeKeys(w.date, "01012012");
    QTest::keyClick(w.date, Qt::Key_Tab);
    EXPECT_TRUE(w.next->hasFocus());
    EXPECT_EQ(w.date->date(), ymd(2012, 1, 1));

    w.date->setFocus();
    // "0203" leaves the year unfinished, so leaving with Tab restores the last whole date both in
    // the text and the value.
    typeKeys(w.date, "0203");
    QTest::keyClick(w.date, Qt::Key_Tab);
    EXPECT_TRUE(w.next->hasFocus());
    EXPECT_EQ(w.date->text(), QStringLiteral("01/01/2012"));
    EXPECT_EQ(w.date->date(), ymd(2012, 1, 1));

    // Delete empties the date.
    w.date->setFocus();
    QTest::keyClick(w.date, Qt::Key_Delete);
    EXPECT_TRUE(w.date->date().empty());
    EXPECT_EQ(w.date->text(), QStringLiteral("  /  /    "));
}

TEST(DateField, TheCalendarOpensOnTheDateOrTodayAndPicksADate) {
    DateWindow w;
    // With no date set, the calendar opens on today; Escape closes it and leaves the date empty.
    w.date->openCalendar();
    ASSERT_TRUE(w.date->calendarOpen());
    QCalendarWidget* cal = w.date->calendar();
    const format::Date t = format::today();
    EXPECT_EQ(cal->selectedDate(), QDate(t.year(), t.month(), t.day()));
    EXPECT_EQ(cal->locale().language(), QLocale::Spanish);
    QTest::keyClick(cal, Qt::Key_Escape);
    EXPECT_FALSE(w.date->calendarOpen());
    EXPECT_TRUE(w.date->date().empty());

    w.date->setDate(ymd(2010, 3, 15));
    w.date->openCalendar();
    EXPECT_EQ(cal->selectedDate(), QDate(2010, 3, 15));
    EXPECT_EQ(cal->yearShown(), 2010);
    EXPECT_EQ(cal->monthShown(), 3);
    // Moving a day on and Enter takes that day.
    auto* view = cal->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    // Right moves the selection from 15 to 16 March, and Return takes it and closes the calendar.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(w.date->calendarOpen());
    EXPECT_EQ(w.date->date(), ymd(2010, 3, 16));

    // F4 opens it from the keyboard.
    w.date->setFocus();
    QTest::keyClick(w.date, Qt::Key_F4);
    EXPECT_TRUE(w.date->calendarOpen());
}
