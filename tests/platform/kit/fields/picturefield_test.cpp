// The picture field as a user types into it: digits fill the picture, what it cannot
// hold is refused, backspace takes back the last keystroke, a paste is read whole.
#include "platform/kit/fields/picturefield.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using kit::PictureField;

namespace {

// One typing check: the picture, the keys, the text then shown, the value read back and the number
// of refused keystrokes.
struct TypingCase {
    const char* picture;
    const char* keys;
    const char* shown;
    double value;
    int refused;
};

// Types the keys one by one, Backspace written as '<'.
void typeKeys(PictureField& f, const std::string& keys) {
    for (const char c : keys) {
        if (c == '<')
            QTest::keyClick(&f, Qt::Key_Backspace);
        else
            QTest::keyClicks(&f, QString(QLatin1Char(c)));
    }
}

} // namespace

TEST(PictureField, TypingFillsTheDigitPositionsAndRefusesWhatThePictureCannotHold) {
    // Worked cases: ten whole digits in "$999,999,999.99" fill the nine places and the "$" place,
    // and an eleventh is refused; in "abc-1,2x" only 1 and 2 are kept, the other six refused;
    // "5.123" drops the third decimal; "999" has no point, so "1.5" becomes 15; in "999.99",
    // "1234.567" refuses the 4 and the 7.
    const TypingCase cases[] = {
        {"$999,999,999.99", "1234.5", "$      1,234.50", 1234.5, 0},
        {"$999,999,999.99", "1234567890", "1234,567,890.00", 1234567890.0, 0},
        {"$999,999,999.99", "12345678901", "1234,567,890.00", 1234567890.0, 1},
        {"$999,999,999.99", "abc-1,2x", "$         12.00", 12.0, 6},
        {"$999,999,999.99", "0.05", "$          0.05", 0.05, 0},
        {"$999,999,999.99", "5.123", "$          5.12", 5.12, 1},
        {"999.9999", "33.3333", " 33.3333", 33.3333, 0},
        {"999.9999", "1234.5", "123.5000", 123.5, 1},
        {"999.9999", "1..5", "  1.5000", 1.5, 1},
        {"99.99999", "0.5", " 0.50000", 0.5, 0},
        {"99.99999", "50.123456", "50.12345", 50.12345, 1},
        {"99.99999", "100", "10.00000", 10.0, 1},
        {"999", "7", "  7", 7.0, 0},
        {"999", "1000", "100", 100.0, 1},
        {"999", "1.5", " 15", 15.0, 1},
        {"999", "-5", "  5", 5.0, 1},
        {"999.99", "1234.567", "123.56", 123.56, 2},
        // Backspace takes back decimals, then the point, then whole digits.
        {"$999,999,999.99", "1234.56<", "$      1,234.50", 1234.5, 0},
        {"$999,999,999.99", "1234.56<<<", "$      1,234.00", 1234.0, 0},
        {"$999,999,999.99", "1234.56<<<<", "$        123.00", 123.0, 0},
        {"999", "12<<<<", "  0", 0.0, 0},
        {"999", "12<3", " 13", 13.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " typing " + c.keys);
        PictureField f(QString::fromLatin1(c.picture), nullptr);
        QSignalSpy refused(&f, &PictureField::refused);
        typeKeys(f, c.keys);
        EXPECT_EQ(f.text().toStdString(), c.shown);
        EXPECT_DOUBLE_EQ(f.value().value(), c.value);
        // The value's decimal count follows the picture, not how many decimals were typed.
        EXPECT_EQ(f.value().decs(), format::pictureDecimals(c.picture));
        EXPECT_EQ(refused.count(), c.refused);
    }
}

TEST(PictureField, NegativeNumbersOnlyWhereAllowed) {
    PictureField f(QStringLiteral("$999,999,999.99"), nullptr);
    f.setAllowNegative(true);
    typeKeys(f, "-1234.5");
    EXPECT_EQ(f.text().toStdString(), "$     -1,234.50");
    EXPECT_DOUBLE_EQ(f.value().value(), -1234.5);
    PictureField g(QStringLiteral("999"), nullptr);
    g.setAllowNegative(true);
    // The sign takes a place of the three.
    typeKeys(g, "-123");
    // With the sign in one of the three places, only "12" fits and the 3 is refused.
    EXPECT_EQ(g.text().toStdString(), "-12");
}

TEST(PictureField, AValueShownIsTypedOverFromTheStartAndBackspaceEditsIt) {
    PictureField f(QStringLiteral("$999,999,999.99"), nullptr);
    f.setValue(format::Number(500.25, 10, 2));
    EXPECT_EQ(f.text().toStdString(), "$        500.25");
    // The first digit typed replaces the whole shown value, so 500.25 becomes 7.
    typeKeys(f, "7");
    EXPECT_DOUBLE_EQ(f.value().value(), 7.0);

    f.setValue(format::Number(500.25, 10, 2));
    // Backspace instead edits the shown value: 500.25 loses its last decimal to 500.2, and the 9
    // then makes 500.29.
    typeKeys(f, "<");
    EXPECT_DOUBLE_EQ(f.value().value(), 500.2);
    typeKeys(f, "9");
    EXPECT_DOUBLE_EQ(f.value().value(), 500.29);
}

TEST(PictureField, APasteIsReadWholeOrRefused) {
    struct PasteCase {
        const char* picture;
        const char* pasted;
        bool taken;
        double value;
    };
    const PasteCase cases[] = {
        {"$999,999,999.99", "1,234.5", true, 1234.5},
        {"$999,999,999.99", " $ 1,234.50 ", true, 1234.5},
        {"$999,999,999.99", "1234.567", false, 9.0},
        {"$999,999,999.99", "12a", false, 9.0},
        {"$999,999,999.99", "-5", false, 9.0},
        {"999.9999", "33.3333", true, 33.3333},
        {"999", "1,000", false, 9.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " pasting " + c.pasted);
        PictureField f(QString::fromLatin1(c.picture), nullptr);
        // The typed 9 is the value a refused paste must leave untouched.
        typeKeys(f, "9");
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(&f, Qt::Key_V, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(f.value().value(), c.value);
        // pasteText reports the same decision directly: spaces and "$" around a readable number
        // are taken, extra decimals, letters, a sign or too many digits are not.
        EXPECT_EQ(f.pasteText(QString::fromLatin1(c.pasted)), c.taken);
    }
}

TEST(PictureField, AValueTooLargeShowsAsterisksAndReadsBackAsItself) {
    PictureField f(QStringLiteral("$999,999,999.99"), nullptr);
    f.setValue(format::Number(10000000000000.0, 20, 2));
    // Every position, including "$" and the separators, shows an asterisk, yet value() still
    // returns the stored number.
    EXPECT_EQ(f.text().toStdString(), "************.**");
    EXPECT_DOUBLE_EQ(f.value().value(), 10000000000000.0);
    EXPECT_FALSE(f.fits(10000000000000.0));
    EXPECT_TRUE(f.fits(9999999999.99));

    // A value whose double does not fit is refused as it is typed: twelve nines
    // after 99999 make 100000, which five places cannot show.
    PictureField inpc(QStringLiteral("99999.999999999999"), nullptr);
    typeKeys(inpc, "99999.999999999999");
    EXPECT_EQ(inpc.text().toStdString().find('*'), std::string::npos);
    EXPECT_LT(inpc.value().value(), 100000.0);

    // Stored with 7 decimals, eleven nines already round to 100000: refused too.
    PictureField stored(QStringLiteral("99999.999999999999"), nullptr);
    // With seven stored decimals the value is rounded to seven places, so the eighth nine would
    // round to 100000 and is refused, leaving 99999.9999999.
    stored.setStoredDecimals(7);
    typeKeys(stored, "99999.99999999");
    EXPECT_DOUBLE_EQ(stored.value().value(), 99999.9999999);
    PictureField exact(QStringLiteral("99999.999999999999"), nullptr);
    exact.setStoredDecimals(7);
    // The trailing 1 falls beyond the seventh decimal, so the value reads as 103.551.
    typeKeys(exact, "103.5510000000001");
    EXPECT_DOUBLE_EQ(exact.value().value(), 103.551000000000);
}

TEST(PictureField, ATextSetFromOutsideIsReadThroughThePicture) {
    PictureField f(QStringLiteral("$999,999,999.99"), nullptr);
    // Text set from code is parsed through the picture and reformatted; unreadable text keeps the
    // previous value.
    f.setText(QStringLiteral("5,952.85"));
    EXPECT_EQ(f.text().toStdString(), "$      5,952.85");
    EXPECT_DOUBLE_EQ(f.value().value(), 5952.85);
    f.setText(QStringLiteral("no number"));
    EXPECT_DOUBLE_EQ(f.value().value(), 5952.85);
}

TEST(PictureField, TextModeUpperCasesAndKeepsItsLength) {
    PictureField f(QStringLiteral("@!"), nullptr);
    // "@!" puts the field in text mode, upper-casing what is typed, and the maximum length of 5
    // keeps "ABCDE" from "abcdefg".
    f.setMaxLength(5);
    QTest::keyClicks(&f, QStringLiteral("abcdefg"));
    EXPECT_EQ(f.text(), QStringLiteral("ABCDE"));
    EXPECT_TRUE(f.isTextMode());
    PictureField plain(QStringLiteral("@"), nullptr);
    // QTest knows no keys beyond ASCII: the accented letter goes as its text alone.
    QTest::keyClicks(&plain, QStringLiteral("P"));
    QTest::sendKeyEvent(QTest::Press, &plain, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
    QTest::keyClicks(&plain, QStringLiteral("rez"));
    EXPECT_EQ(plain.text(), QStringLiteral("Pérez"));
}
