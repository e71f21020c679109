#pragma once
// The keys of one tag in memory: entries ordered by key bytes, then record
// number, kept in blocks so that inserts, deletes, seeks and positions stay
// cheap on large tables (no step costs more than a block plus a binary search).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

struct KeyEntry {
    std::string key;
    std::uint32_t recno = 0;
};

bool keyLess(const KeyEntry& a, const KeyEntry& b);

class KeyList {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    void clear();
    // Takes entries already sorted by keyLess.
    void assignSorted(std::vector<KeyEntry>&& entries);
    std::vector<KeyEntry> toVector() const;
    template <class Fn> void forEach(Fn&& fn) const {
        for (const auto& b : mBlocks)
            for (const KeyEntry& e : b) fn(e);
    }

    void insert(KeyEntry e);
    bool erase(std::string_view key, std::uint32_t recno);

    const KeyEntry& at(std::size_t rank) const;
    // First rank not before (key, recno).
    std::size_t lowerBound(std::string_view key, std::uint32_t recno) const;
    // Rank of exactly (key, recno), or npos.
    std::size_t find(std::string_view key, std::uint32_t recno) const;
    // First rank whose key is not below k (plain byte order).
    std::size_t lowerKey(std::string_view k) const;
    // First rank whose key, cut to k's length, is above k (end of a prefix range).
    std::size_t upperPrefix(std::string_view k) const;

    // Changes at every insert or erase: lets cursors know their rank went stale.
    std::uint64_t version() const { return mVersion; }

private:
    template <class Pred> std::size_t partition(Pred pred) const; // pred true on a leading run
    void fixStarts(std::size_t fromBlock) const;

    std::vector<std::vector<KeyEntry>> mBlocks;
    mutable std::vector<std::size_t> mStart; // rank of each block's first entry
    mutable std::size_t mStaleFrom = 0;      // mStart valid below this block
    std::size_t mSize = 0;
    std::uint64_t mVersion = 0;
};

} // namespace tables
