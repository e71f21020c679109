#pragma once
// Export of a grid to a spreadsheet: an .xlsx workbook with the grid's headers and
// its rows, numbers as numbers with the decimals of their picture and dates as dates.
#include "platform/kit/grid/gridmodel.h"
#include "platform/kit/prompter.h"

#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>

namespace kit {

struct ExportResult {
    bool ok = false;
    QString path;
    QString error;
};

// Excel number format of a picture: "$999,999,999.99" gives "$#,##0.00".
QString xlsxNumberFormat(const std::string& picture);

// Writes the workbook to a temporary file beside `path` and renames it into place.
ExportResult writeGridXlsx(const GridModel& model, const QString& path, const QString& sheet = {});

// The grid's "A Excel" command: writes the workbook into `folder` (made when missing;
// the program folder's "exportaciones", where a clerk finds it again) and opens it with
// the desktop's program for it; when it cannot be opened an information box says
// where the file is. `opener` defaults to the desktop services.
ExportResult exportGridToSpreadsheet(const GridModel& model, Prompter& ui,
                                     const std::filesystem::path& folder,
                                     const std::function<bool(const QUrl&)>& opener = {});

// The folder of the spreadsheets exported from the grids.
std::filesystem::path exportFolder(const std::filesystem::path& programFolder);

} // namespace kit
