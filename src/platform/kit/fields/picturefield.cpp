/*
 * Turns a line edit into a number field driven by a picture, or, when the picture is empty or
 * begins with '@', into a plain text field that may force upper case. setPicture counts the
 * picture's whole and decimal digit positions. Every number edit then builds an Entry (sign, whole
 * digits, point, decimals), checks it with entryFits, and hands it to show, which writes the
 * formatted or compact text. Keys, pastes, setValue and outside setText calls all end in show.
 * mShowing marks the field's own setText calls so that syncFromText ignores them, and mFresh
 * decides whether the next digit starts a new number.
 */
#include "platform/kit/fields/picturefield.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>

namespace kit {

namespace {

// Picture characters that each stand for one digit; every other character is only text of the
// picture.
bool isDigitPosition(char c) {
    return c == '9' || c == '#' || c == '$' || c == '*';
}

} // namespace

PictureField::PictureField(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
    // Every textChanged reaches syncFromText, including those from the field's own setText calls,
    // which it skips while mShowing is set.
    connect(this, &QLineEdit::textChanged, this, [this] { syncFromText(); });
}

PictureField::PictureField(const QString& picture, QWidget* parent) : PictureField(parent) {
    setPicture(picture);
}

void PictureField::setPicture(const QString& picture) {
    mPicture = picture.toStdString();
    // An empty picture counts as text mode, so a field built without a picture behaves as a plain
    // line edit.
    mTextMode = mPicture.empty() || mPicture.front() == '@';
    // A '!' anywhere in a text picture turns on upper case.
    mUpper = mTextMode && mPicture.find('!') != std::string::npos;
    mInts = 0;
    mDecs = 0;
    mPointIndex = -1;
    mIntEnd = 0;
    if (mTextMode) {
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (mUpper) setText(text().toUpper());
        return;
    }
    bool seenDigit = false;
    // Counts the digit positions before and after the first point that follows a digit position.
    // For "$999,999.99" this gives six whole positions, mIntEnd 8, mPointIndex 8 and two decimals.
    // A point before any digit position is not the decimal point.
    for (std::size_t i = 0; i < mPicture.size(); ++i) {
        const char c = mPicture[i];
        if (isDigitPosition(c)) {
            seenDigit = true;
            if (mPointIndex < 0) {
                ++mInts;
                mIntEnd = static_cast<int>(i) + 1;
            } else {
                ++mDecs;
            }
        } else if (c == '.' && seenDigit && mPointIndex < 0) {
            mPointIndex = static_cast<int>(i);
        }
    }
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QLineEdit cuts any text, including the field's own setText calls, to this length.
    setMaxLength(static_cast<int>(mPicture.size()));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    // Shows the picture applied to zero; fresh, so the first digit replaces it.
    show(Entry{});
    mFresh = true;
}

QSize PictureField::sizeHint() const {
    const QSize base = QLineEdit::sizeHint();
    if (mTextMode) return base;
    // The picture's characters plus one, in the widest digit, inside the frame.
    const int chars = static_cast<int>(mPicture.size()) + 1;
    const int w = fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('9'))) + 14;
    return QSize(w, base.height());
}

QSize PictureField::minimumSizeHint() const {
    // A number field can never be squeezed below its picture width, while a text field keeps
    // QLineEdit's own minimum.
    return mTextMode ? QLineEdit::minimumSizeHint() : sizeHint();
}

// Builds a decimal string from the entry and reads it through format::VAL. Empty whole digits
// become "0", so a negative entry with a point and decimal "5" gives "-0.5".
double PictureField::entryValue(const Entry& e) const {
    std::string s;
    if (e.negative) s.push_back('-');
    s += e.ints.empty() ? std::string("0") : e.ints;
    if (!e.decs.empty()) s += "." + e.decs;
    return format::VAL(s).value();
}

bool PictureField::fits(double v) const {
    if (mTextMode) return false;
    // The value fits when the picture's formatted text holds no '*'; text mode never reports a
    // fit.
    return format::TRANSFORM(v, mPicture).find('*') == std::string::npos;
}

bool PictureField::entryFits(const Entry& e) const {
    // Digit counts are checked before any value is computed: for "999.9", four whole digits or two
    // decimals are refused here.
    if (static_cast<int>(e.ints.size()) > mInts || static_cast<int>(e.decs.size()) > mDecs)
        return false;
    if (e.point && mDecs == 0) return false;
    if (e.negative && !mAllowNegative) return false;
    const double v = entryValue(e);
    // When fewer decimals are stored than shown, the value rounded to the stored count must fit as
    // well, so an entry whose rounding needs one more whole position is refused.
    if (mStoredDecs >= 0 && mStoredDecs < mDecs &&
        !fits(format::ROUND(format::Number(v, format::resultInts(v), mDecs), mStoredDecs).value()))
        return false;
    return fits(v);
}

format::Number PictureField::value() const {
    // Number mode reads the entry, not the text, so asterisks and separators in the display never
    // reach the parser.
    if (mTextMode) return format::VAL(text().toStdString());
    const double v = entryValue(mEntry);
    // The result always carries the picture's decimal count, whatever was typed.
    return format::Number(v, format::resultInts(v), mDecs);
}

void PictureField::setValue(format::Number n) {
    if (mTextMode) {
        setText(QString::fromStdString(format::STR(n)).trimmed());
        return;
    }
    // The entry is read from a text wide enough for any value, so a value the
    // picture cannot show (shown as asterisks) still reads back as itself.
    Entry e;
    // parse skips blanks and drops trailing decimal zeros, so 12.50 comes back as ints "12" and
    // decs "5". A failed parse leaves e empty, which shows zero.
    parse(QString::fromStdString(format::STR(n.value(), 40 + mDecs, mDecs)), e);
    if (mCompact && mDecs > 0) {
        // A cell shows the stored value with all its decimals, as its column does.
        e.decs.resize(static_cast<std::size_t>(mDecs), '0');
        e.point = true;
    }
    show(e);
    mFresh = true;
}

void PictureField::setCompact(bool compact) {
    mCompact = compact;
    // Redraws the current entry in the new style; the entry itself is unchanged.
    if (!mTextMode) show(mEntry);
}

void PictureField::show(const Entry& e) {
    mEntry = e;
    if (mTextMode) return;
    // Saved and restored, so the flag goes back to its earlier state rather than being forced off.
    const bool was = mShowing;
    mShowing = true;
    if (mCompact) {
        std::string t = e.negative ? "-" : "";
        t += e.ints.empty() ? std::string("0") : e.ints;
        // Compact text is the raw entry: an optional "-", the whole digits or "0", then the point
        // and the decimals as typed, e.g. "0.5".
        if (e.point) t += "." + e.decs;
        setText(QString::fromStdString(t));
        mShowing = was;
        setCursorPosition(static_cast<int>(t.size()));
        return;
    }
    setText(QString::fromStdString(format::TRANSFORM(entryValue(e), mPicture)));
    mShowing = was;
    // Once a point is typed, the cursor goes after the last decimal; otherwise it goes just after
    // the whole-digit positions. For "999.99" with a point and one decimal it stands at 5.
    const int cursor =
        e.point && mPointIndex >= 0 ? mPointIndex + 1 + static_cast<int>(e.decs.size()) : mIntEnd;
    setCursorPosition(cursor);
}

// Skips blanks, tabs, '$', ',' and '%'. A '-' counts once, and only before any digit or point; a
// second point or any other character fails. Leading whole zeros are dropped, so "007.50" gives
// ints "7" and decs "5". On failure e is left untouched.
bool PictureField::parse(const QString& text, Entry& e) {
    Entry r;
    bool digits = false;
    bool signAllowed = true;
    for (const QChar ch : text) {
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('$') || ch == QLatin1Char(',') ||
            ch == QLatin1Char('\t') || ch == QLatin1Char('%')) {
            continue;
        }
        if (ch == QLatin1Char('-') && signAllowed && !digits && !r.point) {
            r.negative = true;
            signAllowed = false;
        } else if (ch == QLatin1Char('.') && !r.point) {
            r.point = true;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            digits = true;
            signAllowed = false;
            if (r.point)
                r.decs.push_back(static_cast<char>(ch.unicode()));
            else if (!(r.ints.empty() && ch == QLatin1Char('0')))
                r.ints.push_back(static_cast<char>(ch.unicode()));
        } else {
            return false;
        }
    }
    // Text with no digit at all, such as "-" or ".", is no number.
    if (!digits) return false;
    // Trailing zeros of the decimals are no typing of the user's.
    while (!r.decs.empty() && r.decs.back() == '0') r.decs.pop_back();
    // A point with no decimals left, as from "12." or "12.00", is dropped.
    r.point = !r.decs.empty();
    // "-0" and "-0.0" lose their sign, so zero is never negative.
    if (r.ints.empty() && r.decs.empty()) r.negative = false;
    e = r;
    return true;
}

bool PictureField::pasteText(const QString& text) {
    if (mTextMode) {
        insert(text);
        return true;
    }
    Entry e;
    // A paste is taken whole or not at all: a failed parse or an entry that does not fit beeps and
    // leaves the entry as it was.
    if (!parse(text.trimmed(), e)) {
        refuse();
        return false;
    }
    if (!entryFits(e)) {
        refuseTooLarge();
        return false;
    }
    show(e);
    // Not fresh, so further digits are appended to the pasted number.
    mFresh = false;
    return true;
}

void PictureField::refuse() {
    QApplication::beep();
    emit refused();
}

void PictureField::refuseTooLarge() {
    // Say what the field takes, so a refused digit is not lost unnoticed.
    std::string largest;
    // Builds the largest value the picture takes, keeping its points and commas: "$999,999.99"
    // gives "999,999.99".
    for (const char c : mPicture) {
        if (isDigitPosition(c))
            largest.push_back('9');
        else if (c == '.' || c == ',')
            largest.push_back(c);
    }
    // The tip appears below the field only while it is on screen; the beep comes either way.
    if (isVisible())
        QToolTip::showText(
            mapToGlobal(QPoint(0, height())),
            QString::fromUtf8("El campo admite hasta %1").arg(QString::fromStdString(largest)),
            this);
    refuse();
}

void PictureField::syncFromText() {
    if (mShowing) return;
    if (mTextMode) {
        if (mUpper) {
            // The cursor is saved because setText moves it to the end, and the guard keeps the
            // resulting textChanged from running this again.
            const QString up = text().toUpper();
            if (up != text()) {
                const int pos = cursorPosition();
                mShowing = true;
                setText(up);
                mShowing = false;
                setCursorPosition(pos);
            }
        }
        return;
    }
    // A text set from outside (setText) is read as a paste would be; one that is no
    // number the picture can hold leaves the field as it was.
    Entry e;
    // A refused text is overwritten by the current entry, so the display keeps matching mEntry.
    if (parse(text(), e) && entryFits(e))
        show(e);
    else
        show(mEntry);
    mFresh = true;
}

void PictureField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After each focus-in, the next digit starts a new number instead of being appended.
    mFresh = true;
}

// Number mode ignores input-method composition, so digits can come only from key presses.
void PictureField::inputMethodEvent(QInputMethodEvent* event) {
    if (mTextMode)
        QLineEdit::inputMethodEvent(event);
    else
        event->ignore();
}

void PictureField::contextMenuEvent(QContextMenuEvent* event) {
    if (mTextMode) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // Copy and paste only: paste goes through the picture, the rest would edit the
    // text behind its back.
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"));
    QAction* pasteAction = menu.addAction(tr("&Paste"));
    pasteAction->setEnabled(!isReadOnly());
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copyAction) {
        // The copy drops blanks at both ends of the shown text.
        QGuiApplication::clipboard()->setText(text().trimmed());
    } else if (chosen == pasteAction) {
        pasteText(QGuiApplication::clipboard()->text());
    }
}

void PictureField::keyPressEvent(QKeyEvent* event) {
    // Read-only number fields keep QLineEdit's own handling, such as selection and copy keys.
    if (mTextMode || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteText(QGuiApplication::clipboard()->text());
        return;
    }
    // Keys that would edit the text directly are swallowed without a beep.
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Redo) || event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine)) {
        return;
    }
    // Backspace takes back the last step of the entry, from the end: a decimal, then the point,
    // then a whole digit, then the sign. Once no digit or point is left, the sign goes too.
    if (event->key() == Qt::Key_Backspace) {
        Entry e = mEntry;
        if (!e.decs.empty())
            e.decs.pop_back();
        else if (e.point)
            e.point = false;
        else if (!e.ints.empty())
            e.ints.pop_back();
        else
            e.negative = false;
        if (e.ints.empty() && e.decs.empty() && !e.point) e.negative = false;
        show(e);
        mFresh = false;
        return;
    }
    // Delete clears the whole entry, which shows zero.
    if (event->key() == Qt::Key_Delete) {
        show(Entry{});
        mFresh = false;
        return;
    }
    const QString t = event->text();
    // Non-printing keys such as arrows, and Control or Alt combinations, go to QLineEdit
    // unchanged.
    const bool printable = t.size() == 1 && t.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!printable) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar ch = t.at(0);
    // A fresh field starts from an empty entry, so the first key replaces the shown value;
    // otherwise keys extend the current entry.
    Entry e = mFresh ? Entry{} : mEntry;
    // A leading whole zero is dropped, so typing 0 on an empty entry leaves the digits unchanged.
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
        if (e.point)
            e.decs.push_back(static_cast<char>(ch.unicode()));
        else if (!(e.ints.empty() && ch == QLatin1Char('0')))
            e.ints.push_back(static_cast<char>(ch.unicode()));
    } else if (ch == QLatin1Char('.')) {
        if (e.point || mDecs == 0) {
            refuse();
            return;
        }
        e.point = true;
    } else if (ch == QLatin1Char('-')) {
        if (!mAllowNegative) {
            refuse();
            return;
        }
        // '-' toggles the sign at any point while typing.
        e.negative = !e.negative;
    } else {
        refuse();
        return;
    }
    if (!entryFits(e)) {
        refuseTooLarge();
        return;
    }
    show(e);
    mFresh = false;
}

} // namespace kit
