#pragma once
// The rebuild of the index files: packs the tables with tags and creates their tags.
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace datastore {

// The controls the rebuild reports to: the status text, the table text, the bar of
// tables done and the bar of the current table's tags.
class ReindexView {
public:
    virtual ~ReindexView() = default;
    virtual void setStatus(const std::string& text) = 0;
    virtual void setTableName(const std::string& text) = 0;
    virtual void setOverallRange(int max) = 0;
    virtual void setOverall(int pos) = 0;
    virtual void setTableRange(int max) = 0;
    virtual void setTable(int pos) = 0;
    // Lets pending window messages run.
    virtual void pump() = 0;
};

struct ReindexStep {
    std::string alias;     // catalogue alias
    std::string shownAs;   // name shown while it is rebuilt
    std::string errorName; // name in "ERROR EN EL PROCESO ..."
    int barRange;
};

// The seven tables rebuilt, in order.
const std::vector<ReindexStep>& REINDEXSTEPS();

// Closes every table, erases the working folder's index files, then packs each table
// of the list and creates its tags. Stops at the first table that cannot be opened
// exclusively (message 3). Ends with every table closed and INICIA.DBF reopened
// shared. True when every table was rebuilt.
bool HASREINDEXACION(tables::Engine& db, const std::filesystem::path& work, ReindexView& view,
                     const std::filesystem::path& prog, kit::Prompter& ui);

} // namespace datastore
