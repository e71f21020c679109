#pragma once
// An edit field shown through a number picture ("$999,999,999.99", "999.9999", "999"):
// typed digits fill the picture's digit positions, the point moves to the decimals,
// and whatever the picture cannot hold is refused. It reads back a format::Number
// with the picture's decimals. A picture beginning with "@" makes a text field
// ("@!" upper-cases what is typed); the length then is the line edit's maxLength.
// It does no validation of its own beyond the picture; see FieldForm for that.

#include <QLineEdit>

// After the Qt headers, as moc reads them in this order.
#include "platform/format/number.h"

#include <string>

namespace kit {

class PictureField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString picture READ pictureText WRITE setPicture)
    Q_PROPERTY(bool allowNegative READ allowNegative WRITE setAllowNegative)
public:
    explicit PictureField(QWidget* parent = nullptr);
    PictureField(const QString& picture, QWidget* parent);

    void setPicture(const QString& picture);
    void setPicture(const std::string& picture) { setPicture(QString::fromStdString(picture)); }
    QString pictureText() const { return QString::fromStdString(mPicture); }
    const std::string& picture() const { return mPicture; }

    // Numbers below zero may be typed ("-" changes the sign); off by default.
    void setAllowNegative(bool allow) { mAllowNegative = allow; }
    bool allowNegative() const { return mAllowNegative; }

    // Shows the number as typed ("1234.5"), without the picture's blanks, separators
    // and symbols: for a grid cell, whose column shows the picture.
    void setCompact(bool compact);
    bool isCompact() const { return mCompact; }

    // The value is stored with fewer decimals than the picture shows (a table field):
    // a value that rounds there to one the picture cannot show is refused as well.
    void setStoredDecimals(int decimals) { mStoredDecs = decimals; }

    bool isTextMode() const { return mTextMode; }
    int integerPositions() const { return mInts; }
    int decimals() const { return mDecs; }

    // The number shown: its value with the picture's decimals.
    format::Number value() const;
    // Shows a value; one the picture cannot hold shows the picture's asterisks.
    void setValue(format::Number v);
    void setValue(double v) { setValue(format::Number(v, format::resultInts(v), mDecs)); }
    // Whether a value can be shown through the picture without asterisks.
    bool fits(double v) const;

    // Text mode: the text typed (trailing blanks kept as typed).
    std::string textValue() const { return text().toStdString(); }
    void setTextValue(const std::string& s) { setText(QString::fromStdString(s)); }

    // Reads a pasted text ("1,234.5", "$ 1,234.50"): separators, blanks and "$" are
    // dropped. False, and nothing changes, when it is no number or does not fit.
    bool pasteText(const QString& text);

    // A number field is as wide as its picture, and does not stretch.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A keystroke or paste the picture cannot take.
    void refused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    struct Entry {
        bool negative = false;
        std::string ints; // whole digits without leading zeros
        std::string decs; // decimals as typed
        bool point = false;
    };
    double entryValue(const Entry& e) const;
    bool entryFits(const Entry& e) const;
    void show(const Entry& e);
    void refuse();
    void refuseTooLarge();
    void syncFromText();
    static bool parse(const QString& text, Entry& e);

    std::string mPicture;
    bool mTextMode = true;
    bool mUpper = false;
    bool mAllowNegative = false;
    bool mCompact = false;
    int mStoredDecs = -1; // -1: stored as shown
    int mInts = 0;
    int mDecs = 0;
    int mPointIndex = -1; // where the picture's decimal point stands
    int mIntEnd = 0;      // index just after the last whole-digit position
    Entry mEntry;
    bool mFresh = true;    // the next digit starts a new number
    bool mShowing = false; // the text is being set by the field itself
};

} // namespace kit
