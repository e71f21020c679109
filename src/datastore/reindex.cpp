/*
 * Rebuilds the index files of the working tables. It closes every table and deletes the working
 * folder's index files and their leftover temporary copies. Then it opens each table of
 * REINDEXSTEPS exclusively, packs it, creates its catalogue tags and commits, moving the view's
 * two bars as it goes. The first failure stops the run with message 3. Either way the engine ends
 * with every table closed and INICIA.DBF reopened shared from the program folder.
 */
#include "datastore/reindex.h"

#include "datastore/catalogue.h"
#include "datastore/messages.h"
#include "platform/format/codepage.h"

#include <system_error>

namespace datastore {

namespace {

void reopenStartupTable(tables::Engine& db, const std::filesystem::path& prog) {
    db.open((prog / "INICIA.DBF").string(), "INICIA", tables::OpenMode::Shared);
}

// Erases the index files of the working folder, and the temporary copies of them
// that a writer stopped half-way left ("Tablas.cdx.<hex>.tmp"). The index of a table
// that another program holds open stays: that program still works with it.
void eraseWorkingIndexes(tables::Engine& db, const std::filesystem::path& work) {
    std::error_code ec;
    std::vector<std::filesystem::path> indexes;
    // A folder that cannot be listed leaves ec set and yields no entries, so nothing is erased.
    for (const auto& e : std::filesystem::directory_iterator(work, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string ext = format::UPPER(e.path().extension().string());
        if (ext == ".CDX") indexes.push_back(e.path());
        const std::filesystem::path inner = e.path().stem();
        if (ext == ".TMP" && format::UPPER(inner.stem().extension().string()) == ".CDX")
            indexes.push_back(e.path());
    }
    for (const auto& file : indexes) {
        // "Tablas.cdx" and "Tablas.cdx.<hex>.tmp" both belong to "Tablas.dbf".
        std::filesystem::path cdx = file;
        // Strips extensions until ".cdx" is the last one: "Tablas.cdx.ab.tmp" becomes
        // "Tablas.cdx.ab", then "Tablas.cdx", and the table looked up is "Tablas".
        while (format::UPPER(cdx.extension().string()) != ".CDX")
            cdx = cdx.parent_path() / cdx.stem();
        const auto table = db.resolve((cdx.parent_path() / cdx.stem()).string(), ".dbf");
        // When resolve finds no table file, the index is erased without the held-elsewhere check.
        if (!table.empty() && HELDELSEWHERE(db, table)) continue;
        std::filesystem::remove(file, ec);
    }
}

} // namespace

const std::vector<ReindexStep>& REINDEXSTEPS() {
    static const std::vector<ReindexStep> steps = {
        {"Tablas", "Tablas", "TABLAS", 2},       {"Con_Tab", "Con_Tab", "CON_TAB", 1},
        {"TCongres", "TCongres", "TCONGRES", 2}, {"Con_TCon", "Con_TCon", "CON_TCON", 3},
        {"TIndices", "TIndices", "TINDICES", 3}, {"F15CAgs", "F15CAgs", "F15CAgs", 3},
        {"Presup", "Presup", "PRESUP", 3},
    };
    return steps;
}

bool HASREINDEXACION(tables::Engine& db, const std::filesystem::path& work, ReindexView& view,
                     const std::filesystem::path& prog, kit::Prompter& ui) {
    view.setStatus("INDEXANDO");
    view.setOverallRange(static_cast<int>(REINDEXSTEPS().size()));
    view.setOverall(0);
    db.closeAll();
    eraseWorkingIndexes(db, work);

    int done = 0;
    for (const ReindexStep& step : REINDEXSTEPS()) {
        const TableDef& t = CATALOGUEENTRY(step.alias);
        const auto path = TABLEPATH(t, work, prog);
        db.open(path.string(), t.alias, tables::OpenMode::Exclusive);
        view.setTableName(step.shownAs);
        tables::Status s;
        // A network error on open marks the step failed, so the area is never looked up and the
        // step takes the error path.
        if (db.neterr()) s = tables::Status::failure("open");
        tables::WorkArea* a = s ? db.find(t.alias) : nullptr;
        if (a) s = a->pack();
        if (a && s) {
            view.setTableRange(step.barRange);
            // The table bar moves one position per tag created, with pending messages run after
            // each tag.
            int k = 0;
            for (const TagDef& tag : t.tags) {
                s = a->createTag(tag.name, tag.key, TAGCONDITION);
                if (!s) break;
                view.setTable(++k);
                view.pump();
            }
            if (s) s = a->commit();
        }
        // A failed open, pack, tag or commit ends the whole rebuild here. Later tables are not
        // touched, and the overall bar stays at the count of tables finished.
        if (!s) {
            ERRORADMI(ui, 3);
            db.closeAll();
            view.setStatus("ERROR EN EL PROCESO " + step.errorName);
            reopenStartupTable(db, prog);
            return false;
        }
        view.setOverall(++done);
        view.setTable(0);
        view.pump();
    }
    view.setStatus("Proceso efectuado");
    view.setTableName("");
    db.closeAll();
    reopenStartupTable(db, prog);
    return true;
}

} // namespace datastore
