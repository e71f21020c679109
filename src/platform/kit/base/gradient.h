#pragma once
// Gradient backgrounds described as text: a list of segments
// {fraction of the height, colour at the segment's top, colour at its bottom},
// painted one below the other from the top. Colours are nRGB(r, g, b) or the
// number r + 256 * g + 65536 * b.
#include <QBrush>
#include <QColor>
#include <QObject>
#include <QWidget>

#include <optional>
#include <string_view>
#include <vector>

namespace kit {

struct GradientSegment {
    double fraction = 0;
    QColor top;
    QColor bottom;
};

// The segments of a description, or nothing when the text cannot be read.
std::optional<std::vector<GradientSegment>> parseGradient(std::string_view text);
// The colour of a Windows RGB value r + 256 g + 65536 b.
QColor colorFromRgb(long value);
// A vertical brush that paints the segments over a height of `height` pixels.
QBrush gradientBrush(const std::vector<GradientSegment>& segments, int height);

// Keeps a widget's background painted with the gradient as it is resized; owned by
// the widget. Does nothing when the description cannot be read.
class GradientBackground : public QObject {
    Q_OBJECT
public:
    GradientBackground(QWidget* widget, std::vector<GradientSegment> segments);
    static GradientBackground* apply(QWidget* widget, std::string_view description);
    const std::vector<GradientSegment>& segments() const { return mSegments; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void repaint();
    QWidget* mWidget;
    std::vector<GradientSegment> mSegments;
};

} // namespace kit
