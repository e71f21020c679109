/*
 * Turns a grid model into an .xlsx workbook and, for the grid's command, opens it on the desktop.
 * writeGridXlsx runs under a thread-local C locale. It writes a bold header row, then one
 * worksheet row per model row, picking the cell type from the raw value's type and a number format
 * for each Number column from xlsxNumberFormat. The workbook goes to a ".part" file, and only a
 * successful close followed by a rename puts it at the requested path. exportGridToSpreadsheet
 * names the file from the area's alias and the current time, and reports failure or an unopenable
 * file through the Prompter.
 */
#include "platform/kit/grid/gridexport.h"

#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>

#include <locale.h>
#include <xlsxwriter.h>

#include <clocale>
#include <filesystem>
#include <system_error>

namespace kit {

// Only four features of the picture are read: a '$', a ',', a '%', and the run of '9's right after
// the first point. For "999.9%" there is no sign, no thousands mark, one decimal and a percent, so
// "0" then ".0" then "\"%\"" gives 0.0"%".
QString xlsxNumberFormat(const std::string& picture) {
    if (picture.empty()) return QStringLiteral("0.00");
    const bool money = picture.find('$') != std::string::npos;
    const bool thousands = picture.find(',') != std::string::npos;
    const bool percent = picture.find('%') != std::string::npos;
    int decimals = 0;
    const auto point = picture.find('.');
    if (point != std::string::npos)
        for (std::size_t i = point + 1; i < picture.size() && picture[i] == '9'; ++i) ++decimals;
    QString f = money ? QStringLiteral("$") : QString();
    f += thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) f += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    // The values are already in percent: the sign is only shown, never applied.
    if (percent) f += QStringLiteral("\"%\"");
    return f;
}

namespace {

// The spreadsheet library writes its numbers through printf, which follows the
// process's locale: under a comma-decimal one the workbook would hold "0,01", which no
// spreadsheet reads as a number. The export runs in the C locale on this thread.
class CNumericLocale {
public:
    // uselocale switches only the calling thread to the new C locale and keeps the previous one
    // for the destructor. If newlocale fails, nothing is switched and the export runs under the
    // current locale.
    CNumericLocale() : mC(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
        if (mC) mPrevious = uselocale(mC);
    }
    ~CNumericLocale() {
        if (mC) {
            uselocale(mPrevious);
            freelocale(mC);
        }
    }
    // Copies are deleted because two copies would both restore and free the same locale.
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t mC;
    locale_t mPrevious = static_cast<locale_t>(0);
};

} // namespace

ExportResult writeGridXlsx(const GridModel& model, const QString& path, const QString& sheet) {
    // Declared first, so the C locale covers every library call below and is restored on each
    // return path.
    const CNumericLocale cLocale;
    ExportResult result;
    result.path = path;
    const QString partial = path + QStringLiteral(".part");
    const QByteArray partialName = QFile::encodeName(partial);
    lxw_workbook* book = workbook_new(partialName.constData());
    if (!book) {
        result.error = QStringLiteral("No se pudo crear el archivo ") + partial;
        return result;
    }
    // Sheet names in .xlsx are limited to 31 characters, and an empty name falls back to a default
    // one.
    const QByteArray sheetName =
        (sheet.isEmpty() ? QStringLiteral("Hoja1") : sheet.left(31)).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(book, sheetName.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");

    const int columns = model.columnCount();
    // There is one format per Number column, made before the rows so every cell of the column
    // shares it. Other columns keep a null entry, and numbers written there get no format.
    std::vector<lxw_format*> numberFormats(static_cast<std::size_t>(columns), nullptr);
    for (int c = 0; c < columns; ++c) {
        const GridColumn& col = model.column(c);
        const QByteArray header = col.header.toUtf8();
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), header.constData(), bold);
        // The pixel width becomes a width in character units: 80 pixels gives 80 / 7 + 1, about
        // 12.4.
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             col.width / 7.0 + 1, nullptr);
        if (model.kind(c) == GridModel::Kind::Number) {
            lxw_format* f = workbook_add_format(book);
            const QByteArray nf = xlsxNumberFormat(col.picture).toUtf8();
            format_set_num_format(f, nf.constData());
            numberFormats[static_cast<std::size_t>(c)] = f;
        }
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        // Data starts at worksheet row 1 because row 0 holds the headers.
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (int c = 0; c < columns; ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const QVariant v = model.rawValue(r, c);
            if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                // An empty date arrives as an invalid QDate and leaves the cell blank.
                if (!d.isValid()) continue;
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
                worksheet_write_datetime(ws, row, col, &dt, dateFormat);
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                       v.typeId() == QMetaType::LongLong) {
                worksheet_write_number(ws, row, col, v.toDouble(),
                                       numberFormats[static_cast<std::size_t>(c)]);
            } else if (v.typeId() == QMetaType::Bool) {
                worksheet_write_boolean(ws, row, col, v.toBool() ? 1 : 0, nullptr);
            } else {
                const QByteArray text = v.toString().toUtf8();
                worksheet_write_string(ws, row, col, text.constData(), nullptr);
            }
        }
    }
    // The file is written at close, so write failures surface here. The partial file is then
    // removed so that no broken workbook is left behind.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        QFile::remove(partial);
        result.error = QStringLiteral("No se pudo grabar el archivo ") + path +
                       QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(err));
        return result;
    }
    std::error_code ec;
    // The rename is the only step that touches path. If it fails, the partial file is removed and
    // the error names the final path.
    std::filesystem::rename(std::filesystem::path(partial.toStdString()),
                            std::filesystem::path(path.toStdString()), ec);
    if (ec) {
        QFile::remove(partial);
        result.error = QStringLiteral("No se pudo grabar el archivo ") + path;
        return result;
    }
    result.ok = true;
    return result;
}

std::filesystem::path exportFolder(const std::filesystem::path& programFolder) {
    return programFolder / "exportaciones";
}

ExportResult exportGridToSpreadsheet(const GridModel& model, Prompter& ui,
                                     const std::filesystem::path& folder,
                                     const std::function<bool(const QUrl&)>& opener) {
    const QString base = QString::fromStdString(model.area().alias());
    // Milliseconds in the time stamp keep two exports of the same area within one second from
    // sharing a name. The alias is also the sheet name.
    const QString name =
        base + QLatin1Char('_') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz")) +
        QStringLiteral(".xlsx");
    std::error_code ec;
    // The error code is not checked here; a folder that cannot be made shows up as the writer's
    // error.
    std::filesystem::create_directories(folder, ec);
    const QString path = QDir(QString::fromStdString(folder.string())).filePath(name);
    ExportResult result = writeGridXlsx(model, path, base);
    if (!result.ok) {
        ui.stop(result.error.toStdString());
        return result;
    }
    const QUrl url = QUrl::fromLocalFile(result.path);
    // A given opener replaces the desktop services. Either way, a false answer only adds an
    // information box, and the export still counts as done.
    const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ui.info("No se encontró un programa para abrir la hoja de cálculo. El archivo quedó en: " +
                QDir::toNativeSeparators(result.path).toStdString());
    return result;
}

} // namespace kit
