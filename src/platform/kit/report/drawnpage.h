#pragma once
// Printouts drawn straight on the printer's page: texts placed at positions in the
// pixels of a printer of a fixed resolution, each in one of the page's fonts, with no
// header, footer or pagination of their own. The page is scaled to whatever device
// draws it (the printer, the preview, a PDF file), so it comes out the same with or
// without a printer installed.
#include "platform/kit/report/reportoutput.h"

#include <QFont>
#include <QPageSize>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace kit {

// A printer font: a face and its character height in points, as the printouts make it
// for the printer (face "COURIER NEW", height -10: Courier New with characters 10
// points high).
struct DrawnFont {
    QString family = QStringLiteral("Courier New");
    double points = 10;
    bool bold = false;
};

// One text: its top left corner, in pixels of the page's resolution from the top left
// corner of the paper, in the page font of that index, on the page of that index.
struct DrawnText {
    std::string text; // UTF-8; trailing blanks are not drawn
    double x = 0;
    double y = 0;
    int font = 0;
    int page = 0;
};

struct DrawnPage {
    std::string title; // the print job's name; none: the report engine's
    int dpi = 600;     // the resolution the positions are given in
    QPageSize::PageSizeId paper = QPageSize::Letter;
    std::vector<DrawnFont> fonts{DrawnFont{}};
    std::vector<DrawnText> texts;

    // The printer's logical pixels per inch, across and down (the page's resolution).
    int logPixels() const { return dpi; }
    // Height of a font in pixels of the page: what a printout steps down by a line.
    int fontHeight(int font = 0) const;
    // Adds the lines one under the other: the first with its top at y, each next one
    // step lower, all starting at x; an empty line only takes its step. Returns the row
    // below the last line.
    double addLines(const std::vector<std::string>& lines, double x, double y, double step,
                    int font = 0, int page = 0);
    int pageCount() const;
};

// The font of a page font as drawn at its pixel height (Liberation faces where the
// Windows ones are missing, as in the reports).
QFont drawnQFont(const DrawnFont& font, int pixelHeight);

// Draws the page(s) on a printer as it is set up. False when it cannot be drawn on.
bool printDrawnPage(QPrinter& printer, const DrawnPage& page);

// Sets a printer up for the page: its paper, portrait, the job's name, no margins.
void setUpDrawnPrinter(QPrinter& printer, const DrawnPage& page);

// Shows the page in the report preview (print, page set-up, "Guardar PDF"), modal and
// maximised; returns once the user has closed it.
void showDrawnPage(QWidget* parent, const DrawnPage& page);

// Writes the page as a PDF file (temporary file renamed into place); false on failure.
bool writeDrawnPagePdf(const std::filesystem::path& path, const DrawnPage& page);

} // namespace kit
