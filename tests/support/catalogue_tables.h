#pragma once
// Tables of the catalogue made empty by the tests, with the program's fields and tags.
#include "datastore/catalogue.h"
#include "platform/tables/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace rvtest {

// Creates the catalogue's table of the alias in the folder, with its tags, and leaves it
// open under the alias in the catalogue's mode, ordered by its first tag if it has one.
inline void makeCatalogueTable(tables::Engine& db, const std::filesystem::path& where,
                               const std::string& alias) {
    const datastore::TableDef& def = datastore::CATALOGUEENTRY(alias);
    const std::string path = (where / def.file).string();
    ASSERT_TRUE(db.create(path, def.fields)) << alias;
    ASSERT_TRUE(db.open(path, alias, def.mode)) << alias;
    tables::WorkArea& a = db.area(alias);
    for (const datastore::TagDef& t : def.tags)
        ASSERT_TRUE(a.createTag(t.name, t.key, datastore::TAGCONDITION)) << alias << t.name;
    if (!def.tags.empty()) a.setOrder(1);
}

} // namespace rvtest
