/*
 * Builds throwaway copies of the five reference tables for each test: Tablas, Con_Tab, TCongres,
 * Con_TCon and Tindices. The empty table files are created once per run in a static Template
 * folder. Each RefTables copies them into its own temporary folder, opens them shared with their
 * indexes, and removes the folder on destruction. The add and set methods append or seek a record,
 * put fields, then commit and unlock it, so the code under test finds no leftover locks.
 * anyIndexLock and takeCalls let tests inspect the lock state and the recorded UI calls.
 */
#include "reftables.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace reftest {

namespace {

using tables::FieldDef;

const std::vector<FieldDef> kHeaderFields = {
    {"Numero", 'N', 3, 0}, {"Nombre", 'C', 30, 0}, {"Vigencia", 'D', 8, 0}, {"Rengs", 'N', 3, 0}};
const std::vector<FieldDef> kTariffRowFields = {{"Numero", 'N', 3, 0},
                                                {"LInf", 'N', 20, 2},
                                                {"LSup", 'N', 20, 2},
                                                {"Cuota", 'N', 20, 2},
                                                {"POrc", 'N', 6, 2}};
const std::vector<FieldDef> kAdjustRowFields = {
    {"Numero", 'N', 3, 0}, {"LInf", 'N', 20, 3}, {"LSup", 'N', 20, 3}, {"Factor", 'N', 20, 4}};

// One record per year: Anio plus twelve index fields and twelve rate fields, each 20 wide with 7
// decimals.
std::vector<FieldDef> indexFields() {
    std::vector<FieldDef> f = {{"Anio", 'N', 4, 0}};
    for (const char* m : rvtest::kMonths) f.push_back({m, 'N', 20, 7});
    for (const char* m : {"EneInt", "FebInt", "MarInt", "AbrInt", "MayInt", "JunInt", "JulInt",
                          "AgoInt", "SepInt", "OctInt", "NovInt", "DicInt"})
        f.push_back({m, 'N', 20, 7});
    return f;
}

// Must follow the same month order as rvtest::kMonths, since addYear pairs them by position.
const char* const kRates[12] = {"EneInt", "FebInt", "MarInt", "AbrInt", "MayInt", "JunInt",
                                "JulInt", "AgoInt", "SepInt", "OctInt", "NovInt", "DicInt"};

void check(const tables::Status& st, const std::string& what) {
    if (!st.ok) throw std::runtime_error(what + ": " + st.message);
}

// Creates a table with its tags (in the catalogue's order) and closes it.
void makeTable(tables::Engine& db, const std::string& file, const std::string& alias,
               const std::vector<FieldDef>& fields,
               const std::vector<std::pair<std::string, std::string>>& tags) {
    check(db.create(file, fields), "create " + file);
    check(db.open(file, alias, tables::OpenMode::Exclusive), "open " + file);
    for (const auto& [name, key] : tags)
        check(db.area(alias).createTag(name, key, "! deleted()"), "tag " + name);
    db.close(alias);
}

std::filesystem::path makeTempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rvref-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string's own buffer, which is why the modified tmpl is
    // returned.
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    return tmpl;
}

// Parallel to kAliases by position. Only Tindices differs from its alias, TIndices.
const char* const kFiles[] = {"Tablas", "Con_Tab", "TCongres", "Con_TCon", "Tindices"};
const char* const kAliases[] = {"Tablas", "Con_Tab", "TCongres", "Con_TCon", "TIndices"};

// The empty tables, made once per test run and copied for every fixture.
struct Template {
    // Initialised before the constructor body, so the tables are created inside this folder.
    std::filesystem::path folder = makeTempFolder();
    Template() {
        tables::Engine db;
        db.setDefaultFolder(folder);
        makeTable(db, "Tablas", "Tablas", kHeaderFields,
                  {{"numero", "strZero(Numero,3)"}, {"Vigencia", "dToS(Vigencia)"}});
        makeTable(db, "Con_Tab", "Con_Tab", kTariffRowFields, {{"numero", "strZero(Numero,3)"}});
        makeTable(db, "TCongres", "TCongres", kHeaderFields,
                  {{"numero", "strZero(Numero,3)"}, {"Vigencia", "dToS(Vigencia)"}});
        makeTable(db, "Con_TCon", "Con_TCon", kAdjustRowFields, {{"numero", "strZero(Numero,3)"}});
        makeTable(db, "Tindices", "TIndices", indexFields(), {{"Anio", "strZero(Anio,4)"}});
    }
    ~Template() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const Template& emptyTables() {
    // A function-local static, so the template is built on first use and removed when the program
    // exits normally.
    static const Template t;
    return t;
}

void finishRecord(tables::WorkArea& a) {
    // Commit comes before unlock, so the data is written while this process still holds the
    // record.
    check(a.commit(), "commit");
    a.unlock();
}

} // namespace

RefTables::RefTables() {
    const Template& tpl = emptyTables();
    folder = makeTempFolder();
    rvtest::copyFiles(tpl.folder, folder);
    db.setDefaultFolder(folder);
    // Five matches both arrays. Each table is opened shared so another process can lock records in
    // it too.
    for (int i = 0; i < 5; ++i) {
        check(db.open(kFiles[i], kAliases[i], tables::OpenMode::Shared), kFiles[i]);
        check(db.area(kAliases[i]).addIndex(kFiles[i]), kFiles[i]);
    }
}

RefTables::~RefTables() {
    db.closeAll();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void RefTables::addTariff(int numero, format::Date vigencia, const std::vector<TariffRow>& rows,
                          int rengs) {
    tables::WorkArea& h = db.area("Tablas");
    check(h.appendBlank(), "append Tablas");
    h.put("Numero", static_cast<double>(numero));
    h.put("Nombre", "Tarifa " + std::to_string(numero));
    h.put("Vigencia", vigencia);
    // A negative rengs stores the real row count. Any other value is stored as given, so a header
    // can disagree with its rows.
    h.put("Rengs", static_cast<double>(rengs < 0 ? static_cast<int>(rows.size()) : rengs));
    finishRecord(h);
    tables::WorkArea& r = db.area("Con_Tab");
    for (const TariffRow& row : rows) {
        check(r.appendBlank(), "append Con_Tab");
        r.put("Numero", static_cast<double>(numero));
        r.put("LInf", row.LInf);
        r.put("LSup", row.LSup);
        r.put("Cuota", row.Cuota);
        r.put("POrc", row.POrc);
        finishRecord(r);
    }
}

void RefTables::addAdjust(int numero, format::Date vigencia, const std::vector<AdjustRow>& rows) {
    tables::WorkArea& h = db.area("TCongres");
    check(h.appendBlank(), "append TCongres");
    h.put("Numero", static_cast<double>(numero));
    h.put("Nombre", "Ajuste " + std::to_string(numero));
    h.put("Vigencia", vigencia);
    h.put("Rengs", static_cast<double>(rows.size()));
    finishRecord(h);
    tables::WorkArea& r = db.area("Con_TCon");
    for (const AdjustRow& row : rows) {
        check(r.appendBlank(), "append Con_TCon");
        r.put("Numero", static_cast<double>(numero));
        r.put("LInf", row.LInf);
        r.put("LSup", row.LSup);
        r.put("Factor", row.Factor);
        finishRecord(r);
    }
}

void RefTables::addYear(int anio, const Months& inpc, const Months& rates) {
    tables::WorkArea& t = db.area("TIndices");
    check(t.appendBlank(), "append TIndices");
    t.put("Anio", static_cast<double>(anio));
    for (int i = 0; i < 12; ++i) {
        t.put(rvtest::kMonths[i], inpc[static_cast<std::size_t>(i)]);
        t.put(kRates[i], rates[static_cast<std::size_t>(i)]);
    }
    finishRecord(t);
}

// Throws if the year is absent or cannot be locked. The record is locked before the put and
// released after the commit.
void RefTables::setYearField(int anio, const std::string& field, double value) {
    tables::WorkArea& t = db.area("TIndices");
    t.setOrder("Anio");
    if (!t.seek(format::STRZERO(anio, 4))) throw std::runtime_error("no year");
    if (!t.lock()) throw std::runtime_error("lock");
    check(t.put(field, value), "put " + field);
    finishRecord(t);
}

std::uint32_t RefTables::yearRecno(int anio) {
    tables::WorkArea& t = db.area("TIndices");
    t.setOrder("Anio");
    if (!t.seek(format::STRZERO(anio, 4))) throw std::runtime_error("no year");
    return t.recno();
}

bool RefTables::anyIndexLock() {
    tables::WorkArea& t = db.area("TIndices");
    // Record numbers run from 1 to recCount. Stopping at the first locked one is enough for a yes
    // or no.
    for (std::uint32_t r = 1; r <= t.recCount(); ++r)
        if (t.locked(r)) return true;
    return false;
}

// Drains the recorded calls, so each check sees only the calls since the previous one.
std::vector<std::pair<std::string, std::string>> RefTables::takeCalls() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& c : ui.calls) out.emplace_back(c.kind, c.text);
    ui.calls.clear();
    return out;
}

std::vector<AdjustRow> prefilledAdjust(int rows, double bump) {
    std::vector<AdjustRow> out;
    // Row i spans i - 1 to i - 0.01 with factor 1 + i/100 + bump. For example, i = 2 gives 1.00 to
    // 1.99 and factor 1.02 + bump.
    for (int i = 1; i <= rows; ++i) out.push_back({i - 1.0, i - 0.01, 1.0 + i / 100.0 + bump});
    return out;
}

} // namespace reftest
