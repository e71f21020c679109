#pragma once
// The three printouts on the printer's page: the lines of the calculations placed as
// the program prints them, in Courier New 10 points, and shown in the preview.
#include "platform/kit/report/drawnpage.h"

#include <string>
#include <vector>

class QWidget;

namespace payments::ui {

// Late payments and referred appraisals: margin m = a fifth of an inch in printer
// pixels plus 150; line i at column m + 15 and row m + 15 + (i - 1) font heights.
kit::DrawnPage updatePage(const std::vector<std::string>& lines);

// The art. 154 calculation: t = a fifth of an inch; line i at column t + 150 and row
// t + 15 + (i - 1) font heights; the job is named "Cálculo de ISR".
kit::DrawnPage isr154Page(const std::vector<std::string>& lines);

// Shows a page in the preview; nothing for a page without lines.
void showPrintout(QWidget* parent, const kit::DrawnPage& page);

} // namespace payments::ui

class QLabel;

namespace payments::ui {

// The result labels show their amounts through a picture whose blanks only line up in a
// fixed-pitch face.
void useAmountFont(QLabel* label);

} // namespace payments::ui
