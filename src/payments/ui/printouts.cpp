/*
 * Places calculation lines on a DrawnPage in printer pixels, previews the page, and gives result
 * labels a fixed-pitch font.
 */
#include "payments/ui/printouts.h"

namespace payments::ui {

namespace {

int fifthOfAnInch(const kit::DrawnPage& page) {
    // The product is truncated: at 96 pixels per inch a fifth is 19, not 19.2.
    return static_cast<int>(page.logPixels() * 0.2);
}

} // namespace

kit::DrawnPage updatePage(const std::vector<std::string>& lines) {
    kit::DrawnPage page;
    // With logPixels 300, the fifth is 60 and m is 210, so the lines start at column 225 and row
    // 225.
    const int m = fifthOfAnInch(page) + 150;
    page.addLines(lines, m + 15, m + 15, page.fontHeight());
    return page;
}

kit::DrawnPage isr154Page(const std::vector<std::string>& lines) {
    kit::DrawnPage page;
    page.title = "Cálculo de ISR";
    const int t = fifthOfAnInch(page);
    page.addLines(lines, t + 150, t + 15, page.fontHeight());
    return page;
}

void showPrintout(QWidget* parent, const kit::DrawnPage& page) {
    // A page with no lines opens no preview at all.
    if (page.texts.empty()) return;
    kit::showDrawnPage(parent, page);
}

} // namespace payments::ui

#include <QLabel>

namespace payments::ui {

void useAmountFont(QLabel* label) {
    QFont font = label->font();
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    label->setFont(font);
}

} // namespace payments::ui
