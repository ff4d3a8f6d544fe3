/*
 * Counts heap allocations per thread by standing in for the global operator new and, with glibc,
 * for malloc and its kin. Each allocating replacement calls `countOne`, which adds to a
 * thread-local total only while an `AllocationCounter` has switched counting on. A counter reports
 * how far that total has grown since it was built; frees are not counted.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Being thread-local, these need no locking, and work on other threads does not disturb a count.
thread_local bool counting = false;
thread_local int64_t allocations = 0;
// Set while operator new is inside malloc, so one allocation counts once.
thread_local bool inNew = false;

void countOne() noexcept
{
    if (counting && ! inNew)
        ++allocations;
}

void* countedAlloc (std::size_t size)
{
    countOne();
    // `malloc (0)` may return null, which would be taken for a failure below.
    if (size == 0)
        size = 1;
    inNew = true;
    void* p = std::malloc (size);
    inNew = false;
    if (p != nullptr)
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc (std::size_t size, std::align_val_t align)
{
    countOne();
    const auto a = (std::size_t) align;
    inNew = true;
    // `aligned_alloc` wants a multiple of the alignment, so the size is rounded up: 100 at 64
    // becomes 163 / 64 * 64 = 128.
    void* p = std::aligned_alloc (a, (size + a - 1) / a * a);
    inNew = false;
    if (p != nullptr)
        return p;
    throw std::bad_alloc();
}
} // namespace

// JUCE's HeapBlock, AudioBuffer and much of C code allocate with malloc, not
// operator new: glibc's own entry points let the C allocator be counted too.
// Sanitizer runtimes replace these functions themselves, so there only
// operator new is counted.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
extern "C"
{
// The replacements must call these, since calling `malloc` from within would recurse.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size)
{
    countOne();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    countOne();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    // Counts every call, even one that resizes in place.
    countOne();
    return __libc_realloc (p, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    countOne();
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    countOne();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    countOne();
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 48 & 47 is 32 and
    // is refused.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}
#endif

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Turns the exception into the null that the nothrow form promises.
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
// Plain `free` fits every form, because both allocating helpers take their memory from the C
// allocator.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace testing_support
{
// Remembering the previous state lets counters nest: when an inner one ends, the outer goes on
// counting. The total is never reset, so the outer also includes the inner's allocations.
AllocationCounter::AllocationCounter() noexcept
    : startCount (allocations), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = wasCounting;
}

int64_t AllocationCounter::count() const noexcept
{
    // Meaningful only on the thread that built the counter.
    return allocations - startCount;
}
} // namespace testing_support
