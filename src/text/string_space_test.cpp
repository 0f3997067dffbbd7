// Running out of string storage: the next allocation of the program is made to
// fail, and the operation must report 14 "Out of string space" and change nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "failure/run_failure.h"
#include "text/string_ops.h"

namespace {

bool failNextAllocation = false;

// Kept out of line: the compiler would otherwise see free() meet operator new and warn.
[[gnu::noinline]] void* acquire(std::size_t size) {
    if (failNextAllocation) {
        failNextAllocation = false;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}

}  // namespace

// Every form the program and its library may use, so that each block is
// allocated and released by the same pair.
void* operator new(std::size_t size) {
    return acquire(size);
}
void* operator new[](std::size_t size) {
    return acquire(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return acquire(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace fchron {
namespace {

using namespace StringOps;

// Longer than any string kept inside the string object itself, so that every
// result made from it needs storage of its own.
const ByteString longText(40, 'x');

// The failure number of an operation run while its first allocation fails, 0 if none.
int numberWhenStorageFails(const std::function<void()>& operation) {
    int number = 0;
    failNextAllocation = true;
    try {
        operation();
    } catch (const RunFailure& failure) {
        number = failure.number();
    }
    failNextAllocation = false;
    return number;
}

TEST(StringSpaceTest, ConcatRaisesOutOfStringSpace) {
    EXPECT_EQ(numberWhenStorageFails([] { concat(longText, longText); }),
              failure::OutOfStringSpace);
}

}  // namespace
}  // namespace fchron
