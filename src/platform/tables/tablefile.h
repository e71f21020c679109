#pragma once
// One DBF file on disk: its header, its field layout, record reads and writes and
// the operating system's locks that implement exclusive and shared opening.
#include "platform/tables/engine.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tables {

struct FieldLayout {
    FieldDef def;
    int offset = 0; // from the start of the record (byte 0 is the deleted flag)
};

class TableFile {
public:
    TableFile() = default;
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Writes a new empty table in the dBase III / FoxPro layout (temporary file,
    // then renamed into place).
    static Status create(const std::filesystem::path& file, const std::vector<FieldDef>& fields);
    // Checks a field list for a new table.
    static Status checkFields(const std::vector<FieldDef>& fields);
    // The header bytes of a new table with these fields and this record count.
    static std::string buildHeader(const std::vector<FieldDef>& fields, std::uint32_t count,
                                   bool structuralIndex);

    // Opens and checks the file; takes the open lock of the mode. forRead opens a
    // table that is only read (appendFrom's source): no lock, read-only.
    Status open(const std::filesystem::path& file, OpenMode mode, bool forRead = false);
    void close();
    bool isOpen() const { return mFd >= 0; }

    const std::filesystem::path& path() const { return mPath; }
    bool exclusive() const { return mExclusive; }
    bool writable() const { return mWritable; }
    const std::vector<FieldLayout>& layout() const { return mLayout; }
    const std::vector<FieldDef>& fields() const { return mFields; }
    int recordLength() const { return mRecLen; }
    int headerLength() const { return mHeaderLen; }
    std::uint32_t count() const { return mCount; }
    std::uint8_t version() const { return mVersion; }
    bool structuralIndexFlag() const { return (mFlags & 0x01) != 0; }
    bool indexPending() const { return mPending; }

    // Record I/O (recno from 1). A record beyond the count reads as false.
    bool read(std::uint32_t recno, char* buf) const;
    Status write(std::uint32_t recno, const char* buf);
    // Writes a new record after the last one (and the end-of-file mark); the count
    // grows in memory and, when writeCount, in the header at once.
    Status append(const char* buf, bool writeCount);
    // Exclusive tables: a new record after the last one, kept in memory with the
    // records appended after it and written to the file with them, once a batch is
    // full or before anything else needs them on the disk (so each is written once,
    // and many in one call).
    Status appendLater(const char* buf);
    // Writes the records kept by appendLater, if any.
    Status writeTail();
    // Reads records [first, first+n) into a buffer in one call.
    bool readMany(std::uint32_t first, std::uint32_t n, char* buf) const;

    // Drops the records after count (a commit that failed takes back its appends).
    Status truncateTo(std::uint32_t count);
    // Waits until what was written is on the disk.
    Status sync();

    // Header upkeep: record count, last-update date, structural-index flag.
    Status writeHeader();
    void setStructuralIndex(bool on);
    // Marks (or clears) in the header that index upkeep is in progress: a table
    // found so marked at open has indexes that may disagree with it.
    Status setIndexPending(bool on);
    // Shared tables: reads the record count again from the header.
    bool refreshCount();
    // Shared tables: whether the file changed since our last look other than by
    // our own writes (its modification time moved).
    bool changedByOthers();
    // Replaces the whole file by a new one built in a temporary file beside it:
    // records are streamed in, then the header with their count; the new file
    // takes the table's name (and keeps our locks) only once it is complete.
    struct Rewrite {
        int fd = -1;
        std::filesystem::path tmp;
        std::uint64_t written = 0;
    };
    Status beginRewrite(Rewrite& rw);
    Status appendRewrite(Rewrite& rw, const char* records, std::size_t bytes);
    Status finishRewrite(Rewrite& rw, std::uint32_t count);
    void abortRewrite(Rewrite& rw);
    Status truncateRecords(); // count 0 (zap)

    // Locks: record locks and the append lock answer at once.
    bool lockRecord(std::uint32_t recno);
    void unlockRecord(std::uint32_t recno);
    bool lockAppend();
    void unlockAppend();

    // Where the lock of a record lies (0x7FFFFFFE - recno, as FoxPro-style engines
    // lock a table whose index they opened), and where their scheme for a table
    // without one puts it (0x40000000 + the record's offset; 0 beyond its range).
    static std::uint64_t recordLockAt(std::uint32_t recno);
    std::uint64_t plainRecordLockAt(std::uint32_t recno) const;

    // mtime in nanoseconds (0 when unknown).
    std::int64_t modifiedNs() const;

    static std::string blankRecord(int recLen) {
        return std::string(static_cast<std::size_t>(recLen), ' ');
    }
    // A blank record of this table: blanks, but zero bytes in the binary fields of
    // Visual FoxPro (integer, double, currency, datetime, null flags, memo pointers),
    // as that engine leaves them in a blank record.
    const std::string& blankRecord() const { return mBlank; }

private:
    Status parseHeader(const std::string& head, std::uint64_t fileSize);
    bool lockByte(int fd, std::uint64_t offset, short type) const;
    bool lockBoth(std::uint64_t first, std::uint64_t second); // second 0: first only
    void unlockByte(int fd, std::uint64_t offset) const;
    Status writeAt(std::uint64_t off, const void* data, std::size_t n);
    Status writeFailure(int err) const; // names a full disk as such
    void cutAt(std::uint64_t end);      // the file ends at end, with its end mark

    void noteStamp();
    void markChange();

    int mFd = -1;
    std::int64_t mStamp = 0;   // modification time after our last write or look
    std::uint32_t mChange = 0; // change mark of the header after our last write or look
    std::filesystem::path mPath;
    bool mExclusive = true;
    bool mWritable = false;
    bool mLocked = false;
    std::uint8_t mVersion = 0x03;
    std::uint8_t mFlags = 0;
    bool mPending = false;
    int mHeaderLen = 0;
    int mRecLen = 0;
    std::uint32_t mCount = 0;
    std::vector<FieldLayout> mLayout;
    std::vector<FieldDef> mFields;
    std::string mBlank;
    // Records mTailFirst to mCount, appended but not yet in the file (appendLater).
    static constexpr std::size_t kTailBytes = 256 * 1024;
    bool inTail(std::uint32_t recno) const { return mHasTail && recno >= mTailFirst; }
    char* tailRecord(std::uint32_t recno) {
        return mTail.data() +
               static_cast<std::size_t>(recno - mTailFirst) * static_cast<std::size_t>(mRecLen);
    }
    const char* tailRecord(std::uint32_t recno) const {
        return mTail.data() +
               static_cast<std::size_t>(recno - mTailFirst) * static_cast<std::size_t>(mRecLen);
    }
    std::string mTail;
    std::uint32_t mTailFirst = 0;
    bool mHasTail = false;
};

} // namespace tables
