#include "platform/kit/report/reportfonts.h"

#include <QStringList>

namespace kit {

QFont courierReportFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(12);
    // Rows are columns of characters: no kerning may move them.
    font.setKerning(false);
    return font;
}

QFont engineDefaultFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    return font;
}

} // namespace kit
