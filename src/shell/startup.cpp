/*
 * Runs the data side of program start-up: it prepares INICIA.DBF and fixes the working folder,
 * creates and opens the tables, runs the optional update check, then loads the minimum wage, four
 * status texts and the notary's data. STARTUP calls these steps in that order and returns at the
 * first failure. PREPARAINICIA must come first, because it sets W_CDIRTRABAJO and the engine's
 * default folder and search path, which the later steps use. The helpers latestMonth and
 * lastTableName find work areas by alias and fall back to fixed texts when a table is absent or
 * empty.
 */
#include "shell/startup.h"

#include "datastore/catalogue.h"
#include "platform/format/codepage.h"
#include "platform/format/months.h"

#include <array>
#include <functional>

#ifndef RV_UPDATE_HOST
#error "RV_UPDATE_HOST must be defined by the build (the update server of the installation)"
#endif

namespace shell {

namespace {

// The caption of every stop message STARTUP shows.
const char* const kAtencion = "¡ ATENCION !";

// Searches TIndices from its latest year backwards for the latest month whose field
// is not 0; `field` names month m's field and `picture` formats the value.
std::string latestMonth(tables::Engine& db, const std::function<std::string_view(int)>& field,
                        std::string_view picture, const std::string& none) {
    // The result starts as `none`, so an absent TIndices, or one whose month fields are all 0,
    // yields that text in upper case.
    std::string result = none;
    tables::WorkArea* a = db.find("TIndices");
    if (!a) return format::UPPER(result);
    a->setOrder("Anio");
    // Starting at the bottom of the Anio order gives the latest year first. Months run from 12
    // down to 1, so a year whose months 3 and 4 hold nonzero values reports month 4.
    a->goBottom();
    bool found = false;
    while (!a->eof() && !a->bof() && !found) {
        for (int m = 12; m >= 1; --m) {
            const format::Number v = a->getN(field(m));
            if (v.value() != 0) {
                result = std::string(format::monthName(m)) + " " +
                         format::STRZERO(a->getN("Anio").value(), 4) + " (" +
                         format::ALLTRIM(format::TRANSFORM(v.value(), picture)) + ")";
                found = true;
                break;
            }
        }
        if (!found) {
            // Stops when skipping back left the record number unchanged and bof is not set, which
            // would otherwise examine the same record forever; when bof is set, the loop condition
            // ends the search.
            const auto before = a->recno();
            a->skip(-1);
            if (a->recno() == before && !a->bof()) break; // the first record was examined
        }
    }
    return format::UPPER(result);
}

// Reads only the last record in the area's current order; an absent or empty area gives "NO HAY
// TABLA".
std::string lastTableName(tables::Engine& db, std::string_view alias) {
    tables::WorkArea* a = db.find(alias);
    if (!a) return "NO HAY TABLA";
    a->goBottom();
    if (a->eof()) return "NO HAY TABLA";
    return format::UPPER(a->getC("Nombre"));
}

tables::Status startupTableFailure(const std::string& what, const std::filesystem::path& path,
                                   const std::string& why) {
    return tables::Status::failure(what + " " + path.string() + ": " + why);
}

} // namespace

// If the current folder cannot be read, falls back to "." instead of failing.
std::filesystem::path PROGRAMFOLDER() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : p;
}

// RV_UPDATE_HOST is a build-time literal, which the #error above requires to exist.
std::string DEFAULTURLACTUA() {
    return std::string("http://") + RV_UPDATE_HOST + "/Corvana";
}

tables::Status PREPARAINICIA(tables::Engine& db, ProgramState& st) {
    const auto prog = st.programFolder;
    const auto iniPath = prog / "INICIA.DBF";
    const auto existing = db.resolve(iniPath.string());
    // An empty result from resolve is taken to mean there is no file yet, so the file is created
    // at the program-folder path.
    const auto path = existing.empty() ? iniPath : existing;
    if (existing.empty()) {
        const std::vector<tables::FieldDef> fields = {
            {"NomEmpresa", 'C', 60, 0}, {"DirTrabajo", 'C', 40, 0}, {"UrlActua", 'C', 100, 0}};
        // Each step runs only if the previous one succeeded, so s carries the first failure. The
        // new file is opened exclusive, given one record with the two defaults, and closed before
        // the shared open below.
        tables::Status s = db.create(path.string(), fields);
        if (s) s = db.open(path.string(), "Inicia", tables::OpenMode::Exclusive);
        if (s) {
            tables::WorkArea& a = db.area("Inicia");
            s = a.appendBlank();
            if (s) s = a.put("NomEmpresa", std::string_view("Morvelta"));
            if (s) s = a.put("UrlActua", std::string_view(DEFAULTURLACTUA()));
            if (s) s = a.commit();
            db.close("Inicia");
        }
        if (!s) return startupTableFailure("No pudo crearse el archivo de inicio", path, s.message);
    }

    if (auto s = db.open(path.string(), "INICIA", tables::OpenMode::Shared); !s)
        return startupTableFailure("No pudo abrirse el archivo de inicio", path, s.message);
    tables::WorkArea& a = db.area("INICIA");
    // A file of another structure is rejected before any write; it is closed first, which frees
    // the INICIA alias.
    if (a.fieldPos("DirTrabajo") < 0 || a.fieldPos("UrlActua") < 0) {
        db.close("INICIA");
        return startupTableFailure("La estructura del archivo de inicio esta mal definida", path,
                                   "falta el campo DirTrabajo o UrlActua");
    }
    a.goTop();
    tables::Status s;
    // A start-up table without its record would leave the working folder empty, and
    // the tables would then be made in the program folder.
    if (a.eof()) s = a.appendBlank();
    // The working folder is always prog/datos, whatever DirTrabajo held before.
    const auto work = prog / "datos";
    if (s) s = a.put("DirTrabajo", std::string_view(work.string()));
    if (s) s = a.commit();
    if (!s) {
        db.close("INICIA");
        return startupTableFailure("No pudo escribirse el archivo de inicio", path, s.message);
    }
    st.W_CDIRTRABAJO = format::ALLTRIM(a.getC("DirTrabajo"));
    // DirTrabajo holds 40 characters: a longer folder comes back cut, and the cut
    // name would point somewhere else. The folder itself is always prog/datos.
    if (st.W_CDIRTRABAJO != work.string()) st.W_CDIRTRABAJO = work.string();
    // From here on the engine takes the working folder as its default folder and its only search
    // path.
    db.setDefaultFolder(work);
    db.setSearchPath({work});
    return tables::Status::success();
}

std::string BUSCAULTIMOINPC(tables::Engine& db) {
    // The picture gives INPC values four decimals; the rate picture below gives two.
    return latestMonth(db, format::inpcField, "99999.9999", "No hay indices");
}

std::string BUSCAULTIMATASA(tables::Engine& db) {
    return latestMonth(db, format::rateField, "99.99", "No hay tasas");
}

std::string BUSCAULTIMA154(tables::Engine& db) {
    return lastTableName(db, "Tablas");
}
std::string BUSCAULTIMAAJUSTE(tables::Engine& db) {
    return lastTableName(db, "TCongres");
}

// Reads whichever Params record is current, so the caller positions it first.
void LEEDATOSNOTARIO(tables::Engine& db, ProgramState& st) {
    tables::WorkArea* a = db.find("Params");
    if (!a) {
        st.W_CNOMBRE.clear();
        // Without Params the number becomes 0 with width 6 and no decimals, the same shape as the
        // N6 field.
        st.W_NNUMNOTA = format::Number(0.0, 6, 0);
        return;
    }
    st.W_CNOMBRE = format::UPPER(format::ALLTRIM(a->getC("Nombre")));
    st.W_NNUMNOTA = a->getN("Numero");
}

std::string WINDOWTITLE(const ProgramState& st) {
    // STR pads the number to 6 characters, so notary 15 shows with four leading spaces.
    return "Lic. " + format::ALLTRIM(st.W_CNOMBRE) + ";    Notario Público No. " +
           format::STR(st.W_NNUMNOTA.value(), 6);
}

std::string MESSAGEBARTEXT(const ProgramState& st) {
    return "Sistema para cálculo de Enajenación y Adquisición de Bienes Inmuebles (" +
           std::string("2012") + ") " + st.WCVERSION;
}

StartResult STARTUP(tables::Engine& db, ProgramState& st, kit::Prompter& ui,
                    datastore::MeterRunner& meter, const UpdateCheck& updateCheck) {
    StartResult r;
    // exitCode starts at 1, so every early return reports failure; only the full path sets 0 and
    // run.
    r.exitCode = 1;
    if (auto s = PREPARAINICIA(db, st); !s) {
        ui.stop(s.message, kAtencion);
        return r;
    }
    const std::filesystem::path work = st.W_CDIRTRABAJO;
    if (auto s = datastore::CREAARCHIVOS(db, work, st.programFolder); !s) {
        ui.stop(s.message, kAtencion);
        return r;
    }
    // ABREARCHIVOS receives ui and returns only a bool, so STARTUP adds no message of its own.
    if (!datastore::ABREARCHIVOS(db, work, st.programFolder, ui, meter)) return r;
    // INICIA is opened again under the same alias once the data store is open, before the update
    // check runs.
    db.open((st.programFolder / "INICIA.DBF").string(), "INICIA", tables::OpenMode::Shared);
    if (updateCheck) {
        const int code = updateCheck(db, st);
        // Any negative code lets start-up go on; 0 or more ends it with that code, leaving run
        // false.
        if (code >= 0) {
            r.exitCode = code;
            return r;
        }
    }

    st.W_NSALMINZONA = CARGASALARIODEF(db);
    r.texts.inpc = BUSCAULTIMOINPC(db);
    r.texts.tasa = BUSCAULTIMATASA(db);
    r.texts.tabla154 = BUSCAULTIMA154(db);
    r.texts.ajuste = BUSCAULTIMAAJUSTE(db);
    // Puts Params on its first record, because LEEDATOSNOTARIO reads the current one.
    if (tables::WorkArea* p = db.find("Params")) p->goTop();
    LEEDATOSNOTARIO(db, st);
    r.run = true;
    r.exitCode = 0;
    return r;
}

} // namespace shell
