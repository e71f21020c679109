#pragma once
// Limits a table to one key range of its controlling tag and lifts the limit again.
#include "platform/tables/engine.h"

#include <string_view>

namespace datastore {

// Sets the top, then the bottom scope (keys in the tag's stored form, "007") and goes
// to the first record in it. False when the scope holds none: the scope stays and the
// table is at end of file.
bool FILTRAARCHIVO(tables::Engine& db, std::string_view alias, std::string_view top,
                   std::string_view bottom);
// Clears both scopes and goes to the top.
bool QUITAFILTROARCHIVO(tables::Engine& db, std::string_view alias);

} // namespace datastore
