/*
 * Hands report work to a separate reports program. FREP writes the mode, the program folder and
 * the format name into the first record of the open "reporte" table, then starts the program
 * through env.runProgram. REPORTFORMATS lists the folder's .FRX files and SELREPORTE lets the user
 * pick one. EDITAREPORTE and PREVREP then pass the choice to FREP in "Edit" or "Print" mode. For a
 * Forma 15C format, PREVREP closes F15CAgs around the run and reopens it exclusively afterwards.
 */
#include "datastore/reportformats.h"
#include "platform/format/text.h"

#include "datastore/catalogue.h"
#include "platform/format/codepage.h"

#include <algorithm>
#include <system_error>

namespace datastore {

namespace {

// Compares the last four characters without regard to case. A bare ".frx" passes here;
// REPORTFORMATS leaves it out by length.
bool endsWithFrx(const std::string& name) {
    const std::string u = format::upperAscii(name);
    return u.size() >= 4 && u.compare(u.size() - 4, 4, ".FRX") == 0;
}

// The Forma 15C formats, by the name the printing passes.
struct FormFormat {
    const char* alias;
    const char* file;
};
constexpr FormFormat kFormFormats[] = {
    {"F15CAGS", "15CAGS.FRX"}, {"F15CAGSR", "15CAGSR.FRX"}, {"F15CGTO", "15CGTO.FRX"}};
constexpr const char* kFormAlias = "F15CAgs";

// Falls back to the plain joined path when resolve finds no file, and leaves an already open table
// as it is. An index is added under the file's own stem only when the catalogue lists tags.
tables::Status reopenForm(tables::Engine& db, const std::filesystem::path& programFolder) {
    const TableDef& def = CATALOGUEENTRY(kFormAlias);
    std::filesystem::path path = db.resolve((programFolder / def.file).string());
    if (path.empty()) path = programFolder / def.file;
    if (db.isOpen(kFormAlias)) return tables::Status::success();
    if (auto s = db.open(path.string(), kFormAlias, tables::OpenMode::Exclusive); !s) return s;
    if (!def.tags.empty()) {
        if (auto s = db.area(kFormAlias).addIndex(path.stem().string()); !s) return s;
    }
    return tables::Status::success();
}

} // namespace

std::string REPORTFILENAME(const std::string& name) {
    return endsWithFrx(name) ? name : name + ".FRX";
}

bool FREP(ReportEnv& env, const std::string& mode, const std::string& name,
          const std::filesystem::path& programFolder) {
    tables::WorkArea* job = env.db.find("reporte");
    if (job == nullptr) {
        env.ui.stop("La tabla de trabajos de reportes (Report.dbf) no está abierta");
        return false;
    }
    job->goTop();
    if (job->eof()) {
        env.ui.stop("La tabla de trabajos de reportes (Report.dbf) no tiene su registro");
        return false;
    }
    const std::string folder =
        programFolder.string() + static_cast<char>(std::filesystem::path::preferred_separator);
    // The lock covers the three puts and the commit, and the record is unlocked whether or not
    // they succeed. The first failed put skips the rest.
    job->lock();
    tables::Status s = job->put("MODE", mode);
    if (s) s = job->put("PATH", folder);
    if (s) s = job->put("REPORT", REPORTFILENAME(name));
    if (s) s = job->commit();
    job->unlock();
    if (!s) {
        env.ui.stop("No se pudo escribir el trabajo del programa de reportes: " + s.message);
        return false;
    }
    if (!env.runProgram || !env.runProgram(programFolder)) {
        env.ui.stop("No se pudo iniciar el programa de reportes");
        return false;
    }
    return true;
}

std::vector<std::string> REPORTFORMATS(const std::filesystem::path& programFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A listing error ends the loop and keeps the names gathered so far. They are sorted byte by
    // byte, so upper-case names come before lower-case ones.
    for (std::filesystem::directory_iterator it(programFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && endsWithFrx(name) && name.size() > 4) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string SELREPORTE(ReportEnv& env, const std::filesystem::path& programFolder) {
    const std::vector<std::string> names = REPORTFORMATS(programFolder);
    if (names.empty()) {
        env.ui.info("No existen reportes");
        return kNoFormat;
    }
    // With no pickFormat callback, or a blank choice, the result is kNoFormat just as for an empty
    // folder, but only the empty folder shows a message.
    std::string picked = env.pickFormat ? env.pickFormat(names) : std::string();
    if (format::ALLTRIM(picked).empty()) return kNoFormat;
    return picked;
}

bool EDITAREPORTE(ReportEnv& env, const std::filesystem::path& programFolder) {
    const std::string picked = SELREPORTE(env, programFolder);
    // A list closed without a choice edits nothing.
    if (picked == kNoFormat) return false;
    return FREP(env, "Edit", picked, programFolder);
}

bool PREVREP(ReportEnv& env, const std::string& alias, const std::filesystem::path& programFolder) {
    std::string form;   // the form table to release, empty for none
    std::string format; // the format file to print
    if (format::ALLTRIM(alias).empty()) {
        format = SELREPORTE(env, programFolder);
        if (format == kNoFormat) return false;
        // The picked format prints as picked; a Forma 15C format only releases the table.
        for (const FormFormat& f : kFormFormats)
            if (format::upperAscii(format) == f.file) form = kFormAlias;
    } else {
        // Another name prints the format of that name and releases no table.
        format = alias;
        // Matching trims the alias and ignores case, so " f15cgto" prints "15CGTO.FRX" and
        // releases F15CAgs. An unmatched alias goes to FREP as given, untrimmed.
        for (const FormFormat& f : kFormFormats) {
            if (format::upperAscii(format::ALLTRIM(alias)) == f.alias) {
                format = f.file;
                form = kFormAlias;
            }
        }
    }
    // The table is reopened whether or not FREP succeeded. A failed reopen shows its own message
    // and returns false, whatever FREP returned.
    if (!form.empty()) env.db.close(form);
    const bool ran = FREP(env, "Print", format, programFolder);
    if (!form.empty()) {
        if (tables::Status s = reopenForm(env.db, programFolder); !s) {
            env.ui.stop("No se pudo abrir de nuevo la tabla F15CAgs: " + s.message);
            return false;
        }
    }
    return ran;
}

} // namespace datastore
