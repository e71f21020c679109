/*
 * Saves, reopens and exports an acquisition calculation as files. GRABACALCULOA writes a .MED file
 * of the wizard's variables and copies of AuxVenA and AuxAdqA under the same base with "AE.dbf"
 * and "AA.dbf". Each file is staged beside its final name and committed together; a failure before
 * that discards the staged files. Reopening takes two calls. ABRECALCULOA finds the three files,
 * loads both tables and returns the stored type with the base. reopenVariables then restores the
 * variables into a state from the .MED file at that base. GENDECLARANOTADQUI writes the acquirer
 * and seller Declaranot texts from the current rows.
 */
#include "acquisition/savedcalc.h"

#include "acquisition/calculation.h"
#include "acquisition/rows.h"
#include "datastore/declaranot.h"
#include "datastore/filewrite.h"
#include "datastore/savedvars.h"
#include "platform/format/codepage.h"

#include <fstream>
#include <system_error>

namespace acquisition {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "Seleccione la ruta y el nombre del archivo";
constexpr const char* kNombreInvalido = "Nombre invalido";
constexpr const char* kSinCalculo = "No se ha efectuado calculo";
constexpr const char* kAdquirientes = "_AdquirientesA.TXT";
constexpr const char* kEnajenantes = "_EnajenantesA.TXT";

// Adds text with no path separator: "calculos/CALC1" plus "AA.dbf" gives "calculos/CALC1AA.dbf".
fs::path withSuffix(const fs::path& base, const char* suffix) {
    fs::path p = base;
    p += suffix;
    return p;
}

datastore::SavedType savedTypeOf(VarType t) {
    switch (t) {
    case VarType::Text:
        return datastore::SavedType::Text;
    case VarType::Number:
        return datastore::SavedType::Number;
    case VarType::Date:
        return datastore::SavedType::Date;
    case VarType::Logical:
        return datastore::SavedType::Logical;
    }
    return datastore::SavedType::Text;
}

// A stored record is read only when it is one of the acquisition variables, under the
// name (cut to 10 characters) and with the type they are saved with.
bool declared(std::string_view name, datastore::SavedType type) {
    for (const VarInfo& v : calcVariables())
        if (v.savedName == name && savedTypeOf(v.type) == type) return true;
    return false;
}

// The existing file of a path, its name matched without regard to case in its folder
// (a calculation saved on another system may differ in case).
std::optional<fs::path> findFile(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string wanted = format::UPPER(path.filename().string());
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (format::UPPER(entry.path().filename().string()) == wanted) return entry.path();
    }
    return std::nullopt;
}

// Asks before files that exist are replaced; true when none exists or the user agrees.
bool mayReplace(kit::Prompter& ui, const std::vector<fs::path>& paths) {
    std::string existing;
    std::error_code ec;
    for (const fs::path& p : paths)
        if (fs::exists(p, ec)) existing += "\n" + p.string();
    if (existing.empty()) return true;
    return ui.yesNo("Ya existen los archivos:" + existing + "\n\n¿Desea reemplazarlos?",
                    "Select an option", false);
}

// Writes bytes to a staged file; a failure names the file it stands for.
tables::Status writeBytes(const fs::path& temp, const std::string& bytes, const fs::path& final) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
    }
    if (!out) return tables::Status::failure("No se pudo escribir el archivo " + final.string());
    return tables::Status::success();
}

using Staged = std::vector<std::pair<fs::path, fs::path>>; // temporary -> final

// The variables file and the two table copies, staged beside their final names and
// renamed into place together.
tables::Status saveFiles(FileEnv& env, const CalcState& s, const fs::path& medFile,
                         const fs::path& base) {
    tables::WorkArea* ven = env.db.find("AuxVenA");
    tables::WorkArea* adq = env.db.find("AuxAdqA");
    if (!ven || !adq) return tables::Status::failure("Las tablas de trabajo no estan abiertas");
    std::vector<datastore::SavedVariable> vars;
    for (const VarInfo* v : wizardVariables(s.kind)) {
        datastore::SavedValue value = v->get(s, env.handover);
        // The file holds its texts in the Windows code page.
        if (auto* text = std::get_if<std::string>(&value)) *text = format::utf8ToCp1252(*text);
        vars.push_back({v->name, std::move(value)});
    }
    const std::string bytes = datastore::ENCODESAVEDVARS(vars, "WM_");

    Staged staged;
    auto stage = [&](const fs::path& final) {
        staged.emplace_back(datastore::TEMPBESIDE(final), final);
        return staged.back().first;
    };
    tables::Status st = writeBytes(stage(medFile), bytes, medFile);
    // Each table is committed before it is copied so the copy holds the pending edits. It goes
    // back to its first row whatever the outcome, and the loop stops at the first failure.
    for (auto [area, suffix] : {std::pair{ven, "AE.dbf"}, std::pair{adq, "AA.dbf"}}) {
        if (!st) break;
        st = area->commit();
        if (st) st = area->copyTo(stage(withSuffix(base, suffix)));
        area->goTop();
    }
    if (!st) {
        datastore::DISCARDSTAGED(staged);
        return st;
    }
    return datastore::COMMITSTAGED(staged);
}

datastore::SavedRead readVariables(const fs::path& medFile) {
    // declared is passed as the filter on the stored records; the texts read are then converted
    // from the Windows code page to UTF-8.
    datastore::SavedRead read = datastore::READSAVEDVARS(medFile, declared);
    for (datastore::SavedVariable& v : read.vars)
        if (auto* text = std::get_if<std::string>(&v.value)) *text = format::cp1252ToUtf8(*text);
    return read;
}

// Loads a work table from a copy: the copy is opened first, so a damaged copy leaves
// the table as it was.
tables::Status checkCopy(tables::Engine& db, const fs::path& copy) {
    // The alias exists only for this trial open and is closed at once when the open succeeds.
    const std::string alias = "__copia_adq";
    tables::Status st = db.open(copy.string(), alias, tables::OpenMode::Shared);
    if (st) db.close(alias);
    return st;
}

// The table is emptied before it is filled from the copy, and it ends at its first row whatever
// the outcome.
tables::Status loadTable(tables::WorkArea& area, const fs::path& copy) {
    tables::Status st = area.zap();
    if (st) st = area.appendFrom(copy);
    if (st) st = area.commit();
    area.goTop();
    return st;
}

} // namespace

FileQuestion saveQuestion(const fs::path& programFolder) {
    return {"Calculos", "*.MED", kTitle, programFolder / "calculos"};
}

FileQuestion declaranotQuestion(const fs::path& programFolder) {
    return {"Declaranot", std::string("*") + kAdquirientes, kTitle, programFolder / "declaranot"};
}

// Only the file name is upper-cased, and ".MED" is added when missing: " calculos/calc1 " gives
// "calculos/CALC1.MED", and "calc1.med" gives "CALC1.MED".
fs::path savedName(const std::string& chosen) {
    const fs::path p(format::ALLTRIM(chosen));
    std::string file = format::UPPER(p.filename().string());
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".MED") != 0) file += ".MED";
    return p.parent_path() / file;
}

// Always removes the last four characters, the ".MED" of a savedName result: "calculos/CALC1.MED"
// gives "calculos/CALC1".
fs::path baseOf(const fs::path& savedFile) {
    std::string s = savedFile.string();
    if (s.size() >= 4) s.resize(s.size() - 4);
    return fs::path(s);
}

// The name is checked first, then WLYACALCULADO, then the replace question. Returns true only
// after the files are in place and the user has been told where.
bool GRABACALCULOA(FileEnv& env, const CalcState& s, const fs::path& programFolder) {
    const std::string chosen = env.askFile(saveQuestion(programFolder));
    if (format::ALLTRIM(chosen).empty() || fs::path(format::ALLTRIM(chosen)).filename().empty()) {
        env.ui.alert(kNombreInvalido);
        return false;
    }
    if (!s.WLYACALCULADO) {
        env.ui.alert(kSinCalculo);
        return false;
    }
    const fs::path medFile = savedName(chosen);
    const fs::path base = baseOf(medFile);
    if (!mayReplace(env.ui, {medFile, withSuffix(base, "AE.dbf"), withSuffix(base, "AA.dbf")}))
        return false;
    if (tables::Status st = saveFiles(env, s, medFile, base); !st) {
        env.ui.stop("No se pudo grabar el calculo.\n" + st.message);
        return false;
    }
    env.ui.info("El archivo fue almacenado en " + medFile.string());
    return true;
}

// All three files must exist before anything is read. The variables file is read and both copies
// are opened on trial before either table is replaced.
std::optional<Reopened> ABRECALCULOA(FileEnv& env, const fs::path& programFolder) {
    const std::string chosen = env.askFile(saveQuestion(programFolder));
    if (format::ALLTRIM(chosen).empty() || fs::path(format::ALLTRIM(chosen)).filename().empty()) {
        env.ui.alert(kNombreInvalido);
        return std::nullopt;
    }
    const fs::path asked = savedName(chosen);
    const std::optional<fs::path> medFile = findFile(asked);
    const std::optional<fs::path> venCopy = findFile(withSuffix(baseOf(asked), "AE.dbf"));
    const std::optional<fs::path> adqCopy = findFile(withSuffix(baseOf(asked), "AA.dbf"));
    if (!medFile || !venCopy || !adqCopy) {
        env.ui.alert("Archivo inexistente");
        return std::nullopt;
    }
    const datastore::SavedRead read = readVariables(*medFile);
    if (!read.ok) {
        env.ui.stop("El archivo " + medFile->string() + " no puede abrirse.\n" + read.message);
        return std::nullopt;
    }
    tables::WorkArea* ven = env.db.find("AuxVenA");
    tables::WorkArea* adq = env.db.find("AuxAdqA");
    if (!ven || !adq) {
        env.ui.stop("Las tablas de trabajo no estan abiertas");
        return std::nullopt;
    }
    for (const fs::path& copy : {*venCopy, *adqCopy}) {
        if (tables::Status st = checkCopy(env.db, copy); !st) {
            env.ui.stop("La tabla " + copy.string() + " no puede abrirse.\n" + st.message);
            return std::nullopt;
        }
    }
    for (auto [area, copy] : {std::pair{ven, *venCopy}, std::pair{adq, *adqCopy}}) {
        if (tables::Status st = loadTable(*area, copy); !st) {
            env.ui.stop("No se pudo cargar la tabla " + copy.string() + ".\n" + st.message);
            return std::nullopt;
        }
    }
    std::string tipo;
    // "WM_CTIPOCA" is WM_CTIPOCALCULO cut to 10 characters. When there are several such records,
    // the last text one counts.
    for (const datastore::SavedVariable& v : read.vars)
        if (v.name == "WM_CTIPOCA")
            if (const auto* text = std::get_if<std::string>(&v.value)) tipo = *text;
    const std::optional<Kind> kind = kindOfTipo(tipo);
    // A type text that matches no Kind returns nullopt with no message, after the tables have been
    // loaded.
    if (!kind) return std::nullopt;
    // The base comes from the file found, so later lookups use its spelling on disk.
    return Reopened{*kind, baseOf(*medFile)};
}

// The type text is assigned directly. The other records go through restoreVariable, whose false
// return is ignored, so unknown or mismatched records are skipped without a message.
bool reopenVariables(FileEnv& env, CalcState& s, const fs::path& base) {
    const std::optional<fs::path> medFile = findFile(withSuffix(base, ".MED"));
    if (!medFile) {
        env.ui.alert("Archivo inexistente");
        return false;
    }
    const datastore::SavedRead read = readVariables(*medFile);
    if (!read.ok) {
        env.ui.stop("El archivo " + medFile->string() + " no puede abrirse.\n" + read.message);
        return false;
    }
    for (const datastore::SavedVariable& v : read.vars) {
        if (v.name == "WM_CTIPOCA") {
            if (const auto* text = std::get_if<std::string>(&v.value)) s.WM_CTIPOCALCULO = *text;
            continue;
        }
        restoreVariable(s, env.handover, v.name, v.value);
    }
    // The counts follow the rows the tables were loaded with, so that leaving a count
    // field without changing it leaves the rows alone.
    if (tables::WorkArea* adq = env.db.find("AuxAdqA"))
        s.WM_NADQGRABADOS = Number(static_cast<int>(rowCount(*adq)));
    if (tables::WorkArea* ven = env.db.find("AuxVenA"))
        s.WM_NVEN = Number(static_cast<int>(rowCount(*ven)));
    return true;
}

// Rows are numbered from 1 in record order. A missing table gives an empty list. The acquirers'
// bytes are built first, and a failure in either list returns its message with ok false and no
// bytes.
DeclaranotFiles declaranotFiles(tables::Engine& db, Kind kind) {
    using datastore::declaranotPesos;
    using datastore::declaranotShare;
    using datastore::declaranotText;
    DeclaranotFiles out;
    std::vector<datastore::DeclaranotRow> acquirers;
    if (tables::WorkArea* adq = db.find("AuxAdqA")) {
        int n = 0;
        for (const AcquirerRow& r : readAcquirerRows(*adq)) {
            datastore::DeclaranotRow row;
            row.label = "el adquiriente " + std::to_string(++n);
            // Contraprestacion is blank for the donation types, and Diferencia is "0" unless the
            // stored difference is positive.
            row.fields = {{"Tipo", "1"},
                          declaranotText("RFC", r.RFC),
                          declaranotText("CURP", r.Curp),
                          declaranotText("Nombre", r.Nombre),
                          declaranotText("Domicilio", r.Domi),
                          declaranotShare("Prop.", r.AProp),
                          isArticle(kind) ? declaranotPesos("Contraprestacion", r.ContraPre)
                                          : datastore::DeclaranotField{"Contraprestacion", ""},
                          declaranotPesos("Avaluo", r.Avaluo),
                          r.DGanAcum > Number(0) ? declaranotPesos("Diferencia", r.DGanAcum)
                                                 : datastore::DeclaranotField{"Diferencia", "0"},
                          declaranotPesos("Impuesto", r.FPagoPro)};
            acquirers.push_back(std::move(row));
        }
    }
    std::vector<datastore::DeclaranotRow> sellers;
    if (tables::WorkArea* ven = db.find("AuxVenA")) {
        int n = 0;
        ven->goTop();
        while (!ven->eof()) {
            datastore::DeclaranotRow row;
            row.label = "el enajenante " + std::to_string(++n);
            row.fields = {{"Tipo", "1"},
                          declaranotText("RFC", ven->getC("RFC")),
                          declaranotText("CURP", ven->getC("Curp")),
                          declaranotText("Nombre", ven->getC("Nombre")),
                          declaranotText("Domicilio", ven->getC("Domi"))};
            sellers.push_back(std::move(row));
            ven->skip(1);
        }
        ven->goTop();
    }
    const datastore::DeclaranotBytes a = datastore::DECLARANOTLINES(acquirers);
    if (!a.ok) {
        out.message = a.message;
        return out;
    }
    const datastore::DeclaranotBytes v = datastore::DECLARANOTLINES(sellers);
    if (!v.ok) {
        out.message = v.message;
        return out;
    }
    out.ok = true;
    out.acquirers = a.bytes;
    out.sellers = v.bytes;
    return out;
}

bool GENDECLARANOTADQUI(FileEnv& env, const CalcState& s, const fs::path& programFolder) {
    const std::string chosen = env.askFile(declaranotQuestion(programFolder));
    if (format::ALLTRIM(chosen).empty()) {
        env.ui.alert(kNombreInvalido);
        return false;
    }
    if (!s.WLYACALCULADO) {
        env.ui.alert(kSinCalculo);
        return false;
    }
    // The prefix is cut at the first exact-case "_AdquirientesA.TXT". Example:
    // "declaranot/notaria_AdquirientesA.TXT" gives "declaranot/NOTARIA_AdquirientesA.TXT" and
    // "declaranot/NOTARIA_EnajenantesA.TXT". The closing message shows the prefix as typed.
    std::string prefix = chosen;
    if (const std::size_t at = chosen.find(kAdquirientes); at != std::string::npos)
        prefix = chosen.substr(0, at);
    const fs::path p(prefix);
    const fs::path upperPrefix = p.parent_path() / format::UPPER(p.filename().string());
    const fs::path adqFile = withSuffix(upperPrefix, kAdquirientes);
    const fs::path venFile = withSuffix(upperPrefix, kEnajenantes);

    // Both texts are built before the replace question, so a build failure stops before the user
    // is asked.
    const DeclaranotFiles files = declaranotFiles(env.db, s.kind);
    if (!files.ok) {
        env.ui.stop(files.message);
        return false;
    }
    if (!mayReplace(env.ui, {adqFile, venFile})) return false;
    if (tables::Status st =
            datastore::WRITEFILESREPLACING({{adqFile, files.acquirers}, {venFile, files.sellers}});
        !st) {
        env.ui.stop("No se pudieron generar los archivos para Declaranot.\n" + st.message);
        return false;
    }
    env.ui.info("Los archivo se generaron en: " + prefix);
    return true;
}

} // namespace acquisition
