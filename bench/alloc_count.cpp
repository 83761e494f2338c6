/*
 * Takes the place of the C allocation functions and of operator new and delete, adding one to a
 * shared counter for each allocation request passed on to glibc. The bodies call the __libc_
 * names, not malloc, so that they do not call themselves and a `new` counts once, not twice. The
 * counter only grows and frees leave it alone, so the cost of a piece of work is the difference
 * between two readings of allocations().
 */
#include "bench/alloc_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

// glibc's own allocator, under the names it exports for this purpose.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);
}

namespace {

// Initialised at compile time, since malloc is called before the constructors of static objects
// run.
std::atomic<std::uint64_t> g_allocations{0};

inline void count()
{
    // Atomic, so that no thread's increment is lost; relaxed, as the number orders no other
    // memory.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

void* new_block(std::size_t size)
{
    count();
    // Zero bytes become one, because operator new must not return null on success.
    if (void* p = __libc_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* new_aligned(std::size_t size, std::align_val_t align)
{
    count();
    if (void* p = __libc_memalign(static_cast<std::size_t>(align), size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace bench {

std::uint64_t allocations()
{
    return g_allocations.load(std::memory_order_relaxed);
}

} // namespace bench

// free() stays glibc's: every block below comes from glibc's allocator.
extern "C" {

void* malloc(std::size_t size)
{
    count();
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size)
{
    count();
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size)
{
    // Counts as one request even when the block grows in place.
    count();
    return __libc_realloc(p, size);
}

void* memalign(std::size_t align, std::size_t size)
{
    count();
    return __libc_memalign(align, size);
}

void* aligned_alloc(std::size_t align, std::size_t size)
{
    count();
    return __libc_memalign(align, size);
}

int posix_memalign(void** out, std::size_t align, std::size_t size)
{
    // A power of two shares no bit with the number below it: 32 & 31 is 0 and passes, 24 & 23 is
    // 16 and is refused. Refused requests are not counted.
    if (align < sizeof(void*) || (align & (align - 1)) != 0)
        return EINVAL;
    count();
    void* p = __libc_memalign(align, size);
    // On failure `*out` is left as it was.
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"

void* operator new(std::size_t size) { return new_block(size); }
void* operator new[](std::size_t size) { return new_block(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Does not go through new_block, whose throw would end the program in a noexcept function;
    // null is returned instead.
    count();
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    count();
    return __libc_malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return new_aligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return new_aligned(size, align); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
// Plain and aligned blocks both go back through __libc_free, so size and alignment are ignored.
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
