#pragma once
// The keys of one tag in memory: entries ordered by key bytes, then record
// number, kept in blocks so that inserts, deletes, seeks and positions stay
// cheap on large tables (no step costs more than a block plus a binary search).
// Every key of a tag has the same length, so a block holds its keys side by side.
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

    struct Ref {
        std::string_view key; // valid until the list changes
        std::uint32_t recno = 0;
    };

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    int keyLength() const { return mKeyLen; }
    void clear();

    void insert(std::string_view key, std::uint32_t recno);
    bool erase(std::string_view key, std::uint32_t recno);

    Ref at(std::size_t rank) const;
    // First rank not before (key, recno).
    std::size_t lowerBound(std::string_view key, std::uint32_t recno) const;
    // Rank of exactly (key, recno), or npos.
    std::size_t find(std::string_view key, std::uint32_t recno) const;
    // First rank whose key is not below k (plain byte order).
    std::size_t lowerKey(std::string_view k) const;
    // First rank whose key, cut to k's length, is above k (end of a prefix range).
    std::size_t upperPrefix(std::string_view k) const;

    template <class Fn> void forEach(Fn&& fn) const {
        for (const Block& b : mBlocks)
            for (std::size_t i = 0; i < b.recnos.size(); ++i)
                fn(Ref{b.key(i, mKeyLen), b.recnos[i]});
    }

    // Changes at every insert or erase: lets cursors know their rank went stale.
    std::uint64_t version() const { return mVersion; }

private:
    friend class KeyBuilder;
    struct Block {
        std::string keys; // recnos.size() keys of mKeyLen bytes
        std::vector<std::uint32_t> recnos;
        std::string_view key(std::size_t i, int len) const {
            return std::string_view(keys.data() + i * static_cast<std::size_t>(len),
                                    static_cast<std::size_t>(len));
        }
        std::size_t size() const { return recnos.size(); }
    };
    template <class Pred>
    std::size_t partition(Pred pred) const; // pred(key, recno) true on a leading run
    void fixStarts() const;
    std::size_t blockFor(std::string_view key, std::uint32_t recno) const;

    int mKeyLen = 0;
    std::vector<Block> mBlocks;
    mutable std::vector<std::size_t> mStart; // rank of each block's first entry
    mutable std::size_t mStaleFrom = 0;      // mStart valid below this block
    std::size_t mSize = 0;
    std::uint64_t mVersion = 0;
};

// Collects the keys of a tag in any order and hands them over sorted.
class KeyBuilder {
public:
    explicit KeyBuilder(int keyLen, std::size_t expected = 0);
    void add(std::string_view key, std::uint32_t recno); // key of exactly keyLen bytes
    std::size_t size() const { return mRecnos.size(); }
    void build(KeyList& out); // replaces out's keys; the builder is emptied

private:
    int mKeyLen;
    std::string mKeys;
    std::vector<std::uint32_t> mRecnos;
};

} // namespace tables
