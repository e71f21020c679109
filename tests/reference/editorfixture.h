/*
 * Builds the editors' seven tables in a folder made by mkdtemp and leaves each one open shared
 * under its alias. Tables with tags are first opened exclusively to create those tags, then
 * reopened shared with their index attached and the first order selected. SalMin and Params each
 * get one seed record. The helpers add headers with their rows, add years, read rows back by
 * number and count headers, and Other opens a table through a second engine so lock conflicts can
 * be staged. The destructor closes everything and removes the folder.
 */
#pragma once
// The tables of the reference editors, built in a temporary folder with the program's
// fields and tags and opened shared, as the program opens them.
#include "platform/format/date.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "reference/editortables.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace editortest {

using tables::FieldDef;

inline void must(const tables::Status& st, const std::string& what) {
    // Throwing stops the fixture's construction at the first failed step, and the message says
    // which step it was.
    if (!st.ok) throw std::runtime_error(what + ": " + st.message);
}

inline format::Date D(int y, int m, int d) {
    return format::Date::fromYMD(y, m, d);
}

class EditorTables {
public:
    EditorTables() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rvedit-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer it is given, so tmpl ends up holding the real
        // folder name.
        if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
        folder = tmpl;
        db.setDefaultFolder(folder);
        const std::vector<FieldDef> header = {{"Numero", 'N', 3, 0},
                                              {"Nombre", 'C', 30, 0},
                                              {"Vigencia", 'D', 8, 0},
                                              {"Rengs", 'N', 3, 0}};
        const std::vector<std::pair<std::string, std::string>> headerTags = {
            {"numero", "strZero(Numero,3)"}, {"Vigencia", "dToS(Vigencia)"}};
        // Tablas and TCongres share the same fields and tags.
        make("Tablas", "Tablas", header, headerTags);
        make("Con_Tab", "Con_Tab",
             {{"Numero", 'N', 3, 0},
              {"LInf", 'N', 20, 2},
              {"LSup", 'N', 20, 2},
              {"Cuota", 'N', 20, 2},
              {"POrc", 'N', 6, 2}},
             {{"numero", "strZero(Numero,3)"}});
        make("TCongres", "TCongres", header, headerTags);
        make("Con_TCon", "Con_TCon",
             {{"Numero", 'N', 3, 0},
              {"LInf", 'N', 20, 3},
              {"LSup", 'N', 20, 3},
              {"Factor", 'N', 20, 4}},
             {{"numero", "strZero(Numero,3)"}});
        // Anio plus 24 monthly fields of type N 20.7.
        std::vector<FieldDef> indices = {{"Anio", 'N', 4, 0}};
        for (const char* m :
             {"Enero",  "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
              "Julio",  "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre",
              "EneInt", "FebInt",  "MarInt",     "AbrInt",  "MayInt",    "JunInt",
              "JulInt", "AgoInt",  "SepInt",     "OctInt",  "NovInt",    "DicInt"})
            indices.push_back({m, 'N', 20, 7});
        // The file name "Tindices" differs in case from the alias "TIndices", and Other maps the
        // alias back to the file name.
        make("Tindices", "TIndices", indices, {{"Anio", "strZero(Anio,4)"}});
        make("SalMin", "SalMin",
             {{"Vigencia", 'D', 8, 0},
              {"A", 'N', 6, 2},
              {"B", 'N', 6, 2},
              {"C", 'N', 6, 2},
              {"Zona", 'N', 1, 0}},
             {});
        make("Params", "Params", {{"Numero", 'N', 6, 0}, {"Nombre", 'C', 150, 0}}, {});
        tables::WorkArea& s = db.area("SalMin");
        must(s.appendBlank(), "SalMin seed");
        s.put("Zona", 3.0);
        s.put("C", 56.70);
        finish(s);
        tables::WorkArea& p = db.area("Params");
        must(p.appendBlank(), "Params seed");
        p.put("Nombre", "  JUAN PÉREZ NOTARIO  ");
        p.put("Numero", 7.0);
        finish(p);
    }
    ~EditorTables() {
        db.closeAll();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    EditorTables(const EditorTables&) = delete;
    EditorTables& operator=(const EditorTables&) = delete;

    tables::WorkArea& area(const std::string& alias) { return db.area(alias); }

    // A header with its rows; rows are (LInf, LSup, third value).
    void addTable(reference::TableKind kind, int numero, const std::string& nombre,
                  const std::vector<std::array<double, 3>>& rows) {
        // The traits pick which header and row tables serve this kind. The header gets a fixed
        // Vigencia of 2012-01-01 and a Rengs value equal to the number of rows.
        const reference::TableEditorTraits& traits = reference::editorTraits(kind);
        tables::WorkArea& h = area(traits.headerAlias);
        must(h.appendBlank(), "header");
        h.put("Numero", static_cast<double>(numero));
        h.put("Nombre", nombre);
        h.put("Vigencia", D(2012, 1, 1));
        h.put("Rengs", static_cast<double>(rows.size()));
        finish(h);
        tables::WorkArea& r = area(traits.rowAlias);
        for (const auto& row : rows) {
            must(r.appendBlank(), "row");
            r.put("Numero", static_cast<double>(numero));
            r.put("LInf", row[0]);
            r.put("LSup", row[1]);
            // For a Tarifa the third value goes to Cuota; for any other kind it goes to Factor.
            r.put(kind == reference::TableKind::Tarifa ? "Cuota" : "Factor", row[2]);
            finish(r);
        }
        // Both areas are left at the top.
        h.goTop();
        r.goTop();
    }

    void addYear(int anio) {
        tables::WorkArea& t = area("TIndices");
        must(t.appendBlank(), "year");
        t.put("Anio", static_cast<double>(anio));
        finish(t);
    }

    // The rows of a number in stored order, each as (LInf, LSup); counts visible rows.
    std::vector<std::pair<double, double>> rowsOf(reference::TableKind kind, int numero) {
        tables::WorkArea& r = area(reference::editorTraits(kind).rowAlias);
        std::vector<std::pair<double, double>> out;
        // Saves the caller's order and puts it back at the end, clearing the scope so that no rows
        // are hidden while seeking.
        const std::string order = r.orderName();
        r.clearScope();
        r.setOrder("numero");
        // The key is the number padded to three digits, so 7 seeks "007". Rows of one number sit
        // together in this order, so the walk stops at the first record with another number.
        if (r.seek(format::STRZERO(numero, 3))) {
            while (!r.eof() && static_cast<int>(r.getN("Numero").value()) == numero) {
                out.emplace_back(r.getN("LInf").value(), r.getN("LSup").value());
                r.skip(1);
            }
        }
        r.setOrder(order);
        r.goTop();
        return out;
    }

    int headerCount(reference::TableKind kind) {
        tables::WorkArea& h = area(reference::editorTraits(kind).headerAlias);
        // The saved record is restored after the scan, leaving the caller's position unchanged.
        const std::uint32_t saved = h.recno();
        int n = 0;
        h.scan([&] { ++n; });
        h.go(saved);
        return n;
    }

    // A second opening of a table, as another program would hold it.
    class Other {
    public:
        Other(const std::filesystem::path& folder, const std::string& alias) {
            db.setDefaultFolder(folder);
            // The Tindices file is open under the alias "TIndices", so this second opening uses
            // the file name for that alias.
            must(db.open(alias == "TIndices" ? "Tindices" : alias, alias, tables::OpenMode::Shared),
                 "other open");
        }
        tables::WorkArea& area(const std::string& alias) { return db.area(alias); }
        tables::Engine db;
    };

    std::filesystem::path folder;
    tables::Engine db;
    kit::RecordingPrompter ui;
    // Short retries keep the lock tests quick.
    reference::EditorEnv env{
        db, ui, {std::chrono::milliseconds(150), std::chrono::milliseconds(10)}};

private:
    void make(const std::string& file, const std::string& alias,
              const std::vector<FieldDef>& fields,
              const std::vector<std::pair<std::string, std::string>>& tags) {
        // Creating tags needs exclusive use, so the table is opened exclusively for the tags,
        // closed, then reopened shared. A table without tags is just reopened shared.
        must(db.create(file, fields), "create " + file);
        if (!tags.empty()) {
            must(db.open(file, alias, tables::OpenMode::Exclusive), "open " + file);
            for (const auto& [name, key] : tags)
                must(db.area(alias).createTag(name, key), "tag " + name);
            db.close(alias);
        }
        must(db.open(file, alias, tables::OpenMode::Shared), "reopen " + file);
        if (!tags.empty()) {
            // Attaches the index built under the file's name and selects its first tag as the
            // order.
            must(db.area(alias).addIndex(file), "index " + file);
            db.area(alias).setOrder(1);
        }
    }
    static void finish(tables::WorkArea& a) {
        // The commit is checked before unlocking, so the record stays locked if the commit fails.
        must(a.commit(), "commit");
        a.unlock();
    }
};

} // namespace editortest
