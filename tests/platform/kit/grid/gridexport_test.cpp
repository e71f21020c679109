/*
 * Tests writing a grid model to an xlsx workbook in four ways: how pictures map to spreadsheet
 * number formats, what cells a written workbook holds when read back by a Python script with
 * openpyxl, whether the export opens the file or tells where it is, and what error an unwritable
 * path gives. Each test builds a GridTable in a temporary folder and a GridModel over its work
 * area with the shared columns, so rows come in the order of the table's tag.
 */
#include "gridtable.h"

#include "platform/kit/grid/gridexport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <fstream>

using gridtest::D;
using gridtest::GridTable;

namespace {

// Reads a workbook back with openpyxl: one line per cell, "row|column|type|value|format".
std::vector<std::string> readWorkbook(const std::filesystem::path& xlsx) {
    // The script is written beside the workbook, so it is removed with the table's temporary
    // folder.
    const std::filesystem::path script = xlsx.parent_path() / "read.py";
    std::ofstream(script)
        << "import sys, openpyxl\n"
           "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
           "for row in ws.iter_rows():\n"
           "    for c in row:\n"
           "        if c.value is None: continue\n"
           "        v = c.value.strftime('%Y-%m-%d') if hasattr(c.value, 'strftime') else c.value\n"
           "        print(f'{c.row}|{c.column}|{type(c.value).__name__}|{v}|{c.number_format}')\n";
    // "2>&1" sends Python's error output into the same stream, so a failed import or read turns up
    // as lines in the result. The comparison then fails and shows the message, instead of an empty
    // list.
    const std::string cmd = "/usr/bin/python3 " + script.string() + " " + xlsx.string() + " 2>&1";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    // If the pipe cannot be opened, the empty list fails the comparison against the expected
    // cells.
    if (!p) return lines;
    std::array<char, 512> buf{};
    std::string line;
    // fgets reads at most 511 characters plus the terminator, so a longer line would come back as
    // several entries. The cell lines here are far shorter.
    while (fgets(buf.data(), static_cast<int>(buf.size()), p)) {
        line = buf.data();
        // The newline is removed so each line compares equal to the literal it is checked against.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    pclose(p);
    return lines;
}

} // namespace

// Each 9 becomes a 0, grouping becomes #,##0 and a leading $ is kept. A trailing % is quoted as
// literal text: "999.99%" gives 0.00"%". Twelve decimals in the picture give twelve zeros.
TEST(GridExport, NumberFormatsFollowThePictures) {
    EXPECT_EQ(kit::xlsxNumberFormat("$999,999,999.99"), QStringLiteral("$#,##0.00"));
    EXPECT_EQ(kit::xlsxNumberFormat("999"), QStringLiteral("0"));
    EXPECT_EQ(kit::xlsxNumberFormat("999.999"), QStringLiteral("0.000"));
    EXPECT_EQ(kit::xlsxNumberFormat("999.99%"), QStringLiteral("0.00\"%\""));
    EXPECT_EQ(kit::xlsxNumberFormat("99999.999999999999"), QStringLiteral("0.000000000000"));
}

TEST(GridExport, AWorkbookReadBackHoldsTheGridsValues) {
    // The rows are added as 12 then 3, but the model follows the tag, so 3 lands on sheet row 2
    // and 12 on row 3, under the title row. The empty date of row 3 is read as None and skipped,
    // so there is no "2|3" line. Numbers come back as int with format 0, amounts as float with the
    // money format, and dates as datetime with dd/mm/yyyy.
    GridTable t({{12, 1234.5, D(2012, 3, 5), "Tarifa 2012"}, {3, 0.01, {}, "Año"}});
    kit::GridModel m(t.area(), GridTable::columns());
    const std::filesystem::path xlsx = t.folder / "grid.xlsx";
    const kit::ExportResult r =
        kit::writeGridXlsx(m, QString::fromStdString(xlsx.string()), QStringLiteral("Items"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Checks that no file with the ".part" suffix is left beside the workbook after a successful
    // write.
    EXPECT_FALSE(std::filesystem::exists(xlsx.string() + ".part"));
    const std::vector<std::string> cells = readWorkbook(xlsx);
    const std::vector<std::string> expected = {
        "1|1|str|#|General",
        "1|2|str|Monto|General",
        "1|3|str|Fecha|General",
        "1|4|str|Nombre|General",
        "2|1|int|3|0",
        "2|2|float|0.01|$#,##0.00",
        "2|4|str|Año|General",
        "3|1|int|12|0",
        "3|2|float|1234.5|$#,##0.00",
        "3|3|datetime|2012-03-05|dd/mm/yyyy",
        "3|4|str|Tarifa 2012|General",
    };
    EXPECT_EQ(cells, expected);
}

// Uses the opener callback in place of a real file opener. When it reports success, nothing is
// shown and it receives the file URL of the written path. When it fails, exactly one info message
// naming the path is shown.
TEST(GridExport, OpensTheFileOrSaysWhereItIs) {
    GridTable t({{1, 1, {}, "a"}});
    kit::GridModel m(t.area(), GridTable::columns());
    kit::RecordingPrompter ui;
    QUrl openedUrl;
    QTemporaryDir prog;
    const std::filesystem::path folder = kit::exportFolder(prog.path().toStdString());
    kit::ExportResult opened = kit::exportGridToSpreadsheet(m, ui, folder, [&](const QUrl& u) {
        openedUrl = u;
        return true;
    });
    ASSERT_TRUE(opened.ok);
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(openedUrl.toLocalFile(), opened.path);
    EXPECT_TRUE(QFileInfo::exists(opened.path));
    // The clerk finds the file again in the program folder, not in a temporary folder.
    EXPECT_EQ(QFileInfo(opened.path).absolutePath(),
              QDir(prog.path()).filePath(QStringLiteral("exportaciones")));
    // The first file is removed so the second export is checked on its own.
    QFile::remove(opened.path);

    kit::ExportResult notOpened =
        kit::exportGridToSpreadsheet(m, ui, folder, [](const QUrl&) { return false; });
    ASSERT_TRUE(notOpened.ok);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "info");
    EXPECT_NE(ui.calls[0].text.find(notOpened.path.toStdString()), std::string::npos);
    EXPECT_TRUE(QFileInfo::exists(notOpened.path));
    QFile::remove(notOpened.path);
}

// Uses the default sheet name and a folder that does not exist. The failure comes back as ok false
// with a message, not as an exception.
TEST(GridExport, AFolderThatCannotBeWrittenIsReported) {
    GridTable t({{1, 1, {}, "a"}});
    kit::GridModel m(t.area(), GridTable::columns());
    const kit::ExportResult r = kit::writeGridXlsx(m, QStringLiteral("/nonexistent-folder/x.xlsx"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}
