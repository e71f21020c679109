/*
 * Checks the catalogue's start-up against fixed expectations: CREAARCHIVOS must make every table
 * with its fields, tags and seed records, and ABREARCHIVOS must open fourteen tables in a set
 * order and mode. Expected field lists are kept as compact spec strings that parseFields turns
 * into field definitions, which are compared one by one with what the created files hold. Expected
 * tags are compared with the index file read back from disk. Further tests run the creation twice,
 * over a missing working folder, a table held by another engine, a missing report table, renamed
 * files and a garbage form table. Each test builds its own TempProgramFolder and Engine, so no
 * state passes between tests.
 */
#include "datastore/catalogue.h"
#include "platform/format/codepage.h"
#include "platform/tables/cdx.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

using datastore::CATALOGUE;
using datastore::CATALOGUEENTRY;
using testing_rv::TempProgramFolder;

// Field lists written as the catalogue documents them: "Name Cw", "Name Nw.d", "Name D".
std::vector<tables::FieldDef> parseFields(const std::string& spec) {
    std::vector<tables::FieldDef> out;
    std::istringstream in(spec);
    std::string item;
    // Items are split on commas and then read with >>, so the blank after each comma is skipped
    // and the name and the type come out as two words.
    while (std::getline(in, item, ',')) {
        std::istringstream f(item);
        std::string name, type;
        f >> name >> type;
        // The first letter of the type is the field type; width 8 and no decimals are kept only
        // for D, the fixed size of a DBF date.
        tables::FieldDef d{name, type[0], 8, 0};
        if (type[0] != 'D') {
            const auto dot = type.find('.');
            // Width is the digits between the letter and the dot, decimals the digits after it:
            // "N12.2" gives dot 3, width substr(1, 2) = 12 and decimals 2, while "C150" has no
            // dot, so width is 150 and decimals 0.
            d.width =
                std::stoi(type.substr(1, dot == std::string::npos ? std::string::npos : dot - 1));
            d.decimals = dot == std::string::npos ? 0 : std::stoi(type.substr(dot + 1));
        }
        out.push_back(d);
    }
    return out;
}

// Presup has eighteen fixed fields, then ten pairs for Ara and ten for Der, each a C50 name
// followed by its N12.2 amount (Ara1, ImpAra1, … Der10, ImpDer10): fifty-eight fields in all, in
// that order.
std::string presupSpec() {
    std::string s = "Numero N6, Nombre C150, Domicilio C150, Lugar C100, CodPos C5, Telefonos C50, "
                    "email C50, Escritura C15, ImpISABI N12.2, Honorarios N12.2, Gastos N12.2, "
                    "Derechos N12.2, Operacion C50, Expediente C50, Tabulador C50, ValOpe N12.2, "
                    "ValAval N12.2, CtoAval N12.2";
    for (const char* p : {"Ara", "Der"})
        for (int i = 1; i <= 10; ++i)
            s += ", " + std::string(p) + std::to_string(i) + " C50, Imp" + p + std::to_string(i) +
                 " N12.2";
    return s;
}

// These are the person fields shared by the four auxiliary tables; kResults starts with ", " so it
// can be appended straight after them.
const char* const kPerson = "Nombre C180, RFC C20, Curp C30, Domi C255, AProp N8.4";
const char* const kResults =
    ", BGanGrav N20.2, CAnios N3, DGanAcum N20.2, EImporTa N20.2, FPagoPro N20.2, Cociente N20.8, "
    "Ganancia N20.2, A154B N20.2, EntFed N20.2, Federacion N20.2, MontoGIva N20.2, ImpIva N20.2, "
    "ContraPre N20.2, DedAct N20.2, IngExen N20.2";

// The map is keyed by alias, so the tables are checked in alphabetical order, not creation order;
// it holds thirteen tables.
std::map<std::string, std::string> expectedFields() {
    // TIndices has Anio, then twelve monthly fields, then twelve "Int" fields: twenty-five in all,
    // built by these loops in the order the table holds them.
    std::string indices = "Anio N4";
    for (const char* m : {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                          "Septiembre", "Octubre", "Noviembre", "Diciembre"})
        indices += std::string(", ") + m + " N20.7";
    for (const char* m : {"EneInt", "FebInt", "MarInt", "AbrInt", "MayInt", "JunInt", "JulInt",
                          "AgoInt", "SepInt", "OctInt", "NovInt", "DicInt"})
        indices += std::string(", ") + m + " N20.7";
    return {
        {"Params",
         "Numero N6, Nombre C150, Calle C50, NoExt C20, NoInt C20, Colonia C50, "
         "Localidad C50, Municipio C50, Estado C30, CodPos C5, Ref C50, RFC C15, CURP C30, "
         "Telefonos C50, email C50, PuertoLPT C5"},
        {"Tablas", "Numero N3, Nombre C30, Vigencia D, Rengs N3"},
        {"TCongres", "Numero N3, Nombre C30, Vigencia D, Rengs N3"},
        {"Con_Tab", "Numero N3, LInf N20.2, LSup N20.2, Cuota N20.2, POrc N6.2"},
        {"Con_TCon", "Numero N3, LInf N20.3, LSup N20.3, Factor N20.4"},
        {"TIndices", indices},
        {"SalMin", "Vigencia D, A N6.2, B N6.2, C N6.2, Zona N1"},
        {"AuxVen", std::string(kPerson) + kResults},
        {"AuxAdqA", std::string(kPerson) + kResults + ", Avaluo N20.2"},
        {"AuxAdq", kPerson},
        {"AuxVenA", kPerson},
        {"F15CAgs",
         "Reg N3, RFCNota C15, CURPNota C30, NomNota C200, FechaFirma D, TipoDec C1, NumComp C1, "
         "FDecAnt D, AISR N12, BAct N12, CRec N12, DMul N12, ETotal N12, aGan N12, bPago N12, "
         "cPagoPro N12, dIPagar N12, eMtoAnt N12, fACargo N12, gExceso N12, RFCEna C15, CURPEna "
         "C30, "
         "NomEna C200, CalleIn C100, ExtIn C5, IntIn C5, ColIn C100, MunIn C50, CPIn C5, EntIn "
         "C50, "
         "LocIn C50, TelIn C15, Escritura C12"},
        {"Presup", presupSpec()},
    };
}

// Tags as the catalogue lists them: name and key expression, in creation order.
std::map<std::string, std::vector<std::pair<std::string, std::string>>> expectedTags() {
    // A table absent from this map is expected to have no .cdx at all; the order inside each
    // vector is the order of the tags in the file.
    return {{"Tablas", {{"NUMERO", "strZero(Numero,3)"}, {"VIGENCIA", "dToS(Vigencia)"}}},
            {"Con_Tab", {{"NUMERO", "strZero(Numero,3)"}}},
            {"TCongres", {{"NUMERO", "strZero(Numero,3)"}, {"VIGENCIA", "dToS(Vigencia)"}}},
            {"Con_TCon", {{"NUMERO", "strZero(Numero,3)"}}},
            {"TIndices", {{"ANIO", "strZero(Anio,4)"}}},
            {"F15CAgs", {{"REG", "Reg"}}},
            {"Presup", {{"REG", "Numero"}}}};
}

// Field and tag names are compared without regard to case; the cast to unsigned char keeps toupper
// defined for bytes above 127.
std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(Catalogue, FirstStartCreatesEveryTableWithFieldsTagsAndSeeds) {
    TempProgramFolder f;
    tables::Engine db;
    // The returned status converts to true on success, and the creation must also close every
    // table it opened.
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    EXPECT_TRUE(db.aliases().empty()) << "no table is left open";

    const auto fields = expectedFields();
    const auto tags = expectedTags();
    for (const auto& [alias, spec] : fields) {
        SCOPED_TRACE(alias);
        const auto& t = CATALOGUEENTRY(alias);
        // TABLEPATH puts each entry in either the working or the program folder, so this one loop
        // covers both.
        const auto path = datastore::TABLEPATH(t, f.work(), f.prog());
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        ASSERT_TRUE(db.open(path.string(), alias, tables::OpenMode::Exclusive));
        tables::WorkArea& a = db.area(alias);
        const auto want = parseFields(spec);
        // The count is asserted first so that indexing a.fields() by want's positions stays in
        // range.
        ASSERT_EQ(a.fields().size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].name);
            EXPECT_EQ(upper(a.fields()[i].name), upper(want[i].name));
            EXPECT_EQ(a.fields()[i].type, want[i].type);
            EXPECT_EQ(a.fields()[i].width, want[i].width);
            EXPECT_EQ(a.fields()[i].decimals, want[i].decimals);
        }
        db.close(alias);

        // The index file sits beside its table, with the same stem and the extension .cdx.
        const auto cdx = path.parent_path() / (path.stem().string() + ".cdx");
        auto it = tags.find(alias);
        if (it == tags.end()) {
            EXPECT_FALSE(std::filesystem::exists(cdx)) << "a table without tags has no index file";
            continue;
        }
        auto read = tables::cdx::readCdx(cdx, false);
        ASSERT_TRUE(read.status) << read.status.message;
        ASSERT_EQ(read.tags.size(), it->second.size());
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            EXPECT_EQ(upper(read.tags[i].name), it->second[i].first);
            EXPECT_EQ(read.tags[i].keyExpr, it->second[i].second);
            // Every tag filters out deleted records.
            EXPECT_EQ(read.tags[i].forExpr, "! deleted()");
        }
    }
    // The working folder holds its eleven tables, the program folder the two forms.
    int working = 0;
    // Extensions are compared in upper case so that .dbf and .DBF both count; eleven is the
    // thirteen catalogue tables less the two forms kept in the program folder.
    for (const auto& e : std::filesystem::directory_iterator(f.work()))
        if (upper(e.path().extension().string()) == ".DBF") ++working;
    EXPECT_EQ(working, 11);
    EXPECT_TRUE(std::filesystem::exists(f.prog() / "F15CAgs.dbf"));
    EXPECT_TRUE(std::filesystem::exists(f.prog() / "Presup.dbf"));

    // Seeds.
    struct Count {
        const char* alias;
        std::uint32_t records;
    } counts[] = {{"Params", 1},   {"Tablas", 0},  {"Con_Tab", 0}, {"TCongres", 0}, {"Con_TCon", 0},
                  {"TIndices", 0}, {"SalMin", 1},  {"AuxVen", 0},  {"AuxAdqA", 0},  {"AuxAdq", 0},
                  {"AuxVenA", 0},  {"F15CAgs", 0}, {"Presup", 1}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.alias);
        const auto& t = CATALOGUEENTRY(c.alias);
        ASSERT_TRUE(db.open(datastore::TABLEPATH(t, f.work(), f.prog()).string(), c.alias));
        EXPECT_EQ(db.area(c.alias).recCount(), c.records);
        db.close(c.alias);
    }
    ASSERT_TRUE(db.open((f.work() / "SalMin.dbf").string(), "SalMin"));
    auto& s = db.area("SalMin");
    s.goTop();
    // The SalMin seed has zone 3, C of 56.70 (formatted to the N6.2 width, so with a leading
    // blank), A of zero and no date.
    EXPECT_EQ(s.getN("Zona").value(), 3);
    EXPECT_EQ(format::STR(s.getN("C")), " 56.70");
    EXPECT_EQ(s.getN("A").value(), 0);
    EXPECT_TRUE(s.getD("Vigencia").empty());
    db.closeAll();
    ASSERT_TRUE(db.open((f.work() / "Params.dbf").string(), "Params"));
    db.area("Params").goTop();
    // The Params seed record is blank: Nombre is 150 spaces and Numero is zero.
    EXPECT_EQ(db.area("Params").getC("Nombre"), std::string(150, ' '));
    EXPECT_EQ(db.area("Params").getN("Numero").value(), 0);
}

TEST(Catalogue, SecondStartKeepsRecordsEmptiesTheFormsAndLeavesIndexesAlone) {
    TempProgramFolder f;
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));

    ASSERT_TRUE(db.open((f.work() / "Params.dbf").string(), "Params"));
    db.area("Params").goTop();
    // A name with an accented letter shows that non-ASCII text in a kept record comes back
    // unchanged after the second start.
    ASSERT_TRUE(db.area("Params").put("Nombre", std::string_view("Ana Pérez")));
    ASSERT_TRUE(db.open((f.work() / "Tablas.dbf").string(), "Tablas"));
    // The index is opened before the append so that Tablas.cdx holds a tag entry for the new
    // record.
    ASSERT_TRUE(db.area("Tablas").addIndex("Tablas"));
    ASSERT_TRUE(db.area("Tablas").appendBlank());
    ASSERT_TRUE(db.area("Tablas").put("Numero", 7.0));
    ASSERT_TRUE(db.open((f.prog() / "F15CAgs.dbf").string(), "F15CAgs"));
    ASSERT_TRUE(db.area("F15CAgs").appendBlank());
    ASSERT_TRUE(db.area("F15CAgs").put("NomEna", std::string_view("X")));
    ASSERT_TRUE(db.open((f.prog() / "Presup.dbf").string(), "Presup"));
    ASSERT_TRUE(db.area("Presup").appendBlank());
    db.area("Presup").goTop();
    ASSERT_TRUE(db.area("Presup").put("Nombre", std::string_view("Cliente")));
    db.closeAll();
    // The index bytes are taken after closeAll, so they are what is on disk; if they are equal
    // after the second run, the index file was not rewritten.
    const std::string tablasCdx = testing_rv::readFile(f.work() / "Tablas.cdx");

    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    EXPECT_EQ(testing_rv::readFile(f.work() / "Tablas.cdx"), tablasCdx);

    ASSERT_TRUE(db.open((f.work() / "Params.dbf").string(), "Params"));
    db.area("Params").goTop();
    EXPECT_EQ(format::RTRIM(db.area("Params").getC("Nombre")), "Ana Pérez");
    EXPECT_EQ(db.area("Params").recCount(), 1u);
    ASSERT_TRUE(db.open((f.work() / "Tablas.dbf").string(), "Tablas"));
    // Records of working-folder tables stay: both the edited seed of Params and the appended
    // record of Tablas.
    EXPECT_EQ(db.area("Tablas").recCount(), 1u);
    ASSERT_TRUE(db.open((f.prog() / "F15CAgs.dbf").string(), "F15CAgs"));
    // The form F15CAgs is emptied, while Presup keeps a single record whose Nombre is blank again.
    EXPECT_EQ(db.area("F15CAgs").recCount(), 0u);
    ASSERT_TRUE(db.open((f.prog() / "Presup.dbf").string(), "Presup"));
    EXPECT_EQ(db.area("Presup").recCount(), 1u);
    db.area("Presup").goTop();
    EXPECT_EQ(format::RTRIM(db.area("Presup").getC("Nombre")), "");
    // The recreated Presup still has a usable index holding its one tag.
    ASSERT_TRUE(db.area("Presup").addIndex("Presup"));
    EXPECT_EQ(db.area("Presup").tagNames().size(), 1u);
}

TEST(Catalogue, CreationNeverTouchesTheShippedReportTable) {
    TempProgramFolder f(false);
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    // Creation leaves Report.dbf alone: when the program folder has none, CREAARCHIVOS does not
    // make one.
    EXPECT_FALSE(std::filesystem::exists(f.prog() / "Report.dbf"));
}

TEST(Catalogue, MissingWorkingFolderIsReportedAndNothingIsCreated) {
    // With the second argument false the working folder does not exist, as the assertion below
    // confirms; creation stops without making it and without opening any table.
    TempProgramFolder f(true, false);
    tables::Engine db;
    const auto s = datastore::CREAARCHIVOS(db, f.work(), f.prog());
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message, "No existe la carpeta de trabajo " + f.work().string());
    EXPECT_FALSE(std::filesystem::exists(f.work()));
    EXPECT_TRUE(db.aliases().empty());
}

TEST(Catalogue, OpensTheFourteenTablesInOrderAndMode) {
    TempProgramFolder f;
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    // A successful opening prompts the user for nothing, and the meter ends at fourteen of
    // fourteen.
    ASSERT_TRUE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter));
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(meter.lastText, "Abriendo Archivos...");
    EXPECT_EQ(meter.lastTotal, 14);
    EXPECT_EQ(meter.lastPos, 14);

    // These are the thirteen catalogue tables plus reporte, the report table; OPENORDER must list
    // them in the order they are opened.
    const std::vector<std::string> order = {
        "Params", "Tablas",  "Con_Tab", "TCongres", "Con_TCon", "TIndices", "AuxVen",
        "AuxAdq", "AuxVenA", "AuxAdqA", "SalMin",   "reporte",  "F15CAgs",  "Presup"};
    EXPECT_EQ(datastore::OPENORDER(), order);
    ASSERT_EQ(db.aliases().size(), 14u);
    // The four auxiliary tables and the two forms are opened exclusively; every other table is
    // shared.
    const std::set<std::string> exclusive = {"AuxVen",  "AuxAdq",  "AuxVenA",
                                             "AuxAdqA", "F15CAgs", "Presup"};
    for (const auto& alias : order) {
        SCOPED_TRACE(alias);
        tables::WorkArea* a = db.find(alias);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->exclusive(), exclusive.count(alias) == 1);
    }
    // The first tag is the controlling order.
    EXPECT_EQ(upper(db.area("Tablas").orderName()), "NUMERO");
    EXPECT_EQ(upper(db.area("TIndices").orderName()), "ANIO");
    EXPECT_EQ(upper(db.area("Presup").orderName()), "REG");
    // Params has no tags, so it has no controlling order, which reads as order 0.
    EXPECT_EQ(db.area("Params").order(), 0);
    // reporte is opened from the program folder, not the working one.
    EXPECT_EQ(db.area("reporte").path().parent_path(), f.prog());
}

TEST(Catalogue, ATableHeldElsewhereShowsMessageOneAndKeepsTheOpenedOnes) {
    TempProgramFolder f;
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    // Another program has the sellers' table.
    tables::Engine other;
    // A second engine holds AuxVen exclusively, so the first engine's open of that table must
    // fail.
    ASSERT_TRUE(
        other.open((f.work() / "AuxVen.dbf").string(), "AuxVen", tables::OpenMode::Exclusive));

    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    EXPECT_FALSE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "stop");
    // The stop text is message 1, a blank line, then "Tabla", the alias and the engine's reason.
    EXPECT_EQ(ui.calls[0].text, "La base de datos esta siendo usada en forma exclusiva por otro "
                                "usuario. Por favor intente mas tarde\n\nTabla AuxVen: La tabla "
                                "AuxVen.dbf está abierta por otro usuario");
    EXPECT_EQ(ui.calls[0].title, "¡ ATENCION !");
    // AuxVen is seventh in the open order: the six tables before it stay open (TIndices is sixth),
    // and the tables after it, such as AuxAdq, are never opened.
    EXPECT_EQ(meter.lastPos, 6) << "the six tables before it opened";
    EXPECT_TRUE(db.isOpen("TIndices"));
    EXPECT_FALSE(db.isOpen("AuxAdq"));
}

TEST(Catalogue, AMissingReportTableFailsTheOpening) {
    TempProgramFolder f(false);
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    EXPECT_FALSE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter));
    ASSERT_EQ(ui.calls.size(), 1u);
    // With no report table, reporte fails; it is twelfth in the order, so eleven tables were
    // opened before it.
    EXPECT_EQ(meter.lastPos, 11);
}

TEST(Catalogue, AFormTableHeldByAnotherCopyIsNotReplaced) {
    TempProgramFolder f;
    tables::Engine first;
    ASSERT_TRUE(datastore::CREAARCHIVOS(first, f.work(), f.prog()));
    // The first engine holds the form exclusively, with a committed record, while a second engine
    // runs the creation.
    ASSERT_TRUE(
        first.open((f.prog() / "F15CAgs.dbf").string(), "F15CAgs", tables::OpenMode::Exclusive));
    ASSERT_TRUE(first.area("F15CAgs").appendBlank());
    ASSERT_TRUE(first.area("F15CAgs").put("NomEna", std::string_view("EN CURSO")));
    ASSERT_TRUE(first.area("F15CAgs").commit());

    tables::Engine second;
    // Creation still succeeds, and the held form keeps its record instead of being emptied or
    // replaced.
    ASSERT_TRUE(datastore::CREAARCHIVOS(second, f.work(), f.prog()));
    first.area("F15CAgs").goTop();
    EXPECT_EQ(first.area("F15CAgs").recCount(), 1u);
    EXPECT_EQ(format::RTRIM(first.area("F15CAgs").getC("NomEna")), "EN CURSO");
}

TEST(Catalogue, FileNamesMatchWithoutRegardToCase) {
    TempProgramFolder f;
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    // Tables copied in by another tool with other cases are found, not made again.
    std::filesystem::rename(f.work() / "Tablas.dbf", f.work() / "TABLAS.DBF");
    std::filesystem::rename(f.work() / "Tablas.cdx", f.work() / "TABLAS.CDX");
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    // No new Tablas.dbf is made beside the renamed table, and the opening then finds the NUMERO
    // tag in TABLAS.CDX.
    EXPECT_FALSE(std::filesystem::exists(f.work() / "Tablas.dbf"));
    kit::RecordingPrompter ui;
    datastore::NullMeterRunner meter;
    ASSERT_TRUE(datastore::ABREARCHIVOS(db, f.work(), f.prog(), ui, meter));
    EXPECT_EQ(upper(db.area("Tablas").orderName()), "NUMERO");
}

} // namespace

namespace {

TEST(Catalogue, AnUnreadableFormTableIsMadeAgain) {
    TempProgramFolder f;
    // A few bytes of text stand where the form table belongs; creation must replace them with an
    // empty, valid table that can take its index.
    testing_rv::writeFile(f.prog() / "F15CAgs.dbf", "basura");
    tables::Engine db;
    ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
    ASSERT_TRUE(db.open((f.prog() / "F15CAgs.dbf").string(), "F15CAgs"));
    EXPECT_EQ(db.area("F15CAgs").recCount(), 0u);
    EXPECT_TRUE(db.area("F15CAgs").addIndex("F15CAgs"));
}

} // namespace
