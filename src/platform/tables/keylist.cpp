#include "platform/tables/keylist.h"

#include <algorithm>
#include <stdexcept>

namespace tables {

namespace {
constexpr std::size_t kBlock = 512;     // entries per block after a rebuild
constexpr std::size_t kMaxBlock = 1024; // a block this full is split in two
} // namespace

bool keyLess(const KeyEntry& a, const KeyEntry& b) {
    int c = a.key.compare(b.key);
    return c < 0 || (c == 0 && a.recno < b.recno);
}

static bool lessKR(const KeyEntry& a, std::string_view key, std::uint32_t recno) {
    int c = std::string_view(a.key).compare(key);
    return c < 0 || (c == 0 && a.recno < recno);
}

void KeyList::clear() {
    mBlocks.clear();
    mStart.clear();
    mStaleFrom = 0;
    mSize = 0;
    ++mVersion;
}

void KeyList::assignSorted(std::vector<KeyEntry>&& entries) {
    clear();
    mSize = entries.size();
    for (std::size_t i = 0; i < entries.size(); i += kBlock) {
        std::size_t end = std::min(entries.size(), i + kBlock);
        mBlocks.emplace_back(std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(i)),
                             std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    entries.clear();
}

std::vector<KeyEntry> KeyList::toVector() const {
    std::vector<KeyEntry> out;
    out.reserve(mSize);
    for (const auto& b : mBlocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

void KeyList::fixStarts(std::size_t) const {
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

template <class Pred> std::size_t KeyList::partition(Pred pred) const {
    fixStarts(0);
    std::size_t lo = 0, hi = mBlocks.size();
    while (lo < hi) { // first block whose last entry fails pred
        std::size_t mid = (lo + hi) / 2;
        if (pred(mBlocks[mid].back())) lo = mid + 1;
        else hi = mid;
    }
    if (lo == mBlocks.size()) return mSize;
    const auto& b = mBlocks[lo];
    auto it = std::partition_point(b.begin(), b.end(), pred);
    return mStart[lo] + static_cast<std::size_t>(it - b.begin());
}

void KeyList::insert(KeyEntry e) {
    ++mVersion;
    ++mSize;
    if (mBlocks.empty()) {
        mBlocks.emplace_back();
        mBlocks.back().push_back(std::move(e));
        mStaleFrom = 0;
        return;
    }
    std::size_t lo = 0, hi = mBlocks.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (keyLess(mBlocks[mid].back(), e)) lo = mid + 1;
        else hi = mid;
    }
    if (lo == mBlocks.size()) lo = mBlocks.size() - 1;
    auto& b = mBlocks[lo];
    auto it = std::lower_bound(b.begin(), b.end(), e, keyLess);
    b.insert(it, std::move(e));
    if (b.size() > kMaxBlock) {
        std::vector<KeyEntry> tail(std::make_move_iterator(b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2)),
                                   std::make_move_iterator(b.end()));
        b.resize(b.size() / 2);
        mBlocks.insert(mBlocks.begin() + static_cast<std::ptrdiff_t>(lo + 1), std::move(tail));
    }
    mStaleFrom = std::min(mStaleFrom, lo + 1);
}

bool KeyList::erase(std::string_view key, std::uint32_t recno) {
    std::size_t lo = 0, hi = mBlocks.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (lessKR(mBlocks[mid].back(), key, recno)) lo = mid + 1;
        else hi = mid;
    }
    if (lo == mBlocks.size()) return false;
    auto& b = mBlocks[lo];
    auto it = std::partition_point(b.begin(), b.end(), [&](const KeyEntry& x) { return lessKR(x, key, recno); });
    if (it == b.end() || it->recno != recno || it->key != key) return false;
    b.erase(it);
    --mSize;
    ++mVersion;
    if (b.empty()) {
        mBlocks.erase(mBlocks.begin() + static_cast<std::ptrdiff_t>(lo));
        mStaleFrom = std::min(mStaleFrom, lo);
    } else {
        mStaleFrom = std::min(mStaleFrom, lo + 1);
    }
    return true;
}

const KeyEntry& KeyList::at(std::size_t rank) const {
    if (rank >= mSize) throw std::out_of_range("KeyList::at");
    fixStarts(0);
    auto it = std::upper_bound(mStart.begin(), mStart.end(), rank);
    std::size_t b = static_cast<std::size_t>(it - mStart.begin()) - 1;
    return mBlocks[b][rank - mStart[b]];
}

std::size_t KeyList::lowerBound(std::string_view key, std::uint32_t recno) const {
    return partition([&](const KeyEntry& x) { return lessKR(x, key, recno); });
}

std::size_t KeyList::find(std::string_view key, std::uint32_t recno) const {
    std::size_t r = lowerBound(key, recno);
    if (r < mSize) {
        const KeyEntry& e = at(r);
        if (e.recno == recno && e.key == key) return r;
    }
    return npos;
}

std::size_t KeyList::lowerKey(std::string_view k) const {
    return partition([&](const KeyEntry& x) { return std::string_view(x.key).compare(k) < 0; });
}

std::size_t KeyList::upperPrefix(std::string_view k) const {
    return partition([&](const KeyEntry& x) { return std::string_view(x.key).substr(0, k.size()).compare(k) <= 0; });
}

} // namespace tables
