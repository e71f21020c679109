/*
 * Describes every table of the program as a TableDef and drives those tables at start.
 * CREAARCHIVOS walks CATALOGUE() and builds each table its Creation rule calls for. It builds the
 * table under a temporary name, seeds and tags it, then renames it into place. YAABRELOS opens the
 * aliases of OPENORDER() one by one, finds each with CATALOGUEENTRY and checks its fields. For a
 * table with tags it attaches the index and rebuilds the tags when the attach fails or a catalogue
 * tag is missing. ABREARCHIVOS runs the opening inside a meter. CREAARCHIVOS closes all tables, so
 * it has to run before the opening.
 */
#include "datastore/catalogue.h"

#include "datastore/messages.h"
#include "platform/format/codepage.h"
#include "platform/format/months.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

namespace datastore {

namespace {

using tables::FieldDef;
using tables::OpenMode;

// Field builders: C is character of width w, N is numeric with d decimals (0 by default), and D is
// a date, always width 8.
FieldDef C(const char* n, int w) {
    return {n, 'C', w, 0};
}
FieldDef N(const char* n, int w, int d = 0) {
    return {n, 'N', w, d};
}
FieldDef D(const char* n) {
    return {n, 'D', 8, 0};
}

// Shared by Tablas and TCongres, whose numero and vigencia tags key on the Numero and Vigencia
// fields declared here.
std::vector<FieldDef> headerFields() {
    return {N("Numero", 3), C("Nombre", 30), D("Vigencia"), N("Rengs", 3)};
}

// The person columns that lead the four Aux tables; sellerFields and the AuxAdqA entry append
// after them, so these stay first.
std::vector<FieldDef> personFields() {
    return {C("Nombre", 180), C("RFC", 20), C("Curp", 30), C("Domi", 255), N("AProp", 8, 4)};
}

std::vector<FieldDef> sellerFields() {
    auto f = personFields();
    const std::vector<FieldDef> results = {
        N("BGanGrav", 20, 2),  N("CAnios", 3),         N("DGanAcum", 20, 2),  N("EImporTa", 20, 2),
        N("FPagoPro", 20, 2),  N("Cociente", 20, 8),   N("Ganancia", 20, 2),  N("A154B", 20, 2),
        N("EntFed", 20, 2),    N("Federacion", 20, 2), N("MontoGIva", 20, 2), N("ImpIva", 20, 2),
        N("ContraPre", 20, 2), N("DedAct", 20, 2),     N("IngExen", 20, 2)};
    // The result columns follow the person columns, so AuxVen has 5 + 15 = 20 fields and AuxAdqA,
    // which adds Avaluo, has 21.
    f.insert(f.end(), results.begin(), results.end());
    return f;
}

// Anio, then twelve fields named by format::inpcField for months 1..12, then twelve named by
// format::rateField: 25 fields, each numeric 20 wide with 7 decimals.
std::vector<FieldDef> indicesFields() {
    std::vector<FieldDef> f = {N("Anio", 4)};
    for (int m = 1; m <= 12; ++m) f.push_back(N(format::inpcField(m).data(), 20, 7));
    for (int m = 1; m <= 12; ++m) f.push_back(N(format::rateField(m).data(), 20, 7));
    return f;
}

std::vector<FieldDef> formFields() {
    return {
        N("Reg", 3),       C("RFCNota", 15), C("CURPNota", 30), C("NomNota", 200), D("FechaFirma"),
        C("TipoDec", 1),   C("NumComp", 1),  D("FDecAnt"),      N("AISR", 12),     N("BAct", 12),
        N("CRec", 12),     N("DMul", 12),    N("ETotal", 12),   N("aGan", 12),     N("bPago", 12),
        N("cPagoPro", 12), N("dIPagar", 12), N("eMtoAnt", 12),  N("fACargo", 12),  N("gExceso", 12),
        C("RFCEna", 15),   C("CURPEna", 30), C("NomEna", 200),  C("CalleIn", 100), C("ExtIn", 5),
        C("IntIn", 5),     C("ColIn", 100),  C("MunIn", 50),    C("CPIn", 5),      C("EntIn", 50),
        C("LocIn", 50),    C("TelIn", 15),   C("Escritura", 12)};
}

// Eighteen fixed fields, then ten pairs for each prefix, giving 18 + 40 = 58 fields.
std::vector<FieldDef> presupFields() {
    std::vector<FieldDef> f = {N("Numero", 6),         C("Nombre", 150),    C("Domicilio", 150),
                               C("Lugar", 100),        C("CodPos", 5),      C("Telefonos", 50),
                               C("email", 50),         C("Escritura", 15),  N("ImpISABI", 12, 2),
                               N("Honorarios", 12, 2), N("Gastos", 12, 2),  N("Derechos", 12, 2),
                               C("Operacion", 50),     C("Expediente", 50), C("Tabulador", 50),
                               N("ValOpe", 12, 2),     N("ValAval", 12, 2), N("CtoAval", 12, 2)};
    // Example: prefix "Ara" with i = 3 adds C 50 "Ara3", then N 12.2 "ImpAra3"; "Der" follows only
    // after all ten "Ara" pairs.
    for (const char* prefix : {"Ara", "Der"}) {
        for (int i = 1; i <= 10; ++i) {
            const std::string n = std::to_string(i);
            f.push_back({prefix + n, 'C', 50, 0});
            f.push_back({"Imp" + std::string(prefix) + n, 'N', 12, 2});
        }
    }
    return f;
}

// Entries are listed in creation order, and each brace list follows TableDef's members: file,
// folder, alias, open mode, tags, creation rule, seed and fields. Report.dbf has no fields and
// Creation::Never, so it is only ever opened.
std::vector<TableDef> makeCatalogue() {
    // Tag definitions shared by several entries; their key expressions are written into the index
    // as given, and missingTag later compares them in squeezed form.
    const TagDef numero{"numero", "strZero(Numero,3)"};
    const TagDef vigencia{"Vigencia", "dToS(Vigencia)"};
    const auto W = Folder::Working;
    const auto P = Folder::Program;
    const auto missing = Creation::WhenMissing;
    return {
        {"Params.dbf",
         W,
         "Params",
         OpenMode::Shared,
         {},
         missing,
         Seed::BlankRecord,
         {N("Numero", 6), C("Nombre", 150), C("Calle", 50), C("NoExt", 20), C("NoInt", 20),
          C("Colonia", 50), C("Localidad", 50), C("Municipio", 50), C("Estado", 30), C("CodPos", 5),
          C("Ref", 50), C("RFC", 15), C("CURP", 30), C("Telefonos", 50), C("email", 50),
          C("PuertoLPT", 5)}},
        {"Tablas.dbf",
         W,
         "Tablas",
         OpenMode::Shared,
         {numero, vigencia},
         missing,
         Seed::None,
         headerFields()},
        {"Con_Tab.dbf",
         W,
         "Con_Tab",
         OpenMode::Shared,
         {numero},
         missing,
         Seed::None,
         {N("Numero", 3), N("LInf", 20, 2), N("LSup", 20, 2), N("Cuota", 20, 2), N("POrc", 6, 2)}},
        {"TCongres.dbf",
         W,
         "TCongres",
         OpenMode::Shared,
         {numero, vigencia},
         missing,
         Seed::None,
         headerFields()},
        {"Con_TCon.dbf",
         W,
         "Con_TCon",
         OpenMode::Shared,
         {numero},
         missing,
         Seed::None,
         {N("Numero", 3), N("LInf", 20, 3), N("LSup", 20, 3), N("Factor", 20, 4)}},
        {"Tindices.dbf",
         W,
         "TIndices",
         OpenMode::Shared,
         {{"Anio", "strZero(Anio,4)"}},
         missing,
         Seed::None,
         indicesFields()},
        {"SalMin.dbf",
         W,
         "SalMin",
         OpenMode::Shared,
         {},
         missing,
         Seed::SalMin,
         {D("Vigencia"), N("A", 6, 2), N("B", 6, 2), N("C", 6, 2), N("Zona", 1)}},
        {"AuxVen.dbf", W, "AuxVen", OpenMode::Exclusive, {}, missing, Seed::None, sellerFields()},
        {"AuxAdqA.dbf",
         W,
         "AuxAdqA",
         OpenMode::Exclusive,
         {},
         missing,
         Seed::None,
         [] {
             // AuxAdqA is the seller layout plus Avaluo, built in place by a lambda that is called
             // at once.
             auto f = sellerFields();
             f.push_back(N("Avaluo", 20, 2));
             return f;
         }()},
        {"AuxAdq.dbf", W, "AuxAdq", OpenMode::Exclusive, {}, missing, Seed::None, personFields()},
        {"AuxVenA.dbf", W, "AuxVenA", OpenMode::Exclusive, {}, missing, Seed::None, personFields()},
        {"F15CAgs.dbf",
         P,
         "F15CAgs",
         OpenMode::Exclusive,
         {{"Reg", "Reg"}},
         Creation::EveryStart,
         Seed::None,
         formFields()},
        {"Presup.dbf",
         P,
         "Presup",
         OpenMode::Exclusive,
         {{"REG", "Numero"}},
         Creation::EveryStart,
         Seed::BlankRecord,
         presupFields()},
        {"Report.dbf", P, "reporte", OpenMode::Shared, {}, Creation::Never, Seed::None, {}},
    };
}

// Text compared without regard to case or blanks: key expressions as other tools
// may store them ("STRZERO( Numero, 3 )").
std::string squeezed(std::string_view s) {
    // Only spaces and tabs are dropped. Example: "strZero( Numero,3 )" becomes
    // "STRZERO(NUMERO,3)", which equals the squeezed catalogue key.
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t')
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// Seeds a table open in an exclusive area and gives it its tags.
tables::Status seedAndTag(tables::WorkArea& a, const TableDef& t) {
    // Each step runs only while result holds success; the first failure skips the rest, commit
    // included.
    tables::Status result;
    if (t.seed != Seed::None) {
        result = a.appendBlank();
        // Only SalMin fills its appended record with Zona and C; a BlankRecord seed leaves the
        // record blank.
        if (result && t.seed == Seed::SalMin) {
            result = a.put("Zona", format::Number(3));
            if (result) result = a.put("C", format::Number::lit("56.70"));
        }
    }
    // Tags are created after the seed record is appended, each with the shared TAGCONDITION.
    for (const TagDef& tag : t.tags) {
        if (!result) break;
        result = a.createTag(tag.name, tag.key, TAGCONDITION);
    }
    if (result) result = a.commit();
    return result;
}

// Creates one table, seeds it and gives it its tags. The table is built whole under
// a temporary name beside its place and then renamed into it, index first, so that
// a program stopped half-way never leaves a table without its seed or its tags.
tables::Status createTable(tables::Engine& db, const TableDef& t,
                           const std::filesystem::path& path) {
    // Example: dir/Tablas.dbf gives the temporaries dir/~Tablas.dbf and dir/~Tablas.cdx.
    const std::filesystem::path dir = path.parent_path();
    const std::string stem = path.stem().string();
    const std::filesystem::path tmpDbf = dir / ("~" + stem + ".dbf");
    const std::filesystem::path tmpCdx = dir / ("~" + stem + ".cdx");
    std::error_code ec;
    // A leftover temporary index is removed first, so that the exists check further down sees only
    // an index built in this call.
    std::filesystem::remove(tmpCdx, ec);
    if (auto s = db.create(tmpDbf.string(), t.fields); !s) return s;
    tables::Status result;
    // The temporary table is opened only when something must be written into it; a table with
    // neither seed nor tags is renamed as created.
    if (!t.tags.empty() || t.seed != Seed::None) {
        // A private alias keeps this open apart from the alias the table is opened under later.
        const std::string alias = "__crea_" + t.alias;
        result = db.open(tmpDbf.string(), alias, tables::OpenMode::Exclusive);
        if (result) {
            result = seedAndTag(db.area(alias), t);
            // Closed before any rename, so the engine no longer holds the temporary files when
            // they are moved.
            db.close(alias);
        }
    }
    // An existing table of that name in another case is the one replaced.
    std::filesystem::path target = db.resolve(path.string());
    if (target.empty()) target = path;
    // The index is looked up the same way by its stem; when none exists, the name used is the stem
    // plus ".cdx" in the same folder.
    std::filesystem::path cdx = db.resolve((dir / stem).string(), ".cdx");
    if (cdx.empty()) cdx = dir / (stem + ".cdx");
    // The index goes into place before the table. The rename or remove sets ec, which is checked
    // right after.
    if (result && std::filesystem::exists(tmpCdx, ec))
        std::filesystem::rename(tmpCdx, cdx, ec);
    else if (result)
        std::filesystem::remove(cdx, ec); // the old index belongs to the old table
    if (result && ec) result = tables::Status::failure("No se puede reemplazar " + cdx.string());
    if (result) std::filesystem::rename(tmpDbf, target, ec);
    if (result && ec) result = tables::Status::failure("No se puede reemplazar " + target.string());
    // On any failure, both temporaries are removed.
    if (!result) {
        std::filesystem::remove(tmpDbf, ec);
        std::filesystem::remove(tmpCdx, ec);
    }
    return result;
}

// Every field of the catalogue, by name in any case and of its type; a wider field
// serves (a number with the same decimals), a narrower one would cut what is stored.
tables::Status checkFields(const TableDef& t, const tables::WorkArea& a) {
    // Example: a wanted N 20.2 is met by N 25.2 or F 20.2, but not by N 20.3 or N 18.2; a wanted C
    // 30 is met by C 50, but not by a memo or a C 20.
    for (const tables::FieldDef& want : t.fields) {
        const int pos = a.fieldPos(want.name);
        // A negative position means the table lacks the field; checking stops at the first bad
        // field in catalogue order.
        if (pos < 0)
            return tables::Status::failure("La tabla " + t.alias + " no tiene el campo " +
                                           want.name);
        const tables::FieldDef& have = a.fields()[static_cast<std::size_t>(pos)];
        const bool number = want.type == 'N' && (have.type == 'N' || have.type == 'F');
        const bool typeOk = have.type == want.type || number;
        const bool sizeOk =
            have.width >= want.width && (want.type != 'N' || have.decimals == want.decimals);
        if (!typeOk || !sizeOk) {
            // Example: a numeric field 20 wide with 2 decimals reads "N20.2", and a date reads
            // just "D".
            auto shape = [](const tables::FieldDef& f) {
                std::string s(1, f.type);
                if (f.type == 'C' || f.type == 'N' || f.type == 'F') s += std::to_string(f.width);
                if ((f.type == 'N' || f.type == 'F') && f.decimals > 0)
                    s += "." + std::to_string(f.decimals);
                return s;
            };
            return tables::Status::failure("El campo " + want.name + " de la tabla " + t.alias +
                                           " es " + shape(have) + " y debe ser " + shape(want));
        }
    }
    return tables::Status::success();
}

// The first catalogue tag the open table lacks (or holds with another key), or "".
std::string missingTag(const TableDef& t, tables::WorkArea& a) {
    // Names and keys are compared squeezed, so case and blanks never make a tag count as missing;
    // tags in the file that are not in the catalogue are ignored.
    const auto names = a.tagNames();
    for (const TagDef& tag : t.tags) {
        auto it = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
            return squeezed(n) == squeezed(tag.name);
        });
        // A tag present under its name but with another key also counts as missing, and its name
        // goes back to YAABRELOS, which then rebuilds.
        if (it == names.end() || squeezed(a.tagKey(*it)) != squeezed(tag.key)) return tag.name;
    }
    return {};
}

// Gives a table whose index file is missing, unreadable or short of a tag its tags
// again: an exclusive open, then every tag of the catalogue created anew.
tables::Status rebuildTags(tables::Engine& db, const TableDef& t,
                           const std::filesystem::path& path) {
    // Something that is not a file where the index belongs (an empty folder) goes;
    // anything else there stops the rebuild.
    const std::filesystem::path dir = path.parent_path();
    // Both this name and each folder entry are upper-cased, so any case of stem.cdx matches.
    const std::string cdxName = format::UPPER(path.stem().string() + ".cdx");
    std::error_code ec;
    // When the folder cannot be read, ec ends the loop at once and the rebuild goes on to the
    // exclusive open.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (format::UPPER(e.path().filename().string()) != cdxName) continue;
        if (e.is_regular_file(ec)) continue;
        std::filesystem::remove(e.path(), ec);
        if (ec || std::filesystem::exists(e.path()))
            return tables::Status::failure("No se puede reemplazar " + e.path().string());
    }
    const std::string alias = "__indices_" + t.alias;
    if (auto s = db.open(path.string(), alias, tables::OpenMode::Exclusive); !s) return s;
    tables::WorkArea& a = db.area(alias);
    tables::Status result;
    // Every catalogue tag is created anew, not only the missing one; the loop stops at the first
    // failure, and commit runs only when all tags succeeded.
    for (const TagDef& tag : t.tags) {
        result = a.createTag(tag.name, tag.key, TAGCONDITION);
        if (!result) break;
    }
    if (result) result = a.commit();
    // Closed whenever the open succeeded, so YAABRELOS can reopen the table under its own alias
    // and mode.
    db.close(alias);
    return result;
}

} // namespace

// Built once on the first call as a function-local static, then shared by reference.
const std::vector<TableDef>& CATALOGUE() {
    static const std::vector<TableDef> catalogue = makeCatalogue();
    return catalogue;
}

// Linear search comparing upper-cased aliases, so "tindices" finds "TIndices"; an unknown alias
// throws.
const TableDef& CATALOGUEENTRY(std::string_view alias) {
    const std::string wanted = format::UPPER(alias);
    for (const TableDef& t : CATALOGUE())
        if (format::UPPER(t.alias) == wanted) return t;
    throw std::out_of_range("tabla desconocida: " + std::string(alias));
}

// Fourteen aliases, the same tables as the catalogue in another order. YAABRELOS opens them in
// this order and moves the meter once for each. Every alias here must exist in the catalogue, or
// CATALOGUEENTRY throws.
const std::vector<std::string>& OPENORDER() {
    static const std::vector<std::string> order = {
        "Params", "Tablas",  "Con_Tab", "TCongres", "Con_TCon", "TIndices", "AuxVen",
        "AuxAdq", "AuxVenA", "AuxAdqA", "SalMin",   "reporte",  "F15CAgs",  "Presup"};
    return order;
}

// Example: Tablas.dbf, a Working table, resolves to work/Tablas.dbf, and F15CAgs.dbf, a Program
// table, resolves to prog/F15CAgs.dbf.
std::filesystem::path TABLEPATH(const TableDef& t, const std::filesystem::path& work,
                                const std::filesystem::path& prog) {
    return (t.folder == Folder::Working ? work : prog) / t.file;
}

// A missing table counts as not held. Otherwise an exclusive probe open under a private alias
// decides, and a probe that succeeds is closed at once.
bool HELDELSEWHERE(tables::Engine& db, const std::filesystem::path& path) {
    if (!db.exists(path.string())) return false;
    const std::string alias = "__prueba";
    const bool opened =
        static_cast<bool>(db.open(path.string(), alias, tables::OpenMode::Exclusive));
    if (opened) db.close(alias);
    return !opened;
}

tables::Status CREAARCHIVOS(tables::Engine& db, const std::filesystem::path& work,
                            const std::filesystem::path& prog) {
    // Closing everything first means this engine holds none of the tables about to be replaced.
    db.closeAll();
    // The working folder ships with the program; it is never made here.
    std::error_code ec;
    if (!std::filesystem::is_directory(work, ec))
        return tables::Status::failure("No existe la carpeta de trabajo " + work.string());
    for (const TableDef& t : CATALOGUE()) {
        const auto path = TABLEPATH(t, work, prog);
        // Example: a Working table already present is skipped under WhenMissing, F15CAgs and
        // Presup are rebuilt under EveryStart, and Report.dbf is passed over under Never.
        switch (t.creation) {
        case Creation::Never:
            continue;
        case Creation::WhenMissing:
            if (db.exists(path.string())) continue;
            break;
        case Creation::EveryStart:
            break;
        }
        // Another copy of the program working on this folder holds the form table:
        // it stays as it is, and the opening that follows reports the folder busy.
        if (t.creation == Creation::EveryStart && db.heldElsewhere(path)) continue;
        // The first failure closes everything and returns; tables created earlier in the loop
        // stay.
        if (auto s = createTable(db, t, path); !s) {
            db.closeAll();
            return tables::Status::failure("No pudo crearse la tabla " + path.string() + ": " +
                                           s.message);
        }
    }
    db.closeAll();
    return tables::Status::success();
}

tables::Status YAABRELOS(tables::Engine& db, const std::filesystem::path& work,
                         const std::filesystem::path& prog, Meter& meter) {
    // n counts the tables fully opened, and the meter shows it, reaching 14 after the last.
    int n = 0;
    const std::string text = "Abriendo Archivos...";
    for (const std::string& alias : OPENORDER()) {
        const TableDef& t = CATALOGUEENTRY(alias);
        const auto path = TABLEPATH(t, work, prog);
        auto failed = [&](const std::string& why) {
            return tables::Status::failure("Tabla " + t.alias + ": " + why);
        };
        tables::Status s = db.open(path.string(), t.alias, t.mode);
        // The open is judged by db.neterr(); s only supplies the message.
        if (db.neterr()) return failed(s.message);
        if (s = checkFields(t, db.area(t.alias)); !s) return failed(s.message);
        if (!t.tags.empty()) {
            // No figure may come from a table without the tags its lookups seek in: a
            // missing, unreadable or short index file is rebuilt from the catalogue.
            s = db.area(t.alias).addIndex(path.stem().string());
            // why holds the first reason to rebuild: the attach error or, failing that, the first
            // tag missingTag reports.
            std::string why = s ? std::string() : s.message;
            if (s) {
                if (std::string tag = missingTag(t, db.area(t.alias)); !tag.empty())
                    why = "el índice no tiene la etiqueta " + tag;
            }
            // The table is closed under its own alias because rebuildTags opens it exclusively. It
            // is then reopened in its catalogue mode and checked again, and a second shortfall is
            // a failure, not another rebuild.
            if (!why.empty()) {
                meter.setText(text + "\nReconstruyendo los índices de " + t.alias);
                db.close(t.alias);
                if (s = rebuildTags(db, t, path); !s)
                    return failed(why + "; no se pudo reconstruir: " + s.message);
                // The meter text goes back to the plain opening text once the rebuild succeeds.
                meter.setText(text);
                s = db.open(path.string(), t.alias, t.mode);
                if (db.neterr()) return failed(s.message);
                if (s = db.area(t.alias).addIndex(path.stem().string()); !s)
                    return failed(s.message);
                if (std::string tag = missingTag(t, db.area(t.alias)); !tag.empty())
                    return failed("el índice no tiene la etiqueta " + tag);
            }
        }
        meter.set(++n);
    }
    return tables::Status::success();
}

bool ABREARCHIVOS(tables::Engine& db, const std::filesystem::path& work,
                  const std::filesystem::path& prog, kit::Prompter& ui, MeterRunner& meter) {
    tables::Status result;
    // The meter's range is the number of aliases, and the callback stores YAABRELOS's status into
    // result through the reference capture.
    meter.run("Abriendo Archivos...", static_cast<int>(OPENORDER().size()),
              [&](Meter& m) { result = YAABRELOS(db, work, prog, m); });
    if (!result) {
        // Message 1 as it stands, then which table and why, so that a busy table is
        // told from a damaged one.
        const AppMessage m = ERRORADMITEXT(1);
        ui.stop(m.text + "\n\n" + result.message, m.title);
        return false;
    }
    return true;
}

} // namespace datastore
