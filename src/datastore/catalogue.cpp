#include "datastore/catalogue.h"

#include "datastore/messages.h"
#include "platform/format/codepage.h"
#include "platform/format/months.h"

#include <stdexcept>
#include <system_error>

namespace datastore {

namespace {

using tables::FieldDef;
using tables::OpenMode;

FieldDef C(const char* n, int w) {
    return {n, 'C', w, 0};
}
FieldDef N(const char* n, int w, int d = 0) {
    return {n, 'N', w, d};
}
FieldDef D(const char* n) {
    return {n, 'D', 8, 0};
}

std::vector<FieldDef> headerFields() {
    return {N("Numero", 3), C("Nombre", 30), D("Vigencia"), N("Rengs", 3)};
}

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
    f.insert(f.end(), results.begin(), results.end());
    return f;
}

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

std::vector<FieldDef> presupFields() {
    std::vector<FieldDef> f = {N("Numero", 6),         C("Nombre", 150),    C("Domicilio", 150),
                               C("Lugar", 100),        C("CodPos", 5),      C("Telefonos", 50),
                               C("email", 50),         C("Escritura", 15),  N("ImpISABI", 12, 2),
                               N("Honorarios", 12, 2), N("Gastos", 12, 2),  N("Derechos", 12, 2),
                               C("Operacion", 50),     C("Expediente", 50), C("Tabulador", 50),
                               N("ValOpe", 12, 2),     N("ValAval", 12, 2), N("CtoAval", 12, 2)};
    for (const char* prefix : {"Ara", "Der"}) {
        for (int i = 1; i <= 10; ++i) {
            const std::string n = std::to_string(i);
            f.push_back({prefix + n, 'C', 50, 0});
            f.push_back({"Imp" + std::string(prefix) + n, 'N', 12, 2});
        }
    }
    return f;
}

std::vector<TableDef> makeCatalogue() {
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

// Creates one table, seeds it and gives it its tags.
tables::Status createTable(tables::Engine& db, const TableDef& t,
                           const std::filesystem::path& path) {
    if (auto s = db.create(path.string(), t.fields); !s) return s;
    if (t.tags.empty() && t.seed == Seed::None) return tables::Status::success();
    const std::string alias = "__crea_" + t.alias;
    if (auto s = db.open(path.string(), alias, tables::OpenMode::Exclusive); !s) return s;
    tables::WorkArea& a = db.area(alias);
    tables::Status result;
    if (t.seed != Seed::None) {
        result = a.appendBlank();
        if (result && t.seed == Seed::SalMin) {
            result = a.put("Zona", format::Number(3));
            if (result) result = a.put("C", format::Number::lit("56.70"));
        }
    }
    for (const TagDef& tag : t.tags) {
        if (!result) break;
        result = a.createTag(tag.name, tag.key, TAGCONDITION);
    }
    if (result) result = a.commit();
    db.close(alias);
    return result;
}

} // namespace

const std::vector<TableDef>& CATALOGUE() {
    static const std::vector<TableDef> catalogue = makeCatalogue();
    return catalogue;
}

const TableDef& CATALOGUEENTRY(std::string_view alias) {
    const std::string wanted = format::UPPER(alias);
    for (const TableDef& t : CATALOGUE())
        if (format::UPPER(t.alias) == wanted) return t;
    throw std::out_of_range("tabla desconocida: " + std::string(alias));
}

const std::vector<std::string>& OPENORDER() {
    static const std::vector<std::string> order = {
        "Params", "Tablas",  "Con_Tab", "TCongres", "Con_TCon", "TIndices", "AuxVen",
        "AuxAdq", "AuxVenA", "AuxAdqA", "SalMin",   "reporte",  "F15CAgs",  "Presup"};
    return order;
}

std::filesystem::path TABLEPATH(const TableDef& t, const std::filesystem::path& work,
                                const std::filesystem::path& prog) {
    return (t.folder == Folder::Working ? work : prog) / t.file;
}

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
    db.closeAll();
    // The working folder ships with the program; it is never made here.
    std::error_code ec;
    if (!std::filesystem::is_directory(work, ec))
        return tables::Status::failure("No existe la carpeta de trabajo " + work.string());
    for (const TableDef& t : CATALOGUE()) {
        const auto path = TABLEPATH(t, work, prog);
        switch (t.creation) {
        case Creation::Never:
            continue;
        case Creation::WhenMissing:
            if (db.exists(path.string())) continue;
            break;
        case Creation::EveryStart:
            break;
        }
        if (auto s = createTable(db, t, path); !s) {
            // Another copy of the program working on this folder holds the form table:
            // it stays as it is, and the opening that follows reports the folder busy.
            if (t.creation == Creation::EveryStart && HELDELSEWHERE(db, path)) continue;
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
    int n = 0;
    for (const std::string& alias : OPENORDER()) {
        const TableDef& t = CATALOGUEENTRY(alias);
        const auto path = TABLEPATH(t, work, prog);
        db.open(path.string(), t.alias, t.mode);
        if (db.neterr()) return tables::Status::failure(t.alias);
        if (!t.tags.empty()) {
            // A table left without its index file by a failed reindex opens without
            // it; the next reindex gives it back its tags.
            db.area(t.alias).addIndex(path.stem().string());
        }
        meter.set(++n);
    }
    return tables::Status::success();
}

bool ABREARCHIVOS(tables::Engine& db, const std::filesystem::path& work,
                  const std::filesystem::path& prog, kit::Prompter& ui, MeterRunner& meter) {
    tables::Status result;
    meter.run("Abriendo Archivos...", static_cast<int>(OPENORDER().size()),
              [&](Meter& m) { result = YAABRELOS(db, work, prog, m); });
    if (!result) {
        ERRORADMI(ui, 1);
        return false;
    }
    return true;
}

} // namespace datastore
