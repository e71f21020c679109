/*
 * Provides a work area over one DBF table: a buffer holding the current record, navigation in
 * natural or tag order, typed field reads and writes, record locks, commit and rollback, and
 * in-memory index tags that follow every change and are saved to CDX files. Every edit goes
 * through change(), which checks locks and index state, keeps an undo image of the record as last
 * committed, edits the buffer and moves the record's keys between tags. flush() later writes the
 * buffer through TableFile, and commit() then writes the header and, when due, the index files
 * before syncing; any failure rolls back to the undo images and drops the appends. Tags are read
 * from index files, checked against the records and rebuilt when their keys cannot be trusted.
 * Navigation calls flush first and, on shared tables, refreshShared, so it sees what other
 * programs wrote.
 */
#include "platform/tables/tableworkarea.h"
#include "platform/format/files.h"
#include "platform/format/text.h"

#include "platform/format/codepage.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tables {

namespace {

// Our in-memory form of a numeric key: the double's bits, big-endian, with the
// sign bit set for positives and every bit inverted for negatives, so that byte
// order is numeric order.
std::string encodeNum(double v) {
    // -0 == 0 holds, so this turns -0 into +0. Without it -0 (bits 0x8000000000000000, sign set)
    // would be inverted to 0x7FFFFFFFFFFFFFFF and sort just below +0's 0x8000000000000000, so an
    // equal seek for 0 would miss it.
    if (v == 0) v = 0.0; // -0 sorts with 0
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    // Worked values: 1.0 has bits 0x3FF0000000000000 and gets the top bit, 0xBFF0000000000000;
    // -1.0 has bits 0xBFF0000000000000 and is inverted to 0x400FFFFFFFFFFFFF; 0 becomes
    // 0x8000000000000000. Inverting negatives also reverses their order: -2.0 (0xC000000000000000)
    // becomes 0x3FFFFFFFFFFFFFFF, below -1.0.
    bits = (bits >> 63) ? ~bits : (bits | (std::uint64_t{1} << 63));
    std::string k(8, '\0');
    // Most significant byte first, so comparing the 8 bytes one by one gives the same order as
    // comparing the 64-bit unsigned values.
    for (int i = 0; i < 8; ++i)
        k[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
    return k;
}

double decodeNum(std::string_view k) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8 && i < k.size(); ++i)
        bits = (bits << 8) | static_cast<unsigned char>(k[i]);
    // Undoes encodeNum: a set top bit marks an originally positive value, which only had that bit
    // added, so it is cleared; any other key came from a negative value, so every bit is inverted
    // back.
    bits = (bits >> 63) ? (bits & ~(std::uint64_t{1} << 63)) : ~bits;
    return std::bit_cast<double>(bits);
}

// Only the last path component, for messages.
std::string fileName(const std::filesystem::path& p) {
    return p.filename().string();
}

// The failure text returned whenever a record lock held by another program stops a write.
const char* kMsgLocked =
    "El registro esta siendo ocupado por otro usuario. Por favor intente mas tarde";

} // namespace

// ---- index file layer -----------------------------------------------------

namespace {

// The tags are taken by value and changed here: numeric keys go from this file's form (encodeNum)
// to the index file's own numeric form before writing; character keys are written as they are.
Status writeIndexFile(const std::filesystem::path& file, std::vector<cdx::TagData> tags,
                      cdx::WriteMode mode, const cdx::WriteLock* held) {
    for (auto& t : tags)
        if (t.numericKeys)
            for (auto& e : t.entries) e.key = cdx::encodeNumericKey(decodeNum(e.key));
    return cdx::writeCdx(file, tags, mode, held);
}
cdx::ReadResult readIndexFile(const std::filesystem::path& file,
                              const cdx::NumericKeysFn& numeric) {
    cdx::ReadResult r = cdx::readCdx(file, true, numeric);
    // The mirror of writeIndexFile: numeric keys read from the file are put into encodeNum form,
    // so in memory every numeric key sorts by its bytes.
    for (auto& t : r.tags)
        if (t.numericKeys)
            for (auto& e : t.entries) e.key = encodeNum(cdx::decodeNumericKey(e.key));
    return r;
}
bool indexFileExists(const std::filesystem::path& file) {
    // An error (no such path, no permission) counts as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

} // namespace

// ---- life cycle -------------------------------------------------------------

TableWorkArea::TableWorkArea(std::string alias, bool* neterr)
    : mAlias(std::move(alias)), mNeterr(neterr) {}

// Closing commits pending work; the status closeArea returns is not seen here.
TableWorkArea::~TableWorkArea() {
    closeArea();
}

// Order matters: the file is opened and its field map built before the buffer is sized, and the
// buffer must be one record long before load reads into it.
Status TableWorkArea::open(const std::filesystem::path& file, OpenMode mode) {
    if (Status s = mFile.open(file, mode); !s) return s;
    mFieldIndex.clear();
    for (std::size_t i = 0; i < mFile.fields().size(); ++i)
        mFieldIndex.emplace(mFile.fields()[i].name, static_cast<int>(i));
    mBuf = mFile.blankRecord();
    // The work area starts past the last record; markCommitted then takes the current record count
    // as the baseline for undo and rollback.
    mRecno = mFile.count() + 1;
    markCommitted();
    // Positions on the first visible record, or at EOF (with BOF) on an empty table.
    goTop();
    return Status::success();
}

Status TableWorkArea::closeArea() {
    if (!mFile.isOpen()) return Status::success();
    Status result;
    // Read-only tables have nothing to write, so only their locks and file are released.
    if (mFile.writable()) {
        // Closing commits; what cannot be written is taken back as a failed commit is.
        result = commitWrites();
        // Index files still behind the table are written before the sync, so the sync covers them
        // too.
        if (result && mTagsDirty) result = persistTags();
        if (result) result = mFile.sync();
        // A failed commit at close puts back the last committed records and removes uncommitted
        // appends, as commit() does.
        if (!result) rollback();
    }
    // Record locks are released only after the commit, so no other program changes a record
    // between our write and our unlock.
    for (std::uint32_t r : mLocks) mFile.unlockRecord(r);
    mLocks.clear();
    mFile.close();
    mTags.clear();
    return result;
}

std::size_t TableWorkArea::NoCaseHash::operator()(std::string_view s) const noexcept {
    // Hashes the upper-cased bytes, so two names that differ only in ASCII case fall in the same
    // bucket, as NoCaseEqual needs for a case-insensitive field map.
    std::size_t h = 14695981039346656037ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
        h *= 1099511628211ull;
    }
    return h;
}

bool TableWorkArea::NoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    return format::sameTextNoCase(a, b);
}

// Field names match regardless of case; -1 means no such field.
int TableWorkArea::fieldPos(std::string_view name) const {
    auto it = mFieldIndex.find(name);
    return it == mFieldIndex.end() ? -1 : it->second;
}

// nullptr for an unknown field; every getter and put checks it before touching the buffer.
const FieldLayout* TableWorkArea::layoutOf(std::string_view field) const {
    int p = fieldPos(field);
    return p < 0 ? nullptr : &mFile.layout()[static_cast<std::size_t>(p)];
}

// ---- records ----------------------------------------------------------------

template <class Fn> bool TableWorkArea::forEachRecord(Fn&& fn) const {
    // Reads the whole table in chunks of about 1 MiB and calls fn(recno, record) for each record
    // in recno order.
    const std::uint32_t count = mFile.count();
    const std::size_t recLen = static_cast<std::size_t>(mFile.recordLength());
    // Example: a 100-byte record gives 1048576 / 100 = 10485 records a read; a table of 300
    // records reads all 300 at once; a record longer than 1 MiB still reads one at a time.
    const std::uint32_t chunk =
        std::min(count, static_cast<std::uint32_t>(std::max<std::size_t>(1, (1u << 20) / recLen)));
    // An empty table calls fn for no record and counts as success.
    if (chunk == 0) return true;
    std::unique_ptr<char[]> buf(new char[chunk * recLen]);
    for (std::uint32_t first = 1; first <= count; first += chunk) {
        std::uint32_t n = std::min(chunk, count - first + 1);
        // A failed read stops the walk with false, after fn has already seen the earlier chunks.
        if (!mFile.readMany(first, n, buf.get())) return false;
        // The bytes come from the file, not from the buffer: callers that must see an unwritten
        // current record put mBuf in its place.
        for (std::uint32_t i = 0; i < n; ++i) fn(first + i, buf.get() + i * recLen);
    }
    return true;
}

void TableWorkArea::load(std::uint32_t recno) {
    // The cached rank no longer describes the buffer, so currentRank looks the record up again.
    mRankVersion = ~std::uint64_t{0};
    // Out-of-range record numbers and failed reads both end at EOF; a deleted record is loaded as
    // any other.
    if (recno >= 1 && recno <= mFile.count() && mFile.read(recno, mBuf.data())) {
        mRecno = recno;
        mEof = mBof = false;
        return;
    }
    setEof();
}

void TableWorkArea::setEof() {
    // EOF is record count+1 with a blank buffer; BOF is cleared here and set by the callers that
    // reach EOF by going back or on an empty table.
    mRecno = mFile.count() + 1;
    mBuf = mFile.blankRecord();
    mEof = true;
    mBof = false;
    mRankVersion = ~std::uint64_t{0};
}

// Adds the keys of a record made by appendBlank, deferred until its fields are filled in so that
// each tag takes its final key once; it is const so that const queries see complete tags.
void TableWorkArea::settleKeys() const {
    if (!mKeysPending) return;
    auto* self = const_cast<TableWorkArea*>(this);
    self->mKeysPending = false;
    // At EOF the buffer no longer holds that record, so no keys are taken.
    if (mEof) return;
    for (Tag& t : self->mTags) {
        std::string key;
        if (memberKey(t, mBuf.data(), key)) insertKey(t, key, mRecno);
    }
    mRankVersion = ~std::uint64_t{0};
}

Status TableWorkArea::flush() {
    settleKeys();
    if (!mDirty) return Status::success();
    // Cleared before the write: a failed write is reported once and a later flush does not try it
    // again.
    mDirty = false;
    Status s = mFile.write(mRecno, mBuf.data());
    // The lock that writeGuard took only for this write is released now, unless the caller has
    // since taken the same record's lock.
    if (mImplicitLock != 0) {
        if (!mLocks.count(mImplicitLock)) mFile.unlockRecord(mImplicitLock);
        mImplicitLock = 0;
    }
    return s;
}

bool TableWorkArea::recordDeleted(std::uint32_t recno) const {
    char flag = ' ';
    // The current record's deleted flag comes from the buffer, which may hold a change not yet
    // written.
    if (recno == mRecno && !mEof) return mBuf[0] == '*';
    std::string rec(static_cast<std::size_t>(mFile.recordLength()), ' ');
    // An unreadable record counts as not deleted.
    if (!mFile.read(recno, rec.data())) return false;
    flag = rec[0];
    return flag == '*';
}

std::uint32_t TableWorkArea::visibleCount() const {
    // The count of deleted records is computed once and kept; change, zap and pack update it and
    // rollback and refreshShared drop it.
    if (!mDeletedCount) {
        std::uint32_t n = 0;
        forEachRecord([&](std::uint32_t r, const char* rec) {
            // The current record, if changed and not yet written, is judged by the buffer.
            if ((mDirty && r == mRecno && !mEof) ? mBuf[0] == '*' : rec[0] == '*') ++n;
        });
        mDeletedCount = n;
    }
    // Example: 10 records of which 3 are deleted gives 7; min keeps a kept count larger than the
    // record count from wrapping around.
    return mFile.count() - std::min(*mDeletedCount, mFile.count());
}

void TableWorkArea::refreshShared() {
    // Exclusive tables cannot be changed by others, and an unwritten buffer must not be
    // overwritten by a reread.
    if (mFile.exclusive()) return;
    if (mDirty) return;
    // Called first so that changedByOthers compares against the current header; records added by
    // others count as a change even if the file time did not move.
    const bool grown = mFile.refreshCount();
    if (mFile.changedByOthers() || grown) {
        // Another copy appended or changed records: our tags and counts follow.
        mDeletedCount.reset();
        std::vector<std::size_t> all(mTags.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        // Every tag is rebuilt from the records as they are in the file now.
        rebuildTags(all);
        // At EOF the position moves to the new end; otherwise the current record is read again to
        // take others' changes to it.
        if (mEof)
            mRecno = mFile.count() + 1;
        else
            mFile.read(mRecno, mBuf.data());
    }
}

// Any tag that cannot be kept blocks all writes; only one named as replacing is passed over, so
// createTag can put a new tag in its place.
Status TableWorkArea::unkeptGuard(std::string_view replacing) const {
    for (const Unkept& u : mUnkept) {
        if (!replacing.empty() && format::sameTextNoCase(u.name, replacing)) continue;
        return Status::failure("La tabla " + mAlias + " no admite cambios: su índice " +
                               fileName(u.file) + " tiene la etiqueta " + u.name +
                               " que no se puede mantener (" + u.why + ")");
    }
    return Status::success();
}

Status TableWorkArea::writeGuard() {
    if (mEof) return Status::failure("No hay registro actual en " + mAlias + " (fin de archivo)");
    if (!mFile.writable()) return Status::failure("La tabla " + mAlias + " es de sólo lectura");
    // A shared-table write without a lock the caller holds takes the record lock now; flush
    // releases it once the record is written.
    if (!mFile.exclusive() && !mLocks.count(mRecno) && mImplicitLock != mRecno) {
        // A write without a lock of the caller's own takes one until the record is written.
        if (!mFile.lockRecord(mRecno)) return Status::failure(kMsgLocked);
        mImplicitLock = mRecno;
    }
    return Status::success();
}

// Every edit of the current record: guards, undo image, the edit itself, the deleted count and the
// record's keys in each tag.
template <class Fn> Status TableWorkArea::change(Fn&& mutate) {
    if (Status s = writeGuard(); !s) return s;
    if (Status s = ensureIndexForWrite(); !s) {
        // The lock taken by writeGuard is given back unless the buffer already has an unwritten
        // change, whose write still needs it (flush then releases it).
        if (mImplicitLock != 0 && !mDirty) {
            mFile.unlockRecord(mImplicitLock);
            mImplicitLock = 0;
        }
        return s;
    }
    // Each tag's membership and key before the edit, to know what to move afterwards.
    std::vector<std::pair<bool, std::string>> before(mTags.size());
    for (std::size_t i = 0; i < mTags.size(); ++i)
        before[i].first = memberKey(mTags[i], mBuf.data(), before[i].second);
    const bool wasDeleted = mBuf[0] == '*';
    // Records appended since the last commit need no undo image: rollback removes them (exclusive
    // tables track them by number past the baseline, shared ones by the appended set).
    const bool ours = mFile.exclusive() ? mRecno > mCommitted : mAppended.count(mRecno) > 0;
    // Only the first image after a commit is kept, so rollback returns the record to its committed
    // bytes however many times it changed.
    if (!ours && !mUndo.count(mRecno)) mUndo.emplace(mRecno, mBuf);
    // A record from appendBlank has no keys in the tags yet; settleKeys adds them once, so nothing
    // is erased or inserted here.
    if (mKeysPending) { // a new record: its keys are taken once it is filled in
        mutate(mBuf.data());
        if (mDeletedCount && wasDeleted != (mBuf[0] == '*'))
            *mDeletedCount += wasDeleted ? -1u : 1u;
        mDirty = true;
        mModified = true;
        return Status::success();
    }
    mutate(mBuf.data());
    if (mDeletedCount && wasDeleted != (mBuf[0] == '*')) *mDeletedCount += wasDeleted ? -1u : 1u;
    for (std::size_t i = 0; i < mTags.size(); ++i) {
        std::string key;
        bool member = memberKey(mTags[i], mBuf.data(), key);
        // Tags whose membership and key did not change are left as they are.
        if (member == before[i].first && (!member || key == before[i].second)) continue;
        if (before[i].first) eraseKey(mTags[i], before[i].second, mRecno);
        if (member) insertKey(mTags[i], key, mRecno);
        mTagsDirty = true;
        // Counts changed keys, which commitWrites uses to decide when the index file is worth
        // rewriting.
        ++mUnwrittenKeys;
    }
    mDirty = true;
    mModified = true;
    return Status::success();
}

Status TableWorkArea::putRaw(const FieldLayout& f, std::string_view bytes) {
    return change([&](char* rec) {
        // Copies exactly the field's width, so every caller passes bytes already padded or cut to
        // that width.
        std::memcpy(rec + f.offset, bytes.data(), static_cast<std::size_t>(f.def.width));
    });
}

std::string TableWorkArea::getC(std::string_view field) const {
    const FieldLayout* f = layoutOf(field);
    if (!f) return {};
    // Stored bytes are code page 1252; the text comes back as UTF-8, with the field's padding
    // kept.
    return format::cp1252ToUtf8(
        std::string_view(mBuf.data() + f->offset, static_cast<std::size_t>(f->def.width)));
}

format::Number TableWorkArea::getN(std::string_view field) const {
    const FieldLayout* f = layoutOf(field);
    // An unknown field reads as 0, width 10, no decimals.
    if (!f) return format::Number::field(0, 10, 0);
    std::string_view raw(mBuf.data() + f->offset, static_cast<std::size_t>(f->def.width));
    // A 4-byte integer field is little-endian, two's complement: the loop starts at byte 3, so
    // bytes FE FF FF FF give 0xFFFFFFFE, read as int32 -2.
    if (f->def.type == 'I' && f->def.width == 4) {
        std::uint32_t u = 0;
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | static_cast<unsigned char>(raw[static_cast<std::size_t>(i)]);
        return format::Number::field(static_cast<double>(static_cast<std::int32_t>(u)), 11, 0);
    }
    // Other fields are parsed from their text; a character field reports no decimals.
    return format::Number::field(parseNumber(raw), f->def.width,
                                 f->def.type == 'C' ? 0 : f->def.decimals);
}

format::Date TableWorkArea::getD(std::string_view field) const {
    const FieldLayout* f = layoutOf(field);
    if (!f || f->def.type != 'D') return {};
    // Eight characters, yyyymmdd; a field that is not a date reads as an empty date.
    return format::STOD(std::string_view(mBuf.data() + f->offset, 8));
}

bool TableWorkArea::getL(std::string_view field) const {
    const FieldLayout* f = layoutOf(field);
    if (!f || f->def.type != 'L') return false;
    char c = mBuf[static_cast<std::size_t>(f->offset)];
    // Only T, t, Y and y are true; anything else, a blank or ? included, is false.
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

Status TableWorkArea::put(std::string_view field, std::string_view text) {
    const FieldLayout* f = layoutOf(field);
    if (!f) return Status::failure("No existe el campo " + std::string(field) + " en " + mAlias);
    if (f->def.type != 'C') return Status::failure("El campo " + f->def.name + " no es de texto");
    // The text is stored in code page 1252, then cut or padded with spaces to the field's width.
    std::string bytes = format::utf8ToCp1252(text);
    bytes.resize(static_cast<std::size_t>(f->def.width), ' ');
    return putRaw(*f, bytes);
}

Status TableWorkArea::put(std::string_view field, double value) {
    const FieldLayout* f = layoutOf(field);
    if (!f) return Status::failure("No existe el campo " + std::string(field) + " en " + mAlias);
    if (f->def.type != 'N' && f->def.type != 'F')
        return Status::failure("El campo " + f->def.name + " no es numérico");
    // A value whose text does not come out at exactly the field's width is stored as asterisks;
    // for example, 1234.5 in a field of width 5 with 2 decimals would need 7 characters.
    std::string text = format::STR(value, f->def.width, f->def.decimals);
    if (text.size() != static_cast<std::size_t>(f->def.width))
        text.assign(static_cast<std::size_t>(f->def.width), '*');
    return putRaw(*f, text);
}

Status TableWorkArea::put(std::string_view field, format::Number value) {
    // Only the value is used; the field's own width and decimals format it.
    return put(field, value.value());
}

Status TableWorkArea::put(std::string_view field, format::Date value) {
    const FieldLayout* f = layoutOf(field);
    if (!f) return Status::failure("No existe el campo " + std::string(field) + " en " + mAlias);
    if (f->def.type != 'D') return Status::failure("El campo " + f->def.name + " no es de fecha");
    return putRaw(*f, format::DTOS(value));
}

Status TableWorkArea::putL(std::string_view field, bool value) {
    const FieldLayout* f = layoutOf(field);
    if (!f) return Status::failure("No existe el campo " + std::string(field) + " en " + mAlias);
    if (f->def.type != 'L') return Status::failure("El campo " + f->def.name + " no es lógico");
    return putRaw(*f, value ? "T" : "F");
}

// Adds a blank record and makes it current; every failure sets the net-error flag, and success
// clears it.
Status TableWorkArea::appendBlank() {
    auto fail = [&](Status s) {
        *mNeterr = true;
        return s;
    };
    // The current record is written first, since the buffer is about to hold the new one.
    if (Status s = flush(); !s) return fail(s);
    if (!mFile.writable())
        return fail(Status::failure("La tabla " + mAlias + " es de sólo lectura"));
    if (Status s = ensureIndexForWrite(); !s) return fail(s);
    const std::string& blank = mFile.blankRecord();
    // Exclusive tables keep the new record in memory; its record number is the in-memory count.
    if (mFile.exclusive()) {
        // Written once, when it is filled in (see TableFile::appendLater).
        if (Status s = mFile.appendLater(blank.data()); !s) return fail(s);
    } else {
        // The append lock keeps other programs from appending at the same time.
        if (!mFile.lockAppend())
            return fail(Status::failure("La tabla " + mAlias + " está ocupada por otro usuario"));
        // Reading the count again under the append lock makes count+1 the record that the append
        // will really create, so that is the one locked next.
        refreshShared();
        // The new record stays locked for its writer, as in other xBase engines; a
        // lock of the whole file by another engine keeps the append out.
        if (!mFile.lockRecord(mFile.count() + 1)) {
            mFile.unlockAppend();
            return fail(Status::failure("La tabla " + mAlias + " está ocupada por otro usuario"));
        }
        // The header count is written at once so other programs see the new record.
        Status s = mFile.append(blank.data(), true);
        mFile.unlockAppend();
        if (!s) {
            // The count did not grow, so count+1 is still the record locked above.
            mFile.unlockRecord(mFile.count() + 1);
            return fail(s);
        }
        // The new record is held as an explicit lock of ours and noted as appended, for unlock and
        // rollback.
        mLocks.insert(mFile.count());
        mAppended.insert(mFile.count());
    }
    mRecno = mFile.count();
    mBuf = blank;
    mEof = mBof = false;
    mRankVersion = ~std::uint64_t{0};
    // A table without tags has no keys to add, so nothing is left pending.
    if (!mTags.empty()) {
        // The new record's keys go into the tags once it is filled in (settleKeys).
        mKeysPending = true;
        mTagsDirty = true;
        ++mUnwrittenKeys;
    }
    mModified = true;
    *mNeterr = false;
    return Status::success();
}

Status TableWorkArea::deleteRecord() {
    // Through change(), so the undo image, the deleted count and the tag memberships all follow; a
    // deleted record leaves every tag.
    return change([](char* rec) { rec[0] = '*'; });
}

Status TableWorkArea::recallRecord() {
    return change([](char* rec) { rec[0] = ' '; });
}

bool TableWorkArea::deleted() const {
    // Always false at EOF.
    return !mEof && mBuf[0] == '*';
}

bool TableWorkArea::lock() {
    if (mEof) return false;
    if (mLocks.count(mRecno)) return true;
    // An exclusive table needs no lock in the file; it is only noted.
    if (mFile.exclusive()) {
        mLocks.insert(mRecno);
        return true;
    }
    // The lock writeGuard took becomes an explicit one; flush then sees it in the set and keeps
    // it.
    if (mImplicitLock == mRecno) { // already held while the record is written
        mLocks.insert(mRecno);
        return true;
    }
    if (!mFile.lockRecord(mRecno)) return false;
    mLocks.insert(mRecno);
    return true;
}

void TableWorkArea::unlock() {
    // The current record is written while still locked.
    flush();
    for (std::uint32_t r : mLocks)
        if (!mFile.exclusive()) mFile.unlockRecord(r);
    mLocks.clear();
}

bool TableWorkArea::locked(std::uint32_t recno) const {
    return mLocks.count(recno) > 0;
}

Status TableWorkArea::commit() {
    // A read-only table has no commit: the buffer is only flushed.
    if (!mFile.writable()) return flush();
    Status s = commitWrites();
    if (s) s = mFile.sync();
    if (!s) {
        // A failed write or sync puts back the last committed images, removes uncommitted appends
        // and leaves the area at EOF.
        rollback();
        return s;
    }
    // Success makes the current count the new baseline and drops the undo images.
    markCommitted();
    return s;
}

Status TableWorkArea::commitWrites() {
    if (Status s = flush(); !s) return s;
    if (mModified) {
        // The header (count, date) is written only when something changed since the last commit.
        if (Status s = mFile.writeHeader(); !s) return s;
        mModified = false;
    }
    // The index file is rewritten whole, so on a large exclusive table it is written
    // once enough keys have changed to pay for it (and at close); meanwhile the
    // header says the index is behind, and an open after a crash rebuilds it. A
    // shared table's index is written at every commit: the other programs that
    // hold the table read it as it is in the file.
    if (mTagsDirty && (!mFile.exclusive() || mUnwrittenKeys * 64 >= mFile.count()))
        return persistTags();
    return Status::success();
}

void TableWorkArea::markCommitted() {
    // Records past this count are, for an exclusive table, the appends rollback will cut off.
    mCommitted = mFile.count();
    mUndo.clear();
    mAppended.clear();
}

void TableWorkArea::rollback() {
    // Records changed since the last commit get their old bytes back (in place: no
    // room needed on a full disk), and the records appended since go.
    mDirty = false;
    // Nothing from the buffer may be written any more, nor the pending record's keys taken.
    mKeysPending = false;
    for (const auto& [recno, image] : mUndo)
        if (recno <= mFile.count()) mFile.write(recno, image.data());
    if (mFile.exclusive()) {
        // An exclusive table's appends are all the records past the baseline.
        if (mFile.count() > mCommitted) mFile.truncateTo(mCommitted);
    } else if (!mAppended.empty() && mFile.lockAppend()) {
        mFile.refreshCount();
        // Ours are dropped when they are the last records; amid others' they are marked
        // deleted, which no one else sees either.
        std::uint32_t first = *mAppended.begin();
        // Example: ours are 8, 9, 10 and the count is 10: 3 == 10 - 8 + 1, so they are the last
        // records and the table is cut to 7; if another program appended 11, they are marked
        // deleted instead.
        const bool tail =
            *mAppended.rbegin() == mFile.count() && mAppended.size() == mFile.count() - first + 1;
        if (tail) {
            mFile.truncateTo(first - 1);
        } else {
            std::string rec(static_cast<std::size_t>(mFile.recordLength()), ' ');
            for (std::uint32_t r : mAppended)
                if (mFile.read(r, rec.data())) {
                    rec[0] = '*';
                    mFile.write(r, rec.data());
                }
        }
        mFile.unlockAppend();
    }
    // Only appended records whose locks we still hold are unlocked here; other explicit locks
    // stay.
    for (std::uint32_t r : mAppended)
        if (mLocks.erase(r)) mFile.unlockRecord(r);
    if (mImplicitLock != 0 && !mLocks.count(mImplicitLock)) mFile.unlockRecord(mImplicitLock);
    mImplicitLock = 0;
    mUndo.clear();
    mAppended.clear();
    // Whatever is in the file now is the new baseline.
    mCommitted = mFile.count();
    mDeletedCount.reset();
    // Every tag is rebuilt from the file, since the undone edits and appends had moved keys in
    // them.
    std::vector<std::size_t> all(mTags.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    rebuildTags(all);
    // The index files are marked as behind so the rebuilt keys are written.
    if (!mTags.empty()) mTagsDirty = true;
    // The position is always lost: the area ends at EOF.
    setEof();
}

// ---- navigation -----------------------------------------------------------------

TableWorkArea::Tag* TableWorkArea::controlling() {
    // mOrder is 1-based; 0, or a number past the tag count, means natural order.
    return mOrder > 0 && mOrder <= static_cast<int>(mTags.size())
               ? &mTags[static_cast<std::size_t>(mOrder - 1)]
               : nullptr;
}
const TableWorkArea::Tag* TableWorkArea::controlling() const {
    return mOrder > 0 && mOrder <= static_cast<int>(mTags.size())
               ? &mTags[static_cast<std::size_t>(mOrder - 1)]
               : nullptr;
}

// Gives the ranks [lo, hi) inside the scope; no top scope starts at rank 0, no bottom scope ends
// at the tag's size.
void TableWorkArea::scopeRange(const Tag& t, std::size_t& lo, std::size_t& hi) const {
    lo = t.scopeTop ? t.keys.lowerKey(*t.scopeTop) : 0;
    hi = t.scopeBottom ? t.keys.upperPrefix(*t.scopeBottom) : t.keys.size();
    // A bottom scope that falls before the top one gives an empty range rather than a reversed
    // one.
    if (hi < lo) hi = lo;
}

// Needs a controlling tag and a rank below its size; the rank is kept with the key list's version
// so the next currentRank can use it.
void TableWorkArea::positionRank(std::size_t rank) {
    const Tag* t = controlling();
    load(t->keys.at(rank).recno);
    mRank = rank;
    mRankVersion = t->keys.version();
}

std::size_t TableWorkArea::currentRank(bool& exact) const {
    const Tag* t = controlling();
    // Fast path: the kept rank is used when the list has not changed since and the entry there is
    // still this record.
    if (mRankVersion == t->keys.version() && mRank < t->keys.size() &&
        t->keys.at(mRank).recno == mRecno) {
        exact = true;
        return mRank;
    }
    std::string key;
    bool member = memberKey(*t, mBuf.data(), key);
    // A record not in the tag (deleted or excluded by its FOR) is looked up by the key it would
    // have, to find where it would sit.
    if (!member) key = makeKey(*t, mBuf.data());
    std::size_t r = t->keys.lowerBound(key, mRecno);
    // exact is true only when the record itself is at the rank returned; otherwise the rank is
    // where it would fall among the entries.
    exact = member && r < t->keys.size() && t->keys.at(r).recno == mRecno;
    if (exact) {
        mRank = r;
        mRankVersion = t->keys.version();
    }
    return r;
}

// With a tag, the first entry in scope; an empty scope leaves the area at EOF with BOF.
void TableWorkArea::goTop() {
    flush();
    refreshShared();
    if (const Tag* t = controlling()) {
        std::size_t lo, hi;
        scopeRange(*t, lo, hi);
        if (lo < hi)
            positionRank(lo);
        else {
            setEof();
            mBof = true;
        }
        return;
    }
    // In natural order deleted records are passed over, reading each in turn; a table with none
    // visible ends at EOF with BOF.
    std::uint32_t r = 1;
    while (r <= mFile.count() && recordDeleted(r)) ++r;
    load(r);
    if (mEof) mBof = true;
}

void TableWorkArea::goBottom() {
    flush();
    refreshShared();
    if (const Tag* t = controlling()) {
        std::size_t lo, hi;
        scopeRange(*t, lo, hi);
        if (lo < hi)
            positionRank(hi - 1);
        else {
            setEof();
            mBof = true;
        }
        return;
    }
    // Reading from the last record back; r reaching 0 makes load go to EOF, and BOF is set.
    std::uint32_t r = mFile.count();
    while (r >= 1 && recordDeleted(r)) --r;
    load(r);
    if (mEof) mBof = true;
}

void TableWorkArea::skip(long n) {
    flush();
    // skip(0) reads the current record again from the file.
    if (n == 0) {
        if (!mEof) load(mRecno);
        return;
    }
    // From EOF only a backward skip moves: goBottom takes the first step, so skip(-3) goes to the
    // bottom and then back 2 more.
    if (mEof) {
        if (n > 0) return;
        goBottom();
        if (mEof) return;
        if (++n == 0) return;
    }
    if (const Tag* t = controlling()) {
        std::size_t lo, hi;
        scopeRange(*t, lo, hi);
        bool exact = false;
        long long r = static_cast<long long>(currentRank(exact));
        // When the current record is not in the tag, rank r is already the next entry, so landing
        // on it is the first forward step: skip(1) goes to r itself.
        long long target = (!exact && n > 0) ? r + n - 1 : r + n;
        // Past the scope's end is EOF; before its start is the first entry in scope with BOF set,
        // or EOF with BOF on an empty scope.
        if (target >= static_cast<long long>(hi))
            setEof();
        else if (target < static_cast<long long>(lo)) {
            if (lo < hi)
                positionRank(lo);
            else
                setEof();
            mBof = true;
        } else {
            positionRank(static_cast<std::size_t>(target));
        }
        return;
    }
    std::uint32_t r = mRecno;
    if (n > 0) {
        // Each step goes past deleted records; running past the count makes load go to EOF.
        for (long i = 0; i < n && r <= mFile.count(); ++i) {
            ++r;
            while (r <= mFile.count() && recordDeleted(r)) ++r;
        }
        load(r);
    } else {
        bool hitTop = false;
        for (long i = 0; i < -n; ++i) {
            // p is unsigned, so from record 1 it reaches 0 and the step fails; the loop stops at
            // the first step that finds no visible record before.
            std::uint32_t p = r - 1;
            while (p >= 1 && recordDeleted(p)) --p;
            if (p < 1) {
                hitTop = true;
                break;
            }
            r = p;
        }
        // Going back past the first visible record ends on it (or EOF on an empty table) with BOF
        // set.
        if (hitTop) {
            goTop();
            mBof = true;
        } else {
            load(r);
        }
    }
}

void TableWorkArea::go(std::uint32_t recno) {
    flush();
    // Goes to exactly that record, deleted or not, and to EOF when it is out of range.
    load(recno);
}

std::uint32_t TableWorkArea::recCount() const {
    // The physical count, deleted records included, after taking others' appends on a shared
    // table.
    const_cast<TableWorkArea*>(this)->refreshShared();
    return mFile.count();
}

// The record's 1-based place within the scope of the controlling tag; 0 at EOF or when the record
// is not in it or lies outside the scope; in natural order it is the record number.
std::uint32_t TableWorkArea::keyNo() const {
    settleKeys();
    if (mEof) return 0;
    const Tag* t = controlling();
    if (!t) return mRecno;
    std::size_t lo, hi;
    scopeRange(*t, lo, hi);
    bool exact = false;
    std::size_t r = currentRank(exact);
    if (!exact || r < lo || r >= hi) return 0;
    return static_cast<std::uint32_t>(r - lo + 1);
}

std::uint32_t TableWorkArea::keyCount() const {
    settleKeys();
    const_cast<TableWorkArea*>(this)->refreshShared();
    const Tag* t = controlling();
    // Without a tag, records not deleted; with one, the entries inside its scope.
    if (!t) return visibleCount();
    std::size_t lo, hi;
    scopeRange(*t, lo, hi);
    return static_cast<std::uint32_t>(hi - lo);
}

std::optional<std::string> TableWorkArea::searchKey(const Tag& t, std::string_view key) const {
    // Date keys are given in their key text "yyyymmdd".
    if (t.dateKeys) return encodeNum(format::STOD(key).dayNumber());
    if (t.numeric) return encodeNum(parseNumber(key));
    return format::utf8ToCp1252(key);
}

bool TableWorkArea::seek(std::string_view key) {
    flush();
    refreshShared();
    mFound = false;
    const Tag* t = controlling();
    if (!t) {
        setEof();
        return false;
    }
    // Always a value: every branch of searchKey returns one.
    std::string k = *searchKey(*t, key);
    if (!t->numeric) {
        // Exact seek: the key is compared in the tag's full length.
        while (k.size() > static_cast<std::size_t>(t->keyLen) && k.back() == ' ') k.pop_back();
        if (k.size() > static_cast<std::size_t>(t->keyLen)) {
            setEof();
            return false;
        }
        // Padding to the full key length makes the seek exact: with a key length of 6, "ABC" looks
        // for "ABC   ", not for keys that start with ABC.
        k.resize(static_cast<std::size_t>(t->keyLen), ' ');
    }
    k = orderKey(*t, std::move(k));
    std::size_t lo, hi;
    scopeRange(*t, lo, hi);
    // The first entry not below the key; the scope start moves it forward, and only an equal key
    // inside the scope is a match.
    std::size_t r = t->keys.lowerKey(k);
    if (r < lo) r = std::max(r, lo);
    if (r < hi && t->keys.at(r).key == k) {
        positionRank(r);
        mFound = true;
        return true;
    }
    // A failed seek always ends at EOF, not on the nearest key.
    setEof();
    return false;
}

bool TableWorkArea::seek(double key) {
    const Tag* t = controlling();
    // A number can only be sought in a numeric tag (date tags included, by day number); elsewhere
    // the seek fails at EOF.
    if (!t || !t->numeric) {
        flush();
        mFound = false;
        setEof();
        return false;
    }
    flush();
    refreshShared();
    mFound = false;
    std::string k = orderKey(*t, encodeNum(key));
    std::size_t lo, hi;
    scopeRange(*t, lo, hi);
    std::size_t r = std::max(t->keys.lowerKey(k), lo);
    if (r < hi && t->keys.at(r).key == k) {
        positionRank(r);
        mFound = true;
        return true;
    }
    setEof();
    return false;
}

// Applies to the controlling tag only, and nothing without one; an empty key removes the bound.
// The bound is kept in the tag's own key form (order included), as scopeRange compares it.
void TableWorkArea::setScopeTop(std::string_view key) {
    if (Tag* t = controlling()) {
        if (key.empty())
            t->scopeTop.reset();
        else
            t->scopeTop = orderKey(*t, *searchKey(*t, key));
    }
}

void TableWorkArea::setScopeBottom(std::string_view key) {
    if (Tag* t = controlling()) {
        if (key.empty())
            t->scopeBottom.reset();
        else
            t->scopeBottom = orderKey(*t, *searchKey(*t, key));
    }
}

void TableWorkArea::clearScope() {
    if (Tag* t = controlling()) {
        t->scopeTop.reset();
        t->scopeBottom.reset();
    }
}

// Visits the visible records in the controlling tag's order and within its scope, or in natural
// order.
void TableWorkArea::scan(const std::function<void()>& fn) {
    for (goTop(); !eof(); skip(1)) fn();
}

// ---- tags -------------------------------------------------------------------

std::string TableWorkArea::makeKey(const Tag& t, const char* rec) const {
    // Character keys are cut or padded with spaces to the tag's key length, numeric keys are 8
    // encoded bytes, and both go through orderKey.
    Expression::Value v = t.key.eval(rec);
    if (t.numeric) return orderKey(t, encodeNum(v.number));
    v.text.resize(static_cast<std::size_t>(t.keyLen), ' ');
    return orderKey(t, std::move(v.text));
}

// A unique tag shows the first record of each key only; the others wait in its
// full list and step in when that record leaves the key.
void TableWorkArea::insertKey(Tag& t, const std::string& key, std::uint32_t recno) {
    // In a unique tag, all holds every member record and keys only the first record of each key.
    if (!t.unique) {
        t.keys.insert(key, recno);
        return;
    }
    t.all->insert(key, recno);
    // Example: key A shown by record 7; inserting record 3 puts it before 7 in all, so (A,7)
    // leaves keys and (A,3) enters; inserting record 9 after it changes nothing shown.
    if (t.all->at(t.all->lowerKey(key)).recno != recno) return;
    std::size_t r = t.keys.lowerKey(key);
    if (r < t.keys.size() && t.keys.at(r).key == key) t.keys.erase(key, t.keys.at(r).recno);
    t.keys.insert(key, recno);
}

void TableWorkArea::eraseKey(Tag& t, const std::string& key, std::uint32_t recno) {
    if (!t.unique) {
        t.keys.erase(key, recno);
        return;
    }
    t.all->erase(key, recno);
    // When the erased record was not the one shown, the shown list stays as it is.
    if (!t.keys.erase(key, recno)) return;
    std::size_t r = t.all->lowerKey(key);
    // The next record with the same key in the full list, if any, is shown in its place.
    if (r < t.all->size() && t.all->at(r).key == key) t.keys.insert(key, t.all->at(r).recno);
}

void TableWorkArea::setKeys(Tag& t, KeyBuilder& built) {
    if (!t.unique) {
        built.build(t.keys);
        return;
    }
    if (!t.all) t.all = std::make_unique<KeyList>();
    // A unique tag builds its full list first, then keeps the first entry of each run of equal
    // keys as the shown list.
    built.build(*t.all);
    KeyBuilder firsts(t.keyLen, t.all->size());
    std::string_view last;
    bool any = false;
    t.all->forEach([&](const KeyList::Ref& e) {
        if (any && e.key == last) return;
        firsts.add(e.key, e.recno);
        last = e.key;
        any = true;
    });
    firsts.build(t.keys);
}

std::string TableWorkArea::orderKey(const Tag& t, std::string key) {
    // A descending tag holds its keys with every byte inverted, so that the one
    // ascending order of the key list walks it from the highest key down.
    if (t.descending)
        for (char& c : key) c = static_cast<char>(~static_cast<unsigned char>(c));
    return key;
}

bool TableWorkArea::memberKey(const Tag& t, const char* rec, std::string& key) const {
    // Deleted records never belong to a tag, so in memory every tag hides them.
    if (rec[0] == '*') return false; // deleted records are never visible
    // A FOR condition that isNotDeleted recognises is already covered by the deleted test above
    // and is not evaluated.
    if (t.hasCond && !t.condIsNotDeleted && !t.cond.test(rec)) return false;
    key = makeKey(t, rec);
    return true;
}

Status TableWorkArea::compileTag(Tag& t, const std::string& name, const std::string& keyExpr,
                                 const std::string& forExpr) const {
    std::string nm = name;
    while (!nm.empty() && nm.back() == ' ') nm.pop_back();
    if (nm.empty() || nm.size() > 10)
        return Status::failure("Nombre de índice no válido: \"" + name + "\"");
    t.name = nm;
    t.keyText = keyExpr;
    t.forText = forExpr;
    if (Status s = Expression::compile(keyExpr, mFile.layout(), t.key); !s)
        return Status::failure("Índice " + nm + ": " + s.message);
    switch (t.key.type()) {
    case Expression::Type::Char: {
        // A character key must be 1 to 240 bytes; numeric and date keys are always 8.
        t.keyLen = t.key.size();
        if (t.keyLen < 1 || t.keyLen > 240)
            return Status::failure("Índice " + nm + ": la clave debe medir de 1 a 240 caracteres");
        t.numeric = false;
        break;
    }
    case Expression::Type::Numeric:
    case Expression::Type::Date:
        t.numeric = true;
        t.dateKeys = t.key.type() == Expression::Type::Date;
        t.keyLen = 8;
        break;
    case Expression::Type::Logical:
        return Status::failure("Índice " + nm + ": una clave lógica no se puede indexar");
    }
    bool blankFor = std::all_of(forExpr.begin(), forExpr.end(),
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    // A FOR made only of spaces, or empty, means no condition.
    t.hasCond = !blankFor;
    t.condIsNotDeleted = false;
    if (t.hasCond) {
        if (Status s = Expression::compile(forExpr, mFile.layout(), t.cond); !s)
            return Status::failure("Índice " + nm + ", condición: " + s.message);
        // A condition must be logical.
        if (t.cond.type() != Expression::Type::Logical)
            return Status::failure("Índice " + nm + ": la condición \"" + forExpr +
                                   "\" no es lógica");
        t.condIsNotDeleted = t.cond.isNotDeleted();
    }
    return Status::success();
}

// One pass over the records fills the keys of every tag listed.
void TableWorkArea::rebuildTags(const std::vector<std::size_t>& which) {
    if (which.empty()) return;
    std::vector<KeyBuilder> lists;
    for (std::size_t i : which) lists.emplace_back(mTags[i].keyLen, mFile.count());
    forEachRecord([&](std::uint32_t r, const char* rec) {
        // The current record's unwritten bytes are used in place of its file copy.
        const char* use = (mDirty && r == mRecno && !mEof) ? mBuf.data() : rec;
        for (std::size_t i = 0; i < which.size(); ++i) {
            std::string key;
            if (memberKey(mTags[which[i]], use, key)) lists[i].add(key, r);
        }
    });
    for (std::size_t i = 0; i < which.size(); ++i) {
        setKeys(mTags[which[i]], lists[i]);
    }
    // When every tag has been rebuilt, the pending record's keys are in them, so settleKeys has
    // nothing left to add.
    if (which.size() == mTags.size()) mKeysPending = false; // the new record is in them now
    mRankVersion = ~std::uint64_t{0};
}

std::filesystem::path TableWorkArea::structuralIndexPath() const {
    const std::filesystem::path& p = mFile.path();
    std::string ext = p.extension().string();
    // The extension's letters after its dot decide the case: CLIENTES.DBF gives CLIENTES.CDX and
    // data.dbf gives data.cdx.
    bool upper = !ext.empty() && std::all_of(ext.begin() + 1, ext.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c));
    });
    std::string name = p.stem().string() + (upper ? ".CDX" : ".cdx");
    std::filesystem::path found = format::findFileNoCase(p.parent_path(), name);
    // An existing file of that name in any case is preferred; otherwise the path to create.
    return found.empty() ? p.parent_path() / name : found;
}

Status TableWorkArea::loadIndexFile(const std::filesystem::path& file) {
    // Whether a tag's keys are numbers follows from its expression on our fields.
    auto numeric = [this](const cdx::TagData& td) {
        Expression e;
        // An expression we cannot compile leaves the question to the index library's guess.
        if (!Expression::compile(td.keyExpr, mFile.layout(), e)) return cdx::guessNumericKeys(td);
        return e.type() == Expression::Type::Numeric || e.type() == Expression::Type::Date;
    };
    cdx::ReadResult rr = readIndexFile(file, numeric);
    if (!rr.status)
        return Status::failure("El índice " + fileName(file) +
                               " no se puede leer: " + rr.status.message);
    // A tag we cannot keep (an expression we do not evaluate, keys in an order other
    // than that of their bytes) stays in the file as it is; while it is there, the table takes
    // no writes, which would leave it stale for the engine that keeps it.
    std::erase_if(mUnkept, [&](const Unkept& u) { return u.file == file; });
    std::vector<Tag> loaded;
    loaded.reserve(rr.tags.size());
    std::vector<cdx::TagData> kept;
    for (cdx::TagData& td : rr.tags) {
        Tag t;
        Status s;
        if (td.collation != "MACHINE")
            s = Status::failure("sus claves siguen la secuencia " + td.collation +
                                ", que esta tabla no mantiene");
        else if (td.ignoreCase)
            s = Status::failure("sus claves van en mayúsculas por regla del programa que la "
                                "creó, no de su expresión");
        else if (td.outOfOrder)
            s = Status::failure("sus claves no van en el orden de sus bytes: siguen una "
                                "secuencia que el índice no nombra");
        else
            s = compileTag(t, td.name, td.keyExpr, td.forExpr);
        // A tag we cannot keep is noted with its reason and left out of the tags we hold.
        if (!s) {
            mUnkept.push_back({td.name, s.message, file});
            continue;
        }
        // kept and loaded grow together, so rr.tags[i] below is the file data of loaded[i].
        kept.push_back(std::move(td));
        cdx::TagData& tdk = kept.back();
        t.descending = tdk.descending;
        t.unique = tdk.unique;
        if (t.unique) t.all = std::make_unique<KeyList>();
        if (t.descending)
            for (cdx::Entry& e : tdk.entries) e.key = orderKey(t, std::move(e.key));
        t.file = file;
        loaded.push_back(std::move(t));
    }
    rr.tags = std::move(kept);
    // Tags whose keys cannot be trusted are rebuilt from their expressions: the
    // table was left in the middle of an update, or was changed by a program that
    // did not keep this index, or the keys are not those our expressions give.
    const bool pending = mFile.indexPending();
    // Only counted when needed: a pending index is rebuilt anyway.
    const std::uint32_t visible = pending ? 0 : visibleCount();
    std::vector<std::size_t> rebuild, check;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        Tag& t = loaded[i];
        std::vector<cdx::Entry>& entries = rr.tags[i].entries;
        // Only tags holding exactly the visible records can be taken from the file: non-unique,
        // with FOR isNotDeleted, as many entries as visible records, and the same key length and
        // kind as our expression gives.
        bool trust = !pending && !t.unique && t.condIsNotDeleted && entries.size() == visible &&
                     rr.tags[i].keyLength == t.keyLen && rr.tags[i].numericKeys == t.numeric;
        KeyBuilder keys(t.keyLen, trust ? entries.size() : 0);
        std::string lastKey;
        std::uint32_t lastRecno = 0;
        if (trust) {
            for (cdx::Entry& e : entries) {
                // Every entry must name a record that exists and carry a key of the tag's length.
                if (e.recno == 0 || e.recno > mFile.count() ||
                    e.key.size() != static_cast<std::size_t>(t.keyLen)) {
                    trust = false;
                    break;
                }
                const int c = keys.size() > 0 ? std::string_view(lastKey).compare(e.key) : -1;
                // Entries must rise strictly by key, then by record number; a step back or a
                // repeated pair means the file cannot be used as it is.
                if (c > 0 || (c == 0 && lastRecno >= e.recno)) {
                    trust = false;
                    break;
                }
                keys.add(e.key, e.recno);
                lastKey = std::move(e.key);
                lastRecno = e.recno;
            }
        }
        if (trust) keys.build(t.keys);
        // Swapping with an empty vector frees the entries' memory now.
        std::vector<cdx::Entry>().swap(entries); // its memory serves the next tags
        // A tag of the same name from another file replaces the one we hold.
        auto same = std::find_if(mTags.begin(), mTags.end(), [&](const Tag& x) {
            return format::sameTextNoCase(x.name, t.name);
        });
        // Equals the tag count when no tag has that name, which is the index push_back gives it.
        std::size_t idx = static_cast<std::size_t>(same - mTags.begin());
        if (same != mTags.end())
            *same = std::move(t);
        else
            mTags.push_back(std::move(t));
        (trust ? check : rebuild).push_back(idx);
    }
    // The keys that look right are checked against the records themselves, one
    // pass for all tags: every visible record must hold exactly its own key.
    if (!check.empty()) {
        // For each tag checked, the key stored per record number; a view with no data means no
        // key.
        std::vector<std::vector<std::string_view>> byRecno(check.size());
        std::vector<bool> bad(check.size(), false);
        for (std::size_t i = 0; i < check.size(); ++i) {
            byRecno[i].assign(static_cast<std::size_t>(mFile.count()) + 1, std::string_view());
            mTags[check[i]].keys.forEach([&](const KeyList::Ref& e) {
                if (byRecno[i][e.recno].data()) bad[i] = true; // a record twice
                byRecno[i][e.recno] = e.key;
            });
        }
        forEachRecord([&](std::uint32_t r, const char* rec) {
            for (std::size_t i = 0; i < check.size(); ++i) {
                if (bad[i]) continue;
                std::string key;
                bool member = memberKey(mTags[check[i]], rec, key);
                std::string_view stored = byRecno[i][r];
                // A record in the tag without a stored key, stored without being in the tag, or
                // stored with another key, marks the tag bad.
                if (member != (stored.data() != nullptr) || (member && key != stored))
                    bad[i] = true;
            }
        });
        for (std::size_t i = 0; i < check.size(); ++i)
            if (bad[i]) rebuild.push_back(check[i]);
    }
    rebuildTags(rebuild);
    // Rebuilt keys are written back only from an exclusive table that can write.
    if (!rebuild.empty() && mFile.writable() && mFile.exclusive()) mTagsDirty = true;
    mLoadedFiles.insert(file);
    return Status::success();
}

Status TableWorkArea::ensureIndexForWrite() {
    // Index upkeep: a table's own index file is kept in step with every write,
    // whether or not the caller added it, so that it never falls behind.
    if (!mStructuralChecked) {
        mStructuralChecked = true;
        std::filesystem::path own = structuralIndexPath();
        if (!mLoadedFiles.count(own) && indexFileExists(own)) {
            if (Status s = loadIndexFile(own); !s) {
                // Unusable index: we cannot keep it, so leave it marked out of date.
            }
        }
    }
    if (Status s = unkeptGuard({}); !s) return s;
    // The header is marked before the first change while tags exist, or the header says the table
    // has an index; persistTags clears the mark.
    if ((!mTags.empty() || mFile.structuralIndexFlag()) && !mFile.indexPending())
        return mFile.setIndexPending(true);
    return Status::success();
}

Status TableWorkArea::persistTags() {
    if (Status s = flush(); !s) return s;
    // While the table is shared, its index files are locked for writing first, and
    // the tags then brought up to the table as it is now: what other programs
    // changed in the table (and so in the index) since we last looked is in what we
    // write, and no other writer of the index comes in between.
    std::map<std::filesystem::path, std::unique_ptr<cdx::WriteLock>> held;
    // Index files holding a tag we cannot keep are not written, so they are not locked; a lock
    // that fails ends the call, and the locks taken so far are freed with the map.
    if (!mFile.exclusive()) {
        for (const Tag& t : mTags) {
            if (held.count(t.file)) continue;
            if (std::any_of(mUnkept.begin(), mUnkept.end(),
                            [&](const Unkept& u) { return u.file == t.file; }))
                continue;
            auto lock = std::make_unique<cdx::WriteLock>(t.file);
            if (!lock->status()) return lock->status();
            held.emplace(t.file, std::move(lock));
        }
        // Under the locks, the tags are brought up to the table as it is now.
        refreshShared();
    }
    std::map<std::filesystem::path, std::vector<cdx::TagData>> files;
    for (Tag& t : mTags) {
        cdx::TagData td;
        td.name = format::upperAscii(t.name);
        td.keyExpr = t.keyText;
        td.forExpr = t.forText;
        td.numericKeys = t.numeric;
        td.keyLength = t.keyLen;
        td.descending = t.descending;
        td.unique = t.unique;
        std::vector<KeyEntry> entries;
        // In the file such a tag holds deleted records too, so its keys are collected from every
        // record.
        if (t.hasCond && !t.condIsNotDeleted) {
            // Such a tag holds deleted records too; collect them from the file.
            forEachRecord([&](std::uint32_t r, const char* rec) {
                const char* use = (mDirty && r == mRecno && !mEof) ? mBuf.data() : rec;
                if (t.cond.test(use)) entries.push_back({makeKey(t, use), r});
            });
            std::sort(entries.begin(), entries.end(), keyLess);
        } else if (!t.hasCond) {
            forEachRecord([&](std::uint32_t r, const char* rec) {
                const char* use = (mDirty && r == mRecno && !mEof) ? mBuf.data() : rec;
                entries.push_back({makeKey(t, use), r});
            });
            std::sort(entries.begin(), entries.end(), keyLess);
        }
        if (t.hasCond && t.condIsNotDeleted && !t.unique) {
            // The keys go to the file straight from the tag, in the file's form.
            td.maxRecno = mFile.count();
            const Tag* tag = &t;
            td.feed = [tag](const cdx::TagData::EntrySink& sink) {
                std::string k;
                tag->keys.forEach([&](const KeyList::Ref& e) {
                    // Ascending character keys are already in the file's form.
                    if (!tag->numeric && !tag->descending) return sink(e.key, e.recno);
                    k = orderKey(*tag, std::string(e.key));
                    if (tag->numeric) k = cdx::encodeNumericKey(decodeNum(k));
                    sink(k, e.recno);
                });
            };
        } else if (t.hasCond && t.condIsNotDeleted) {
            td.entries.reserve(t.keys.size());
            t.keys.forEach([&](const KeyList::Ref& e) {
                // orderKey on a descending key inverts it back to the plain key.
                td.entries.push_back({orderKey(t, std::string(e.key)), e.recno});
            });
        } else {
            td.entries.reserve(entries.size());
            for (KeyEntry& e : entries)
                td.entries.push_back({orderKey(t, std::move(e.key)), e.recno});
        }
        // Entries are sorted by key, so keeping the first of each run keeps one record per key.
        if (t.unique) {
            // A unique tag of another engine holds the first record of each key only.
            auto last = std::unique(
                td.entries.begin(), td.entries.end(),
                [](const cdx::Entry& a, const cdx::Entry& b) { return a.key == b.key; });
            td.entries.erase(last, td.entries.end());
        }
        files[t.file].push_back(std::move(td));
    }
    if (Status s = flush(); !s) return s;
    // A file holding a tag we cannot keep is never rewritten without it.
    for (const Unkept& u : mUnkept) files.erase(u.file);
    const bool own = files.count(structuralIndexPath()) > 0;
    // The header says the table has its own index once that file is among those written.
    if (own && !mFile.structuralIndexFlag()) mFile.setStructuralIndex(true);
    if (Status s = mFile.writeHeader(); !s) return s;
    // An exclusive table's index files are replaced whole; a shared table's are changed in place.
    for (auto& [file, tags] : files)
        // While others may hold the table (and so its index) open, a rename would
        // leave them on the old file: the changes go into the file itself.
        if (Status s = writeIndexFile(file, std::move(tags),
                                      mFile.exclusive() ? cdx::WriteMode::Replace
                                                        : cdx::WriteMode::InPlace,
                                      held.count(file) ? held.at(file).get() : nullptr);
            !s)
            return s;
    mTagsDirty = false;
    mUnwrittenKeys = 0;
    // The header's pending mark is cleared only after every file is written.
    return mFile.setIndexPending(false);
}

Status TableWorkArea::addIndex(const std::string& cdxName) {
    std::string name = cdxName;
    // Backslashes become slashes; a name without an extension gets .cdx; a name without a
    // directory is looked for beside the table.
    std::replace(name.begin(), name.end(), '\\', '/');
    std::filesystem::path p(name);
    if (!p.has_extension()) p += ".cdx";
    std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : mFile.path().parent_path();
    std::filesystem::path file = format::findFileNoCase(dir, p.filename().string());
    if (file.empty() && indexFileExists(dir / p.filename())) file = dir / p.filename();
    // The last try is the table's own index when the name matches it regardless of case.
    if (file.empty()) {
        std::filesystem::path own = structuralIndexPath();
        if (format::sameTextNoCase(own.filename().string(), p.filename().string()) &&
            indexFileExists(own))
            file = own;
    }
    if (file.empty()) return Status::failure("No existe el índice " + p.filename().string());
    flush();
    // A file already loaded is not read again.
    if (!mLoadedFiles.count(file)) {
        if (Status s = loadIndexFile(file); !s) return s;
    }
    // Adding the table's own index by hand counts as the check ensureIndexForWrite makes.
    if (file == structuralIndexPath()) mStructuralChecked = true;
    // With no order set yet, the first tag becomes the controlling one.
    if (mOrder == 0 && !mTags.empty()) mOrder = 1;
    goTop();
    return Status::success();
}

Status TableWorkArea::createTag(const std::string& tag, const std::string& keyExpr,
                                const std::string& forExpr) {
    if (Status s = flush(); !s) return s;
    if (!mFile.writable()) return Status::failure("La tabla " + mAlias + " es de sólo lectura");
    if (!mStructuralChecked) {
        mStructuralChecked = true;
        std::filesystem::path own = structuralIndexPath();
        if (!mLoadedFiles.count(own) && indexFileExists(own))
            loadIndexFile(own); // a broken file is replaced
    }
    // A tag of the file that we cannot keep is only ever replaced by name.
    if (Status s = unkeptGuard(tag); !s) return s;
    Tag t;
    if (Status s = compileTag(t, tag, keyExpr, forExpr); !s) return s;
    t.file = structuralIndexPath();
    // The tag it replaces is no longer one we cannot keep.
    std::erase_if(mUnkept, [&](const Unkept& u) { return format::sameTextNoCase(u.name, t.name); });
    auto same = std::find_if(mTags.begin(), mTags.end(),
                             [&](const Tag& x) { return format::sameTextNoCase(x.name, t.name); });
    std::size_t idx;
    if (same != mTags.end()) {
        idx = static_cast<std::size_t>(same - mTags.begin());
        *same = std::move(t);
    } else {
        idx = mTags.size();
        mTags.push_back(std::move(t));
    }
    // Marked before the keys are built, so an interruption leaves the index known to be behind.
    if (Status s = mFile.setIndexPending(true); !s) return s;
    rebuildTags({idx});
    mLoadedFiles.insert(mTags[idx].file);
    // The new tag becomes the controlling order.
    mOrder = static_cast<int>(idx) + 1;
    mTagsDirty = true;
    Status s = persistTags();
    goTop();
    // The status of writing the index, returned after positioning.
    return s;
}

std::vector<std::string> TableWorkArea::tagNames() const {
    std::vector<std::string> names;
    for (const Tag& t : mTags) names.push_back(t.name);
    return names;
}

std::string TableWorkArea::tagKey(std::string_view tag) const {
    for (const Tag& t : mTags)
        if (format::sameTextNoCase(t.name, tag)) return t.keyText;
    return {};
}

bool TableWorkArea::setOrder(std::string_view tag) {
    // An empty name means natural order; an unknown name changes nothing and gives false.
    if (tag.empty()) return setOrder(0);
    for (std::size_t i = 0; i < mTags.size(); ++i)
        if (format::sameTextNoCase(mTags[i].name, tag)) return setOrder(static_cast<int>(i) + 1);
    return false;
}

bool TableWorkArea::setOrder(int n) {
    // 0 is natural order; numbers past the tag count are refused.
    if (n < 0 || n > static_cast<int>(mTags.size())) return false;
    flush();
    mOrder = n;
    mRankVersion = ~std::uint64_t{0};
    return true;
}

std::string TableWorkArea::orderName() const {
    const Tag* t = controlling();
    return t ? t->name : std::string();
}

// ---- whole-table operations ---------------------------------------------------

Status TableWorkArea::zap() {
    if (!mFile.exclusive())
        return Status::failure("La tabla " + mAlias + " debe estar abierta en forma exclusiva");
    if (Status s = flush(); !s) return s;
    // The index is marked behind before the records go, so an interruption between the two is
    // found at the next open.
    if (Status s = ensureIndexForWrite(); !s) return s;
    if (Status s = mFile.truncateRecords(); !s) return s;
    for (Tag& t : mTags) {
        t.keys.clear();
        if (t.all) t.all->clear();
    }
    // No records are left, so none is deleted.
    mDeletedCount = 0;
    mLocks.clear();
    mModified = true;
    markCommitted();
    if (!mTags.empty()) {
        mTagsDirty = true;
        if (Status s = persistTags(); !s) return s;
    } else if (Status s = mFile.setIndexPending(false); !s) {
        return s;
    }
    goTop();
    return Status::success();
}

Status TableWorkArea::pack() {
    if (!mFile.exclusive())
        return Status::failure("La tabla " + mAlias + " debe estar abierta en forma exclusiva");
    if (Status s = flush(); !s) return s;
    if (Status s = ensureIndexForWrite(); !s) return s;
    const std::size_t recLen = static_cast<std::size_t>(mFile.recordLength());
    TableFile::Rewrite rw;
    if (Status s = mFile.beginRewrite(rw); !s) return s;
    std::vector<KeyBuilder> lists;
    // Keys are rebuilt with the new record numbers while the records are copied.
    for (const Tag& t : mTags) lists.emplace_back(t.keyLen, mFile.count());
    std::string staged;
    staged.reserve(1u << 20);
    std::uint32_t n = 0;
    Status written;
    bool ok = forEachRecord([&](std::uint32_t, const char* rec) {
        // Deleted records are left out; after a failed write the remaining records are passed
        // over.
        if (rec[0] == '*' || !written) return;
        // Records are numbered again in order: of records 1 to 5 with 2 and 4 deleted, 1, 3 and 5
        // become 1, 2 and 3.
        ++n;
        staged.append(rec, recLen);
        // Records are written to the new file in batches of about 1 MiB.
        if (staged.size() >= (1u << 20)) {
            written = mFile.appendRewrite(rw, staged.data(), staged.size());
            staged.clear();
        }
        for (std::size_t i = 0; i < mTags.size(); ++i) {
            std::string key;
            if (memberKey(mTags[i], rec, key)) lists[i].add(key, n);
        }
    });
    if (written && !staged.empty()) written = mFile.appendRewrite(rw, staged.data(), staged.size());
    if (!written) return written;
    if (!ok) {
        mFile.abortRewrite(rw);
        return Status::failure("No se puede leer la tabla " + mAlias);
    }
    // The new file takes the table's name with its count of n records.
    if (Status s = mFile.finishRewrite(rw, n); !s) return s;
    for (std::size_t i = 0; i < mTags.size(); ++i) {
        setKeys(mTags[i], lists[i]);
    }
    mDeletedCount = 0;
    mLocks.clear();
    mModified = true;
    markCommitted();
    if (!mTags.empty()) {
        mTagsDirty = true;
        if (Status s = persistTags(); !s) return s;
    } else if (Status s = mFile.setIndexPending(false); !s) {
        return s;
    }
    goTop();
    return Status::success();
}

Status TableWorkArea::copyTo(const std::filesystem::path& dest) {
    if (Status s = flush(); !s) return s;
    // A name without an extension gets .dbf, and an existing file of that name in another case is
    // the one replaced.
    std::filesystem::path target = dest;
    if (!target.has_extension()) target += ".dbf";
    // An existing file of that name in another case is the one replaced.
    if (std::filesystem::path existing =
            format::findFileNoCase(target.parent_path(), target.filename().string());
        !existing.empty())
        target = existing;
    std::error_code same;
    // Copying onto the table itself is refused; a target that does not exist is not the same file.
    if (std::filesystem::equivalent(target, mFile.path(), same))
        return Status::failure("No se puede copiar la tabla " + mAlias + " sobre sí misma");
    const std::uint32_t saved = mRecno;
    const bool savedEof = mEof;
    std::filesystem::path tmp = target;
    // The copy is built in a temporary file beside the target and takes its name only when
    // complete.
    tmp += "." + std::to_string(::getpid()) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return Status::failure("No se puede crear " + target.string());
    // The header goes first with no records and is written again with their count.
    std::string head = TableFile::buildHeader(mFile.fields(), 0, false);
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
    std::uint32_t n = 0;
    // The records written are those scan visits: visible ones, in the controlling order and within
    // its scope.
    scan([&]() {
        // Every record goes out with the blank flag of a record that is not deleted.
        char flag = ' ';
        ok = ok && std::fwrite(&flag, 1, 1, f) == 1 &&
             std::fwrite(mBuf.data() + 1, 1, mBuf.size() - 1, f) == mBuf.size() - 1;
        ++n;
    });
    // The end-of-file mark after the last record, then the header rewritten with the count.
    ok = ok && std::fputc(0x1A, f) != EOF;
    head = TableFile::buildHeader(mFile.fields(), n, false);
    ok = ok && std::fseek(f, 0, SEEK_SET) == 0 &&
         std::fwrite(head.data(), 1, head.size(), f) == head.size();
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    // On any failure the temporary file is removed and the target is left as it was.
    if (ok) std::filesystem::rename(tmp, target, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return Status::failure("No se puede escribir " + target.string());
    }
    // scan moved the record pointer, so the former record (or EOF) is loaded again.
    if (savedEof)
        setEof();
    else
        load(saved);
    return Status::success();
}

Status TableWorkArea::appendFrom(const std::filesystem::path& source) {
    std::filesystem::path src = source;
    if (!src.has_extension()) src += ".dbf";
    std::filesystem::path found =
        format::findFileNoCase(src.parent_path(), src.filename().string());
    if (found.empty()) return Status::failure("No existe la tabla " + src.string());
    TableFile in;
    // The source is opened only for reading, with no lock.
    if (Status s = in.open(found, OpenMode::Shared, true); !s) return s;
    struct Pair {
        const FieldLayout* from;
        const FieldLayout* to;
    };
    std::vector<Pair> pairs;
    // Fields are paired by name, regardless of case; source fields with no match are not copied.
    for (const FieldLayout& f : in.layout())
        if (const FieldLayout* to = layoutOf(f.def.name)) pairs.push_back({&f, to});
    const std::size_t recLen = static_cast<std::size_t>(in.recordLength());
    std::string rec(recLen, ' ');
    for (std::uint32_t r = 1; r <= in.count(); ++r) {
        if (!in.read(r, rec.data())) return Status::failure("No se puede leer " + fileName(found));
        if (rec[0] == '*') continue;
        // Each visible source record becomes one new blank record, filled in through change; the
        // previous one is written by the flush inside appendBlank.
        if (Status s = appendBlank(); !s) return s;
        Status s = change([&](char* out) {
            for (const Pair& p : pairs) {
                std::string_view raw(rec.data() + p.from->offset,
                                     static_cast<std::size_t>(p.from->def.width));
                const FieldDef& d = p.to->def;
                std::string value;
                char ft = p.from->def.type, tt = d.type;
                // Same type, width and decimals: the bytes are copied as they are.
                if (ft == tt && p.from->def.width == d.width && p.from->def.decimals == d.decimals)
                    value.assign(raw);
                else if (tt == 'C') {
                    value.assign(raw);
                    value.resize(static_cast<std::size_t>(d.width), ' ');
                } else if ((tt == 'N' || tt == 'F') && (ft == 'N' || ft == 'F')) {
                    // Between numeric fields the value is formatted again for the target; one that
                    // does not fit becomes asterisks.
                    value = format::STR(parseNumber(raw), d.width, d.decimals);
                    if (value.size() != static_cast<std::size_t>(d.width))
                        value.assign(static_cast<std::size_t>(d.width), '*');
                } else if (tt == ft && (tt == 'D' || tt == 'L')) {
                    value.assign(raw);
                } else {
                    continue; // no sensible conversion: the field stays blank
                }
                std::memcpy(out + p.to->offset, value.data(), static_cast<std::size_t>(d.width));
            }
        });
        if (!s) return s;
    }
    // Writes the last record added.
    return flush();
}

} // namespace tables
