/*
 * Checks whether the update server offers newer tables or a newer program and installs what the
 * user accepts. STARTUPCHECK downloads the list of latest updates and hands its lines to
 * HASACTUALIZACIONES. That function compares the lines with the newest month held in the open
 * tables and with the running version, then calls ACTUALIZATABLAS and ACTUALIZAPROGRAMA. Both
 * close every table through env.db before they change files and must reopen them unless the
 * program is about to quit. The INICIA table supplies the server's base URL and is opened on
 * demand by each caller that needs it.
 */
#include "update/check.h"

#include "datastore/catalogue.h"
#include "datastore/lines.h"
#include "platform/format/codepage.h"
#include "platform/format/number.h"
#include "platform/format/months.h"
#include "update/download.h"
#include "update/handover/extractzip.h"
#include "update/handover/programlock.h"
#include "update/handover/signature.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace update {

namespace {

namespace fs = std::filesystem;

const char* const kNoInternet = "No hay internet disponible para buscar actualizaciones";
const char* const kBadSignature =
    "El archivo de programa descargado no tiene una firma valida. No se instalo la actualizacion";

void openInicia(tables::Engine& db, const fs::path& prog) {
    // INICIA is opened only once; later calls find the open work area and return at once.
    if (db.find("INICIA")) return;
    db.open((prog / "INICIA.DBF").string(), "INICIA", tables::OpenMode::Shared);
}

// Walks TIndices from its latest year back to its first; at the first month, from
// December down, whose field is not 0, the pair becomes that month and year.
void latestMonth(tables::Engine& db, const std::function<std::string_view(int)>& field,
                 MonthYear& pair) {
    // When TIndices is not open, pair keeps whatever value it held before, such as the starting
    // {1, 2011} or the result of an earlier call.
    tables::WorkArea* a = db.find("TIndices");
    if (!a) return;
    a->setOrder("Anio");
    a->goBottom();
    while (!a->eof() && !a->bof()) {
        for (int m = 12; m >= 1; --m) {
            // field(m) names the column of month m, so the first non-zero month found from
            // December down is the newest one with data in that year.
            if (a->getN(field(m)).value() != 0) {
                pair = {m, static_cast<int>(a->getN("Anio").value())};
                return;
            }
        }
        const auto before = a->recno();
        a->skip(-1);
        if (a->recno() == before) break; // the first record was examined
    }
}

// Takes the month and year of the Vigencia date in the alias's last record; an absent or empty
// table leaves pair unchanged.
void latestTable(tables::Engine& db, std::string_view alias, MonthYear& pair) {
    tables::WorkArea* a = db.find(alias);
    if (!a) return;
    a->goBottom();
    if (a->eof()) return;
    const format::Date d = a->getD("Vigencia");
    pair = {d.month(), d.year()};
}

// Example: {3, 2024} against {12, 2023} is newer because the year is greater; {3, 2024} against
// {5, 2024} is not.
bool newer(const MonthYear& line, const MonthYear& local) {
    return line.year > local.year || (line.year == local.year && line.month > local.month);
}

std::string join(const std::string& base, const std::string& file) {
    return base + "/" + file;
}

// Opens the tables again after they were closed; false when one could not be opened.
bool reopen(const fs::path& work, const fs::path& prog, UpdateEnv& env) {
    if (!datastore::ABREARCHIVOS(env.db, work, prog, env.ui, env.meter)) return false;
    openInicia(env.db, prog);
    return true;
}

} // namespace

std::string URLACTUA(tables::Engine& db, const fs::path& prog) {
    openInicia(db, prog);
    tables::WorkArea* a = db.find("INICIA");
    if (!a) return {};
    a->goTop();
    if (a->eof()) return {};
    return format::ALLTRIM(a->getC("UrlActua"));
}

MonthYear LISTMONTHYEAR(const std::string& line) {
    MonthYear r;
    // Characters 8 and 9 are indices 7 and 8. A line of seven characters or fewer leaves month 0.
    // A line whose indices 7 and 8 hold "03" and that ends in "2024" gives {3, 2024}.
    if (line.size() > 7) r.month = static_cast<int>(format::VAL(line.substr(7, 2)).value());
    r.year = static_cast<int>(
        format::VAL(line.size() > 4 ? line.substr(line.size() - 4) : line).value());
    return r;
}

Next HASACTUALIZACIONES(const std::vector<std::string>& lines, const fs::path& work,
                        const fs::path& prog, UpdateEnv& env) {
    if (lines.size() < 5) return Next::Continue;
    bool tablesNews = false;
    // This pair is reused by all four lookups, and each lookup overwrites it only when it finds
    // data.
    MonthYear pair{1, 2011};

    latestMonth(env.db, format::inpcField, pair);
    if (newer(LISTMONTHYEAR(lines[0]), pair)) {
        tablesNews = true;
        env.ui.info("Hay actualizaciones de INPC disponibles");
    }
    latestMonth(env.db, format::rateField, pair);
    if (newer(LISTMONTHYEAR(lines[1]), pair)) {
        tablesNews = true;
        env.ui.info("Hay actualizaciones de Recargos disponibles");
    }
    latestTable(env.db, "Tablas", pair);
    if (newer(LISTMONTHYEAR(lines[2]), pair)) {
        tablesNews = true;
        env.ui.info("Hay actualizaciones de Tablas de ISR disponibles");
    }
    latestTable(env.db, "TCongres", pair);
    if (newer(LISTMONTHYEAR(lines[3]), pair)) {
        tablesNews = true;
        env.ui.info("Hay actualizaciones de Tablas de ajuste disponibles");
    }
    const std::string& v = lines[4];
    // Only the last four characters of the version line are compared, as a number, with
    // env.version.
    const double offered = format::VAL(v.size() > 4 ? v.substr(v.size() - 4) : v).value();
    const bool programNews = offered > format::VAL(env.version).value();

    if (tablesNews &&
        env.ui.yesNo("Hay actualizaciones disponibles. ¿Desea actualizar automaticamente?")) {
        // A table update that fails stops the check here. Otherwise the program update is still
        // offered, even after the tables were updated.
        if (ACTUALIZATABLAS(work, prog, env) == Next::Fail) return Next::Fail;
    }
    if (programNews &&
        env.ui.yesNo("Hay una actualizacion del programa disponible. ¿Desea actualizar?", "")) {
        return ACTUALIZAPROGRAMA(work, prog, env);
    }
    return Next::Continue;
}

Next ACTUALIZATABLAS(const fs::path& work, const fs::path& prog, UpdateEnv& env) {
    // The archive is saved in the working folder, the same folder it is unpacked over.
    const fs::path archive = work / "tablas.zip";
    if (!DESCARGAARCHIVOURL(join(URLACTUA(env.db, prog), "tablas.zip"), archive, env.box,
                            env.settings)) {
        env.ui.alert(kNoInternet);
        // The download failed before any table was closed, so the tables are still open here.
        return Next::Continue;
    }
    // No table stays open while its files may be replaced by the unpack.
    env.db.closeAll();
    const ziparchive::Extraction x = EXTRACTZIPDETAIL(archive, work);
    if (!x.ok) env.ui.stop("No pudo descomprimirse el archivo de tablas");
    // The tables are reopened whether or not the unpack succeeded, since closeAll ran either way.
    if (!reopen(work, prog, env)) return Next::Fail;
    // Only a complete unpack is an update; a refused archive changed nothing.
    if (x.ok) env.ui.info("Actualizacion de tablas efectuada");
    return Next::Continue;
}

Next ACTUALIZAPROGRAMA(const fs::path& work, const fs::path& prog, UpdateEnv& env) {
    const std::string base = URLACTUA(env.db, prog);
    // Both the archive and its signature go into the program folder.
    const fs::path archive = prog / "rerevoru.zip";
    const fs::path sig = prog / "rerevoru.zip.sig";
    if (!DESCARGAARCHIVOURL(join(base, "rerevoru.zip"), archive, env.box, env.settings)) {
        env.ui.alert(kNoInternet);
        return Next::Continue;
    }
    // Program code is installed only with a valid signature; an archive without one
    // is removed, so the updater cannot find it either.
    std::error_code ec;
    if (!DESCARGAARCHIVOURL(join(base, "rerevoru.zip.sig"), sig, env.box, env.settings) ||
        !VERIFICAFIRMA(archive, sig, env.settings.programKey)) {
        fs::remove(archive, ec);
        fs::remove(sig, ec);
        env.ui.stop(kBadSignature);
        return Next::Continue;
    }
    // The lock is taken before the updater starts, so the updater can tell that this process is
    // still running.
    HOLDPROGRAMLOCK(prog);
    env.db.closeAll();
    if (!env.launch(prog / UPDATERFILE(), prog)) {
        env.ui.stop("No pudo iniciarse el programa de actualizacion " +
                    (prog / UPDATERFILE()).string() + ". El programa sigue con la version actual");
        return reopen(work, prog, env) ? Next::Continue : Next::Fail;
    }
    // Quit requires the caller to end the program; the tables are already closed at this point.
    return Next::Quit;
}

Next STARTUPCHECK(const fs::path& work, const fs::path& prog, UpdateEnv& env) {
    HOLDPROGRAMLOCK(prog);
    openInicia(env.db, prog);
    const fs::path list = work / "UltimasActualizaciones.txt";
    // The list is saved under a different name in the working folder. A failed download skips the
    // check without a message.
    if (!DESCARGAARCHIVOURL(join(URLACTUA(env.db, prog), "UltimasTablas.txt"), list, env.box,
                            env.settings))
        return Next::Continue;
    std::ifstream in(list, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The whole file is read as bytes and split into lines by CONVIERTEMEMOENARRAY.
    return HASACTUALIZACIONES(datastore::CONVIERTEMEMOENARRAY(text.str()), work, prog, env);
}

} // namespace update
