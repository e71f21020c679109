/*
 * Turns a text description of the form {{fraction, colour, colour}, ...} into a vertical linear
 * gradient and keeps it as a widget's window background. Reader tokenizes the text, parseGradient
 * builds the segments from it, and gradientBrush turns the segments into gradient stops over the
 * widget's current height. GradientBackground owns the segments and rebuilds the palette brush on
 * every resize and show. A colour is written either as nRGB(r, g, b) or as one packed number.
 */
#include "platform/kit/base/gradient.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPalette>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace kit {

namespace {

// A small reader of the description's grammar: braces, commas, numbers and
// nRGB( r, g, b ) calls, blanks anywhere.
class Reader {
public:
    explicit Reader(std::string_view s) : mS(s) {}

    // Consumes the character only when it matches; otherwise only the blanks before it are
    // consumed.
    bool eat(char c) {
        skipBlanks();
        if (mPos < mS.size() && mS[mPos] == c) {
            ++mPos;
            return true;
        }
        return false;
    }
    bool peek(char c) {
        skipBlanks();
        return mPos < mS.size() && mS[mPos] == c;
    }
    bool atEnd() {
        skipBlanks();
        return mPos >= mS.size();
    }
    // An optional sign then a run of digits and points; a run with no digit (a lone "." or "-")
    // rewinds to where it started and yields no number.
    std::optional<double> number() {
        skipBlanks();
        std::size_t start = mPos;
        if (mPos < mS.size() && (mS[mPos] == '-' || mS[mPos] == '+')) ++mPos;
        bool digits = false;
        while (mPos < mS.size() &&
               (std::isdigit(static_cast<unsigned char>(mS[mPos])) || mS[mPos] == '.')) {
            digits = digits || mS[mPos] != '.';
            ++mPos;
        }
        if (!digits) {
            mPos = start;
            return std::nullopt;
        }
        // from_chars reads the decimal point whatever the locale; it takes no '+'.
        std::string_view text = mS.substr(start, mPos - start);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    }
    std::optional<QColor> colour() {
        skipBlanks();
        // Only these three spellings are recognised; any other text goes on to number(), which
        // fails unless it begins with a digit, sign or point.
        if (mS.substr(mPos, 4) == "nRGB" || mS.substr(mPos, 4) == "NRGB" ||
            mS.substr(mPos, 4) == "nrgb") {
            mPos += 4;
            if (!eat('(')) return std::nullopt;
            auto r = number();
            if (!r || !eat(',')) return std::nullopt;
            auto g = number();
            if (!g || !eat(',')) return std::nullopt;
            auto b = number();
            if (!b || !eat(')')) return std::nullopt;
            // Each component is truncated to int and masked to its low 8 bits, so 300 becomes 44.
            return QColor(static_cast<int>(*r) & 255, static_cast<int>(*g) & 255,
                          static_cast<int>(*b) & 255);
        }
        auto v = number();
        if (!v) return std::nullopt;
        // A plain number is a packed colour, decoded by colorFromRgb.
        return colorFromRgb(static_cast<long>(*v));
    }

private:
    void skipBlanks() {
        while (mPos < mS.size() && std::isspace(static_cast<unsigned char>(mS[mPos]))) ++mPos;
    }
    std::string_view mS;
    std::size_t mPos = 0;
};

} // namespace

QColor colorFromRgb(long value) {
    // Red is the low byte, green the next, blue the third: 255 is pure red and 16711680 (0xFF0000)
    // pure blue.
    return QColor(static_cast<int>(value & 255), static_cast<int>((value >> 8) & 255),
                  static_cast<int>((value >> 16) & 255));
}

std::optional<std::vector<GradientSegment>> parseGradient(std::string_view text) {
    Reader r(text);
    std::vector<GradientSegment> segments;
    // Any step that fails rejects the whole description; there are no partial results.
    if (!r.eat('{')) return std::nullopt;
    do {
        if (!r.eat('{')) return std::nullopt;
        GradientSegment s;
        auto f = r.number();
        if (!f || !r.eat(',')) return std::nullopt;
        auto top = r.colour();
        if (!top || !r.eat(',')) return std::nullopt;
        auto bottom = r.colour();
        if (!bottom || !r.eat('}')) return std::nullopt;
        s.fraction = *f;
        s.top = *top;
        s.bottom = *bottom;
        segments.push_back(s);
    } while (r.eat(','));
    // Text left after the closing brace also rejects the description.
    if (!r.eat('}') || !r.atEnd() || segments.empty()) return std::nullopt;
    return segments;
}

QBrush gradientBrush(const std::vector<GradientSegment>& segments, int height) {
    // A height of zero or less uses 1, so the gradient never has zero length.
    QLinearGradient g(0, 0, 0, height > 0 ? height : 1);
    QGradientStops stops;
    double at = 0;
    // A segment that starts with another colour than the previous one ended with
    // begins a hair below it, so the step stays sharp.
    constexpr double hair = 1e-6;
    for (const GradientSegment& s : segments) {
        double start = at;
        // Example: {0.5, A, B} then {0.5, C, D} with C different from B gives stops (0,A),
        // (0.5,B), (0.500001,C), (1,D). If C equals B, start stays at 0.5 and no duplicate stop is
        // added, since (0.5,B) is already the last stop.
        if (!stops.isEmpty() && stops.back().second != s.top) start = qMin(1.0, at + hair);
        // Ends are clamped at 1.0, so when fractions add up past 1 the later segments shrink to
        // nothing at the bottom.
        const double end = qMin(1.0, at + s.fraction);
        if (stops.isEmpty() || stops.back().second != s.top || stops.back().first != start)
            stops.append({qMin(1.0, start), s.top});
        stops.append({end, s.bottom});
        at = end;
    }
    // Segments that do not fill the height leave the last colour below them.
    g.setStops(stops);
    return QBrush(g);
}

// Parented to the widget, so the filter is destroyed with it; the first paint happens here, before
// any resize or show event.
GradientBackground::GradientBackground(QWidget* widget, std::vector<GradientSegment> segments)
    : QObject(widget), mWidget(widget), mSegments(std::move(segments)) {
    mWidget->setAutoFillBackground(true);
    mWidget->installEventFilter(this);
    repaint();
}

GradientBackground* GradientBackground::apply(QWidget* widget, std::string_view description) {
    auto segments = parseGradient(description);
    // A description that does not parse, or a null widget, leaves the widget's palette untouched
    // and answers nullptr.
    if (!segments || !widget) return nullptr;
    return new GradientBackground(widget, std::move(*segments));
}

bool GradientBackground::eventFilter(QObject* watched, QEvent* event) {
    // The brush is laid out over the pixel height, so it is rebuilt whenever the size may have
    // changed.
    if (watched == mWidget && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        repaint();
    // The event is never consumed; the widget still handles it normally.
    return QObject::eventFilter(watched, event);
}

void GradientBackground::repaint() {
    QPalette p = mWidget->palette();
    // The Window role is what autoFillBackground, set in the constructor, paints with.
    p.setBrush(QPalette::Window, gradientBrush(mSegments, mWidget->height()));
    mWidget->setPalette(p);
}

} // namespace kit
