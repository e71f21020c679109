#pragma once
// The table engine: DBF tables with CDX compound indexes, worked in work areas
// addressed by alias. Deleted records are invisible to navigation, seeks,
// positions, counts by position and copies. Texts are UTF-8 on this side and
// Windows-1252 in the files.
#include "platform/format/date.h"
#include "platform/format/number.h"
#include "platform/tables/status.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

struct FieldDef {
    std::string name; // at most 10 characters
    char type = 'C';  // 'C', 'N', 'D', 'L'; other types are kept but not interpreted
    int width = 0;    // dates 8, logicals 1
    int decimals = 0;
};

enum class OpenMode { Exclusive, Shared };

class Engine;

// One work area: an open table, its tags and its position.
class WorkArea {
public:
    virtual ~WorkArea() = default;

    virtual const std::string& alias() const = 0;
    virtual const std::filesystem::path& path() const = 0;
    virtual bool exclusive() const = 0;
    virtual const std::vector<FieldDef>& fields() const = 0;
    virtual int fieldPos(std::string_view name) const = 0; // 0-based, -1 when missing; any case

    // Indexes. addIndex takes "Name" or "Name.cdx" (from the table's folder) or a
    // full path, opens all its tags, gives the table its first tag as controlling
    // order when it has none and goes to the top.
    virtual Status addIndex(const std::string& cdxName) = 0;
    // Creates (or replaces) a tag in the table's own CDX, with its key expression and
    // its FOR condition ("! deleted()" in this program). Becomes the controlling order.
    virtual Status createTag(const std::string& tag, const std::string& keyExpr,
                             const std::string& forExpr = "! deleted()") = 0;
    virtual std::vector<std::string> tagNames() const = 0;
    // Key expression of a tag (any case); "" when there is no such tag.
    virtual std::string tagKey(std::string_view tag) const {
        (void)tag;
        return {};
    }
    virtual bool setOrder(std::string_view tag) = 0; // any case; "" = natural order
    virtual bool setOrder(int n) = 0;                // 1-based; 0 = natural order
    virtual int order() const = 0;                   // 0 = natural order
    virtual std::string orderName() const = 0;

    // Exact seek in the controlling tag. Character keys are given in their stored
    // form ("007"); numeric keys as numbers. A miss leaves the table at end of file.
    virtual bool seek(std::string_view key) = 0;
    virtual bool seek(double key) = 0;
    virtual bool found() const = 0;

    virtual void goTop() = 0;
    virtual void goBottom() = 0;
    virtual void skip(long n = 1) = 0; // 0 rereads the record
    virtual void go(std::uint32_t recno) = 0;
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    virtual std::uint32_t recno() const = 0;    // at end of file: record count + 1
    virtual std::uint32_t recCount() const = 0; // physical record count
    virtual std::uint32_t keyNo() const = 0;    // 1-based position within the scope; 0 at eof
    virtual std::uint32_t keyCount() const = 0; // visible records within the scope

    // Scope on the controlling tag (keys in stored form); an empty optional clears it.
    virtual void setScopeTop(std::string_view key) = 0;
    virtual void setScopeBottom(std::string_view key) = 0;
    virtual void clearScope() = 0;

    // Field reads of the current record (blank values at end of file).
    virtual std::string getC(std::string_view field) const = 0;    // UTF-8, trailing blanks kept
    virtual format::Number getN(std::string_view field) const = 0; // carries width and decimals
    virtual format::Date getD(std::string_view field) const = 0;
    virtual bool getL(std::string_view field) const = 0;

    // Field writes of the current record: texts blank-padded (or cut) to the width,
    // numbers in the field's width and decimals (rounded as the number text does;
    // a value that does not fit is stored as asterisks, as xBase does).
    virtual Status put(std::string_view field, std::string_view text) = 0;
    virtual Status put(std::string_view field, format::Number value) = 0;
    virtual Status put(std::string_view field, double value) = 0;
    virtual Status put(std::string_view field, format::Date value) = 0;
    virtual Status putL(std::string_view field, bool value) = 0;

    virtual Status appendBlank() = 0;  // the new record becomes current
    virtual Status deleteRecord() = 0; // marks the current record deleted
    virtual Status recallRecord() = 0;
    virtual bool deleted() const = 0;

    // Record lock of the current record: answers at once, never waits.
    virtual bool lock() = 0;
    virtual void unlock() = 0; // releases every record lock of this area
    virtual bool locked(std::uint32_t recno) const = 0;

    virtual Status commit() = 0; // writes buffers, header and indexes to disk
    virtual Status zap() = 0;    // exclusive tables only
    virtual Status pack() = 0;   // exclusive tables only; rebuilds the tags

    // Copies every visible record into a new DBF at a full path (replaced when present).
    virtual Status copyTo(const std::filesystem::path& dest) = 0;
    // Appends every visible record of another DBF, fields matched by name (any case).
    virtual Status appendFrom(const std::filesystem::path& source) = 0;

    // Runs fn for every visible record from the top, in the controlling order.
    virtual void scan(const std::function<void()>& fn) = 0;
};

// The set of work areas, the default folder and the search path.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Folder where bare names are created and looked for first; then the search path.
    void setDefaultFolder(const std::filesystem::path& folder);
    void setSearchPath(const std::vector<std::filesystem::path>& folders);
    const std::filesystem::path& defaultFolder() const;

    // Resolves a bare name ("Tablas", ".dbf" added) or a path to an existing file,
    // matching file names without regard to case. Empty when there is none.
    std::filesystem::path resolve(const std::string& nameOrPath,
                                  std::string_view ext = ".dbf") const;
    bool exists(const std::string& nameOrPath) const;
    // Whether another open of the table (ours or another program's, in any mode)
    // holds it now; a file that is no table is not held.
    bool heldElsewhere(const std::filesystem::path& table) const;

    // Creates an empty table (an existing file and its CDX are replaced).
    Status create(const std::string& nameOrPath, const std::vector<FieldDef>& fields);

    // Opens a table in a new work area; the alias defaults to the base name. Any
    // failure is returned and also kept in the failure flag (neterr).
    Status open(const std::string& nameOrPath, const std::string& alias = {},
                OpenMode mode = OpenMode::Exclusive);
    bool neterr() const;

    WorkArea* find(std::string_view alias); // any case; nullptr when not open
    WorkArea& area(std::string_view alias); // throws std::out_of_range when not open
    bool isOpen(std::string_view alias) const;
    std::vector<std::string> aliases() const;

    void close(std::string_view alias);
    void closeAll();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace tables
