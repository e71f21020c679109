// Allocations made by picture formatting, counted through a replaced global
// operator new (in an executable of its own, so no other test pays for it).
#include "platform/format/number.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

thread_local bool tCounting = false;
thread_local long tAllocations = 0;

void* allocate(std::size_t size) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// Counts the allocations of f() on this thread.
template <typename F> long allocationsOf(F&& f) {
    tAllocations = 0;
    tCounting = true;
    f();
    tCounting = false;
    return tAllocations;
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(Allocations, MoneyPictureAllocatesOnceAtMost) {
    const std::string_view money = "$99999,999,999.99";
    for (double v : {1234567.891, -1234.5, 0.0, 1e13, 999999999999.99}) {
        SCOPED_TRACE(v);
        std::string s;
        const long n = allocationsOf([&] { s = format::TRANSFORM(v, money); });
        EXPECT_LE(n, 1);
        EXPECT_EQ(s.size(), money.size());
    }
    // The counter does see an allocation of the same size.
    std::string probe;
    EXPECT_EQ(allocationsOf([&] { probe.assign(17, 'x'); }), 1);
}

TEST(Allocations, TransformIntoAndRoundAllocateNothing) {
    char buf[32];
    std::size_t len = 0;
    EXPECT_EQ(
        allocationsOf([&] { len = format::transformInto(1234567.891, "$99999,999,999.99", buf); }),
        0);
    EXPECT_EQ(std::string(buf, len), "$    1,234,567.89");
    EXPECT_EQ(
        allocationsOf([&] { len = format::transformInto(2.675, "999999.999999999999", buf); }), 0);
    double r = 0;
    EXPECT_EQ(allocationsOf([&] { r = format::ROUND(format::Number(1.005), 2).value(); }), 0);
    EXPECT_EQ(r, 1.01);
    // Short texts fit the string's own buffer.
    std::string s;
    EXPECT_EQ(allocationsOf([&] { s = format::STR(1234.5, 10, 2); }), 0);
    EXPECT_EQ(s, "   1234.50");
}
