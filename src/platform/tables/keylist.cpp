/*
 * Keeps fixed-length keys, each paired with a record number, in sorted order: key bytes first,
 * then record number. Entries live in blocks that hold one string of packed keys and a parallel
 * vector of records. mStart caches each block's first rank, and fixStarts recomputes it from
 * mStaleFrom onward before any rank is read. insert and erase pick a block by binary search on the
 * blocks' last entries; insert splits an overfull block, erase drops an empty one, and both bump
 * mVersion. KeyBuilder collects entries in any order, and build sorts them once and replaces a
 * list's contents with full blocks.
 */
#include "platform/tables/keylist.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace tables {

namespace {
constexpr std::size_t kBlock = 512;     // entries per block after a rebuild
constexpr std::size_t kMaxBlock = 1024; // a block this full is split in two

// Compares key bytes as unsigned characters, the same order memcmp gives in build. Equal keys fall
// back to the record number, so duplicate keys stay separate, ordered entries.
bool lessKR(std::string_view a, std::uint32_t ra, std::string_view key, std::uint32_t recno) {
    int c = a.compare(key);
    return c < 0 || (c == 0 && ra < recno);
}
} // namespace

bool keyLess(const KeyEntry& a, const KeyEntry& b) {
    int c = a.key.compare(b.key);
    return c < 0 || (c == 0 && a.recno < b.recno);
}

void KeyList::clear() {
    mBlocks.clear();
    mStart.clear();
    mStaleFrom = 0;
    mSize = 0;
    ++mVersion;
}

// Starts before mStaleFrom are still valid, so the sums restart from there. Example: block sizes
// 3, 5, 2 with mStaleFrom 1 give acc = 0 + 3, then mStart[1] = 3 and mStart[2] = 8.
void KeyList::fixStarts() const {
    // A change in block count resizes the cache and pulls mStaleFrom inside it, so the index
    // before it is never out of range.
    if (mStart.size() != mBlocks.size()) {
        mStart.resize(mBlocks.size());
        mStaleFrom = std::min(mStaleFrom, mBlocks.size());
    }
    std::size_t acc = mStaleFrom == 0 ? 0 : mStart[mStaleFrom - 1] + mBlocks[mStaleFrom - 1].size();
    for (std::size_t i = mStaleFrom; i < mBlocks.size(); ++i) {
        mStart[i] = acc;
        acc += mBlocks[i].size();
    }
    mStaleFrom = mBlocks.size();
}

// pred must be true for a leading run of entries and false after it. The result is the global rank
// of the first entry that fails pred. The outer search picks the block that holds that entry by
// testing each block's last entry, and the inner search finds the entry within that block.
template <class Pred> std::size_t KeyList::partition(Pred pred) const {
    fixStarts();
    std::size_t lo = 0, hi = mBlocks.size();
    while (lo < hi) { // first block whose last entry fails pred
        std::size_t mid = (lo + hi) / 2;
        const Block& b = mBlocks[mid];
        // Reading back() relies on no block being empty; erase removes any block it empties.
        if (pred(b.key(b.size() - 1, mKeyLen), b.recnos.back()))
            lo = mid + 1;
        else
            hi = mid;
    }
    // Every entry satisfies pred, so the rank is one past the end.
    if (lo == mBlocks.size()) return mSize;
    const Block& b = mBlocks[lo];
    std::size_t a = 0, z = b.size();
    while (a < z) {
        std::size_t mid = (a + z) / 2;
        if (pred(b.key(mid, mKeyLen), b.recnos[mid]))
            a = mid + 1;
        else
            z = mid;
    }
    return mStart[lo] + a;
}

// Returns the first block whose last entry is not below (key, recno), which is where that entry
// sits or would go. It returns mBlocks.size() when the entry is above all of them.
std::size_t KeyList::blockFor(std::string_view key, std::uint32_t recno) const {
    std::size_t lo = 0, hi = mBlocks.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        const Block& b = mBlocks[mid];
        if (lessKR(b.key(b.size() - 1, mKeyLen), b.recnos.back(), key, recno))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void KeyList::insert(std::string_view key, std::uint32_t recno) {
    // The first insert into an empty list fixes the key length. A later key of another length
    // throws before any count or version changes.
    if (mSize == 0) mKeyLen = static_cast<int>(key.size());
    if (key.size() != static_cast<std::size_t>(mKeyLen))
        throw std::invalid_argument("KeyList: key length");
    ++mVersion;
    ++mSize;
    if (mBlocks.empty()) {
        mBlocks.emplace_back();
        mBlocks.back().keys.assign(key);
        mBlocks.back().recnos.push_back(recno);
        mStaleFrom = 0;
        return;
    }
    // An entry above everything returns mBlocks.size(), so it is clamped to the end of the last
    // block.
    std::size_t bi = std::min(blockFor(key, recno), mBlocks.size() - 1);
    Block& b = mBlocks[bi];
    std::size_t a = 0, z = b.size();
    while (a < z) {
        std::size_t mid = (a + z) / 2;
        if (lessKR(b.key(mid, mKeyLen), b.recnos[mid], key, recno))
            a = mid + 1;
        else
            z = mid;
    }
    const std::size_t L = static_cast<std::size_t>(mKeyLen);
    b.keys.insert(a * L, key);
    b.recnos.insert(b.recnos.begin() + static_cast<std::ptrdiff_t>(a), recno);
    // A block reaching 1025 entries keeps 512, and the other 513 move to a new block right after
    // it.
    if (b.size() > kMaxBlock) {
        const std::size_t half = b.size() / 2;
        Block tail;
        tail.keys.assign(b.keys, half * L, std::string::npos);
        tail.recnos.assign(b.recnos.begin() + static_cast<std::ptrdiff_t>(half), b.recnos.end());
        b.keys.resize(half * L);
        b.recnos.resize(half);
        mBlocks.insert(mBlocks.begin() + static_cast<std::ptrdiff_t>(bi + 1), std::move(tail));
    }
    // Starts from bi + 1 onward shift, including a newly split tail; block bi's own start is
    // unchanged.
    mStaleFrom = std::min(mStaleFrom, bi + 1);
}

bool KeyList::erase(std::string_view key, std::uint32_t recno) {
    // A key of the wrong length can never be present, so the call returns false and changes
    // nothing.
    if (key.size() != static_cast<std::size_t>(mKeyLen)) return false;
    std::size_t bi = blockFor(key, recno);
    if (bi == mBlocks.size()) return false;
    Block& b = mBlocks[bi];
    std::size_t a = 0, z = b.size();
    while (a < z) {
        std::size_t mid = (a + z) / 2;
        if (lessKR(b.key(mid, mKeyLen), b.recnos[mid], key, recno))
            a = mid + 1;
        else
            z = mid;
    }
    // The search gives the insert position, and the entry is present only if that slot holds
    // exactly the same key and record.
    if (a == b.size() || b.recnos[a] != recno || b.key(a, mKeyLen) != key) return false;
    const std::size_t L = static_cast<std::size_t>(mKeyLen);
    b.keys.erase(a * L, L);
    b.recnos.erase(b.recnos.begin() + static_cast<std::ptrdiff_t>(a));
    --mSize;
    ++mVersion;
    // An emptied block is removed so that later searches can read its last entry. Starts from bi
    // onward are stale after that.
    if (b.recnos.empty()) {
        mBlocks.erase(mBlocks.begin() + static_cast<std::ptrdiff_t>(bi));
        mStaleFrom = std::min(mStaleFrom, bi);
    } else {
        mStaleFrom = std::min(mStaleFrom, bi + 1);
    }
    return true;
}

// Starts rise strictly because no block is empty, so upper_bound minus one is the block holding
// rank. Example: starts 0, 512, 1024 with rank 600 give block 1 and index 88.
KeyList::Ref KeyList::at(std::size_t rank) const {
    if (rank >= mSize) throw std::out_of_range("KeyList::at");
    fixStarts();
    auto it = std::upper_bound(mStart.begin(), mStart.end(), rank);
    std::size_t b = static_cast<std::size_t>(it - mStart.begin()) - 1;
    std::size_t i = rank - mStart[b];
    return Ref{mBlocks[b].key(i, mKeyLen), mBlocks[b].recnos[i]};
}

std::size_t KeyList::lowerBound(std::string_view key, std::uint32_t recno) const {
    return partition([&](std::string_view k, std::uint32_t r) { return lessKR(k, r, key, recno); });
}

// Returns npos when that exact key and record pair is absent.
std::size_t KeyList::find(std::string_view key, std::uint32_t recno) const {
    std::size_t r = lowerBound(key, recno);
    if (r < mSize) {
        Ref e = at(r);
        if (e.recno == recno && e.key == key) return r;
    }
    return npos;
}

// Ignores records, giving the rank of the first entry whose key is at or above k.
std::size_t KeyList::lowerKey(std::string_view k) const {
    return partition([&](std::string_view key, std::uint32_t) { return key.compare(k) < 0; });
}

// Returns the rank just past every entry whose first k.size() bytes are at or below k, which is
// the end of the entries that start with k. For k = "AB", "ABZ" is counted and "AC" stops the run.
std::size_t KeyList::upperPrefix(std::string_view k) const {
    return partition([&](std::string_view key, std::uint32_t) {
        return key.substr(0, k.size()).compare(k) <= 0;
    });
}

KeyBuilder::KeyBuilder(int keyLen, std::size_t expected) : mKeyLen(keyLen) {
    mKeys.reserve(expected * static_cast<std::size_t>(keyLen));
    mRecnos.reserve(expected);
}

// Entries are only appended here; ordering happens in build.
void KeyBuilder::add(std::string_view key, std::uint32_t recno) {
    if (key.size() != static_cast<std::size_t>(mKeyLen))
        throw std::invalid_argument("KeyBuilder: key length");
    mKeys.append(key);
    mRecnos.push_back(recno);
}

namespace {

// A key's bytes from `from` (up to eight of them) as one big-endian number, zeros
// after the key's end: numbers compare as the bytes do.
std::uint64_t bigEndian(const unsigned char* k, std::size_t from, std::size_t len) {
    std::uint64_t p = 0;
    for (std::size_t b = from; b < from + 8; ++b) p = (p << 8) | (b < len ? k[b] : 0u);
    return p;
}

} // namespace

// Replaces out's contents and empties the builder on every path, which frees its memory. With no
// entries, out is left without blocks but still takes this key length.
void KeyBuilder::build(KeyList& out) {
    const std::size_t n = mRecnos.size();
    const std::size_t L = static_cast<std::size_t>(mKeyLen);
    const char* keys = mKeys.data();
    out.clear();
    out.mKeyLen = mKeyLen;
    out.mSize = n;
    out.mBlocks.reserve((n + kBlock - 1) / kBlock);
    // Keys handed over in order (an index file read back) go to the blocks as they
    // are, a block's keys in one copy.
    bool sorted = true;
    // Passes only when (key, record) rises strictly. An exact duplicate pair counts as unsorted
    // and goes through the sort.
    for (std::size_t i = 1; i < n && sorted; ++i) {
        const int c = std::memcmp(keys + (i - 1) * L, keys + i * L, L);
        sorted = c < 0 || (c == 0 && mRecnos[i - 1] < mRecnos[i]);
    }
    if (sorted) {
        for (std::size_t i = 0; i < n; i += kBlock) {
            const std::size_t end = std::min(n, i + kBlock);
            KeyList::Block b;
            b.keys.assign(keys + i * L, (end - i) * L);
            b.recnos.assign(mRecnos.begin() + static_cast<std::ptrdiff_t>(i),
                            mRecnos.begin() + static_cast<std::ptrdiff_t>(end));
            out.mBlocks.push_back(std::move(b));
        }
        mKeys.clear();
        mKeys.shrink_to_fit();
        mRecnos.clear();
        mRecnos.shrink_to_fit();
        return;
    }
    // With at most 16 bytes, hi and lo together hold the whole key, so comparing them matches
    // memcmp of the keys.
    if (L <= 16) {
        // Short keys (codes, numbers, dates) travel whole in the sorted items, as two
        // big-endian numbers with their record: the sort compares numbers only and
        // the blocks are filled from the items, never reaching back into the keys.
        struct Item {
            std::uint64_t hi, lo;
            std::uint32_t recno;
        };
        std::vector<Item> items(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto* k = reinterpret_cast<const unsigned char*>(keys + i * L);
            items[i] = {bigEndian(k, 0, L), bigEndian(k, 8, L), mRecnos[i]};
        }
        // The items carry everything the blocks need, so the keys are released before sorting to
        // lower peak memory.
        mKeys.clear();
        mKeys.shrink_to_fit();
        mRecnos.clear();
        mRecnos.shrink_to_fit();
        auto less = [](const Item& a, const Item& b) {
            if (a.hi != b.hi) return a.hi < b.hi;
            if (a.lo != b.lo) return a.lo < b.lo;
            return a.recno < b.recno;
        };
        std::sort(items.begin(), items.end(), less);
        for (std::size_t i = 0; i < n; i += kBlock) {
            const std::size_t end = std::min(n, i + kBlock);
            KeyList::Block b;
            b.keys.resize((end - i) * L);
            b.recnos.resize(end - i);
            char* to = b.keys.data();
            for (std::size_t j = i; j < end; ++j, to += L) {
                // Byte x is taken from hi when x < 8 and from lo otherwise, shifted down by 56 -
                // 8*(x mod 8). For example, x = 9 reads lo >> 48.
                for (std::size_t x = 0; x < L; ++x)
                    to[x] = static_cast<char>(
                        ((x < 8 ? items[j].hi : items[j].lo) >> (56 - 8 * (x & 7))) & 0xFF);
                b.recnos[j - i] = items[j].recno;
            }
            out.mBlocks.push_back(std::move(b));
        }
        return;
    }
    // Longer keys: the sort moves small items, the key's first sixteen bytes and the
    // entry's place, which settle most comparisons without touching the keys; equal
    // prefixes go on to the rest of the key, then the record.
    struct Item {
        std::uint64_t hi, lo;
        std::uint32_t at;
    };
    std::vector<Item> items(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto* k = reinterpret_cast<const unsigned char*>(keys + i * L);
        items[i] = {bigEndian(k, 0, L), bigEndian(k, 8, L), static_cast<std::uint32_t>(i)};
    }
    auto less = [&](const Item& a, const Item& b) {
        if (a.hi != b.hi) return a.hi < b.hi;
        if (a.lo != b.lo) return a.lo < b.lo;
        // L is above 16 here, so at least one byte remains after the sixteen that hi and lo
        // already compared equal.
        const int c = std::memcmp(keys + a.at * L + 16, keys + b.at * L + 16, L - 16);
        if (c != 0) return c < 0;
        return mRecnos[a.at] < mRecnos[b.at];
    };
    std::sort(items.begin(), items.end(), less);
    // Only the sorted positions are kept, and the items are freed before the blocks are filled.
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = items[i].at;
    std::vector<Item>().swap(items);
    for (std::size_t i = 0; i < n; i += kBlock) {
        const std::size_t end = std::min(n, i + kBlock);
        KeyList::Block b;
        b.keys.reserve((end - i) * L);
        b.recnos.reserve(end - i);
        for (std::size_t j = i; j < end; ++j) {
            // The keys are still read here, so they are released only after every block has been
            // built.
            b.keys.append(keys + order[j] * L, L);
            b.recnos.push_back(mRecnos[order[j]]);
        }
        out.mBlocks.push_back(std::move(b));
    }
    mKeys.clear();
    mKeys.shrink_to_fit();
    mRecnos.clear();
    mRecnos.shrink_to_fit();
}

} // namespace tables
