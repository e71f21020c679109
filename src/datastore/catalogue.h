#pragma once
// The catalogue of the program's tables: files, folders, aliases, fields, tags and
// seeds; their creation at start and the opening of all fourteen.
#include "datastore/meter.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace datastore {

enum class Folder { Working, Program };
enum class Creation { WhenMissing, EveryStart, Never };
enum class Seed { None, BlankRecord, SalMin };

struct TagDef {
    std::string name;
    std::string key; // key expression as stored in the index file
};

struct TableDef {
    std::string file; // file name as created ("Tindices.dbf")
    Folder folder;
    std::string alias; // alias when opened ("TIndices")
    tables::OpenMode mode;
    std::vector<TagDef> tags;
    Creation creation;
    Seed seed;
    std::vector<tables::FieldDef> fields; // empty for the shipped Report.dbf
};

// Every table, in creation order (Report.dbf last: it ships with the program).
const std::vector<TableDef>& CATALOGUE();
// The entry of an alias (any case); throws std::out_of_range when there is none.
const TableDef& CATALOGUEENTRY(std::string_view alias);
// The aliases in the order ABREARCHIVOS opens them.
const std::vector<std::string>& OPENORDER();
// Where a table lives.
std::filesystem::path TABLEPATH(const TableDef& t, const std::filesystem::path& work,
                                const std::filesystem::path& prog);

// The condition of every tag.
inline constexpr const char* TAGCONDITION = "! deleted()";

// Creates the missing working-folder tables and recreates the two form tables of the
// program folder. Closes every open table first and leaves none open. A form table
// that another copy of the program holds open is left alone (the opening that
// follows then fails). The first failure is returned (the tables before it stay).
tables::Status CREAARCHIVOS(tables::Engine& db, const std::filesystem::path& work,
                            const std::filesystem::path& prog);

// Opens the fourteen tables in order, each in its mode, with its index file when it
// has tags; moves the meter to 1..14. Returns the first failure (alias in message).
tables::Status YAABRELOS(tables::Engine& db, const std::filesystem::path& work,
                         const std::filesystem::path& prog, Meter& meter);

// YAABRELOS inside the "Abriendo Archivos..." meter. When a table cannot be opened it
// shows message 1 and answers false: the caller ends the program.
bool ABREARCHIVOS(tables::Engine& db, const std::filesystem::path& work,
                  const std::filesystem::path& prog, kit::Prompter& ui, MeterRunner& meter);

// Is the table at path held open by another program (an exclusive open is refused)?
bool HELDELSEWHERE(tables::Engine& db, const std::filesystem::path& path);

} // namespace datastore
