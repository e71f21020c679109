// The report program: started by the main program in its program folder, it takes the
// job of the job record of Report.dbf there. "Print" lays out the records of the form
// table F15CAgs by the named format in the print preview (print and PDF); "New" and
// "Edit" open the designer of a format; "Set" the printer set-up.
//
// "rvformatos --write-formats FOLDER" writes the shipped Forma 15C formats (build time).
// RV_REPORT_PDF, when set, names a folder where "Print" writes a PDF instead of the
// preview (unattended printing).
#include "datastore/reportdesign.h"
#include "datastore/ui/formatdesigner.h"
#include "platform/format/codepage.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Case-insensitive lookup of a name in one folder by scanning its entries. Returns the first match
// in iteration order, or an empty path when nothing matches or the folder cannot be read.
std::filesystem::path findNoCase(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    const std::string wanted = format::UPPER(name);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (format::UPPER(it->path().filename().string()) == wanted) return it->path();
    return {};
}

// Writes the three shipped formats in turn; the first failure is printed to stderr and the exit
// code is 1.
int writeFormats(const std::filesystem::path& folder) {
    tables::Engine db;
    for (const char* f : {"15CAGS.FRX", "15CAGSR.FRX", "15CGTO.FRX"}) {
        if (auto s = datastore::WRITEFORMAT(db, folder / f, datastore::FORMA15CFORMAT(f)); !s) {
            std::fprintf(stderr, "%s\n", s.message.c_str());
            return 1;
        }
    }
    return 0;
}

void stop(const std::string& text) {
    QMessageBox::critical(nullptr, QStringLiteral("Stop"), QString::fromStdString(text));
}

int print(tables::Engine& db, const std::filesystem::path& folder, const std::string& report) {
    const std::filesystem::path frx = findNoCase(folder, report);
    if (frx.empty()) {
        stop("No existe el formato " + report);
        return 1;
    }
    std::vector<datastore::ReportObject> objects;
    if (auto s = datastore::READFORMAT(db, frx, objects); !s) {
        stop(s.message);
        return 1;
    }
    // form stays null when F15CAgs.dbf is not in the folder or does not open, and formatPages then
    // receives no table.
    tables::WorkArea* form = nullptr;
    if (const auto table = findNoCase(folder, "F15CAgs.dbf"); !table.empty())
        if (db.open(table.string(), "F15CAgs", tables::OpenMode::Shared)) form = db.find("F15CAgs");
    const kit::DrawnPage page = datastore::ui::formatPages(objects, form, report);
    const QByteArray pdfFolder = qgetenv("RV_REPORT_PDF");
    if (!pdfFolder.isEmpty()) {
        const std::filesystem::path dir(pdfFolder.toStdString());
        std::filesystem::path out;
        // Takes the first unused numbered name: when 15CAGS-1.pdf exists, 15CAGS-2.pdf is written.
        // The stem comes from the format file actually found.
        for (int n = 1;; ++n) {
            out = dir / (frx.stem().string() + "-" + std::to_string(n) + ".pdf");
            if (!std::filesystem::exists(out)) break;
        }
        // The exit code is 0 only when the PDF was written.
        return kit::writeDrawnPagePdf(out, page) ? 0 : 1;
    }
    kit::showDrawnPage(nullptr, page);
    return 0;
}

} // namespace

// The --write-formats check runs before QApplication is built, so the formats are written without
// creating an application object.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-formats") == 0) return writeFormats(argv[2]);
    QApplication app(argc, argv);
    tables::Engine db;
    // Report.dbf is opened relative to the current folder. Its MODE, PATH and REPORT are read
    // trimmed, and it is closed before the job runs.
    if (!db.open("Report.dbf", "reporte", tables::OpenMode::Shared)) {
        stop("No se encontró el registro de trabajo (Report.dbf)");
        return 1;
    }
    tables::WorkArea& job = db.area("reporte");
    const std::string mode = format::ALLTRIM(job.getC("MODE"));
    std::string folderText = format::ALLTRIM(job.getC("PATH"));
    // An empty PATH means the current folder.
    const std::filesystem::path folder =
        folderText.empty() ? std::filesystem::current_path() : std::filesystem::path(folderText);
    std::string report = format::ALLTRIM(job.getC("REPORT"));
    db.close("reporte");
    // Modes are compared exactly, case included.
    if (mode == "Print") return print(db, folder, report);
    if (mode == "Set") {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(QStringLiteral("Configuración de la impresora"));
        dialog.exec();
        return 0;
    }
    if (mode == "New" || mode == "Edit") {
        std::filesystem::path frx = findNoCase(folder, report);
        std::vector<datastore::ReportObject> objects;
        // Edit of a format that is not found falls through to asking for a name, the same as New.
        if (mode == "Edit" && !frx.empty()) {
            if (auto s = datastore::READFORMAT(db, frx, objects); !s) {
                stop(s.message);
                return 1;
            }
        } else {
            bool ok = false;
            QString name = QInputDialog::getText(nullptr, QStringLiteral("Nuevo Formato"),
                                                 QStringLiteral("Nombre del formato:"),
                                                 QLineEdit::Normal, QString(), &ok)
                               .trimmed();
            if (!ok || name.isEmpty()) return 0;
            // Example: "Mi formato" becomes "Mi formato.FRX", while "x.frx" is kept as it is.
            if (!name.endsWith(QStringLiteral(".FRX"), Qt::CaseInsensitive))
                name += QStringLiteral(".FRX");
            frx = folder / name.toStdString();
        }
        // The designer gets the target path and the objects read, which are empty for a new
        // format.
        datastore::ui::FormatDesigner designer(nullptr, db, frx, objects);
        designer.resize(1000, 600);
        designer.exec();
        return 0;
    }
    // Any other MODE is reported with its text, and the exit code is 1.
    stop("Trabajo desconocido: " + mode);
    return 1;
}
