// The block list of a tag's keys against a plain sorted set, through enough
// inserts and erases to split and empty many blocks.
#include "platform/tables/keylist.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace tables {
namespace {

using Ref = std::pair<std::string, std::uint32_t>;

void expectSame(const KeyList& list, const std::set<Ref>& model) {
    ASSERT_EQ(list.size(), model.size());
    std::size_t r = 0;
    for (const Ref& m : model) {
        KeyList::Ref e = list.at(r++);
        ASSERT_EQ(std::string(e.key), m.first);
        ASSERT_EQ(e.recno, m.second);
    }
}

TEST(KeyListTest, FollowsASortedSetThroughInsertsAndErases) {
    std::mt19937 rng(42);
    KeyList list;
    std::set<Ref> model;
    auto key = [&] { return "k" + std::to_string(100 + rng() % 700); }; // many equal keys
    for (int step = 0; step < 20000; ++step) {
        if (model.empty() || rng() % 3 != 0) {
            Ref e{key(), static_cast<std::uint32_t>(1 + rng() % 100000)};
            if (model.insert(e).second) list.insert(e.first, e.second);
        } else {
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            ASSERT_TRUE(list.erase(it->first, it->second));
            model.erase(it);
        }
        if (step % 2500 == 0) expectSame(list, model);
    }
    expectSame(list, model);
    EXPECT_FALSE(list.erase("k999", 1));
    // Searches agree with the set's bounds.
    for (int i = 0; i < 200; ++i) {
        std::string k = key();
        auto lo = model.lower_bound({k, 0});
        EXPECT_EQ(list.lowerKey(k), static_cast<std::size_t>(std::distance(model.begin(), lo)));
        auto hi = model.upper_bound({k, UINT32_MAX});
        EXPECT_EQ(list.upperPrefix(k), static_cast<std::size_t>(std::distance(model.begin(), hi)));
        if (lo != model.end()) {
            EXPECT_EQ(list.find(lo->first, lo->second), list.lowerKey(k));
        }
        EXPECT_EQ(list.upperPrefix(k.substr(0, 2)),
                  list.upperPrefix("k" + std::string(1, k[1]) + "99"));
    }
    // Drain it completely: blocks empty and go.
    while (!model.empty()) {
        ASSERT_TRUE(list.erase(model.begin()->first, model.begin()->second));
        model.erase(model.begin());
    }
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.lowerKey("k"), 0u);
}

TEST(KeyListTest, BuilderSortsByKeyThenRecordNumber) {
    KeyBuilder b(2);
    const std::pair<const char*, std::uint32_t> in[] = {
        {"bb", 3}, {"aa", 9}, {"bb", 1}, {"ab", 5}, {"aa", 2}};
    for (auto [k, r] : in) b.add(k, r);
    KeyList list;
    list.insert("zz", 1);
    b.build(list);
    ASSERT_EQ(list.size(), 5u);
    const std::pair<const char*, std::uint32_t> out[] = {
        {"aa", 2}, {"aa", 9}, {"ab", 5}, {"bb", 1}, {"bb", 3}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.at(i).key, out[i].first);
        EXPECT_EQ(list.at(i).recno, out[i].second);
    }
    KeyBuilder big(4, 3000);
    for (std::uint32_t r = 3000; r >= 1; --r) big.add("same", r);
    big.build(list);
    EXPECT_EQ(list.lowerBound("same", 1500), 1499u);
    list.insert("same", 5000);
    EXPECT_EQ(list.at(list.size() - 1).recno, 5000u);
}

// Keys of every length the builder sorts its own way (whole in the sort up to 16
// bytes, by their first 16 bytes and the rest beyond), with bytes above 0x7F, zero
// bytes, equal keys and keys that differ only past the sixteenth byte.
TEST(KeyListTest, BuilderAgreesWithASortedSetAtEveryKeyLength) {
    std::mt19937 rng(17);
    for (int len : {1, 7, 8, 9, 10, 15, 16, 17, 24, 40}) {
        SCOPED_TRACE(len);
        KeyBuilder b(len);
        std::set<Ref> model;
        const std::string alphabet("\x00 09AZaz\xC1\xD1\xFF", 11);
        for (std::uint32_t r = 1; r <= 5000; ++r) {
            std::string k(static_cast<std::size_t>(len), 'm');
            // Mostly one of a few keys, so ties and shared prefixes are common.
            for (int i = 0; i < len; ++i)
                if (rng() % 4 == 0 || i == len - 1)
                    k[static_cast<std::size_t>(i)] = alphabet[rng() % alphabet.size()];
            const std::uint32_t recno = 1 + rng() % 100000;
            if (!model.insert({k, recno}).second) continue;
            b.add(k, recno);
        }
        KeyList list;
        b.build(list);
        expectSame(list, model);
        // The same keys handed over in order, as an index file gives them back.
        KeyBuilder inOrder(len);
        for (const Ref& m : model) inOrder.add(m.first, m.second);
        KeyList again;
        inOrder.build(again);
        expectSame(again, model);
    }
}

} // namespace
} // namespace tables
