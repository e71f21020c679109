#pragma once
// The FoxPro compound index file (CDX): a tag directory and one B-tree of 512-byte
// nodes per tag. This layer reads and writes whole files from and to sorted key
// lists; keeping keys in step with the table is the engine's work.
#include "platform/tables/status.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tables::cdx {

struct Entry {
    // Raw key bytes as the tree orders them: character keys blank-padded to the
    // tag's key length; numeric keys in the 8-byte form of encodeNumericKey.
    std::string key;
    std::uint32_t recno = 0;
};

struct TagData {
    std::string name;         // at most 10 characters; stored upper case in the file
    std::string keyExpr;      // key expression text, e.g. "strZero(Numero,3)"
    std::string forExpr;      // FOR condition text, e.g. "! deleted()"; may be empty
    bool numericKeys = false; // numeric (and date) keys are 8-byte encoded doubles
    int keyLength = 0;        // bytes per key (8 for numeric keys)
    bool descending = false;
    bool unique = false;
    std::vector<Entry> entries; // sorted by key bytes, then by record number
    // For writing, in place of entries: hands every entry, in order, to its argument
    // (keys need only live through the call), with maxRecno the highest record.
    using EntrySink = std::function<void(std::string_view key, std::uint32_t recno)>;
    std::function<void(const EntrySink&)> feed = {};
    std::uint32_t maxRecno = 0;
    // The order of the keys: "MACHINE" (byte order, the only one written here) or the
    // name of another collation the tag records (read only).
    std::string collation = "MACHINE";
    // Read only: the engine that wrote the tag upper-cased every key itself, beyond
    // what the key expression says.
    bool ignoreCase = false;
    // Read only: the tag names no collation (or "MACHINE") yet its keys are not in
    // byte order; entries hold them in the file's order.
    bool outOfOrder = false;
};

// FoxPro's sortable 8-byte form of a double (big-endian, sign handled), and back.
std::string encodeNumericKey(double v);
double decodeNumericKey(std::string_view key);

// How a whole file is written: Replace builds it in a temporary file renamed into
// place; InPlace writes it into the existing file itself, for a file that other
// programs hold open (a rename would leave them on the old one).
enum class WriteMode { Replace, InPlace };

// The index lock of an existing file, held for writing from construction to
// destruction: a writer that reads the table and then writes the index keeps other
// writers of the index out in between. writeCdx in place writes through it.
class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& file);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    // Failure while another program holds the lock; success for a missing file.
    const Status& status() const { return mStatus; }
    int fd() const { return mFd; }

private:
    int mFd = -1;
    Status mStatus;
};

Status writeCdx(const std::filesystem::path& file, const std::vector<TagData>& tags,
                WriteMode mode = WriteMode::Replace, const WriteLock* held = nullptr);

struct ReadResult {
    Status status;
    // The tags of the tag directory, in the order they were created (the order of
    // their headers in the file), which is the order FoxPro numbers them by.
    std::vector<TagData> tags;
};
// Reads the tag directory and, when withEntries, every tag's keys. A damaged file
// (bad node pointers, loops, lengths out of range) is an error, never a crash or a hang.
ReadResult readCdx(const std::filesystem::path& file, bool withEntries = true);

// The file does not say whether a tag's keys are numeric, yet a leaf leaves out the
// trailing blanks of character keys and the trailing zero bytes of numeric ones. The
// caller that knows the table's fields answers it per tag (name, expressions and key
// length are filled in); without an answer guessNumericKeys decides.
using NumericKeysFn = std::function<bool(const TagData&)>;
ReadResult readCdx(const std::filesystem::path& file, bool withEntries,
                   const NumericKeysFn& numericKeys);
// The same reading from the bytes of a file held in memory.
ReadResult readCdxBytes(std::string_view bytes, bool withEntries = true,
                        const NumericKeysFn& numericKeys = {});
// An 8-byte key whose expression is a bare field name ("Reg", "Numero") is taken as
// numeric; any other key as character.
bool guessNumericKeys(const TagData& tag);

// Limits of the format: tag names of 1 to 10 characters, keys of 1 to 240 bytes, key
// and FOR expressions together at most 510 characters.
constexpr int kMaxTagName = 10;
constexpr int kMaxKeyLength = 240;

} // namespace tables::cdx
