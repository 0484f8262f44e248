#pragma once
// Large blocks on the system's huge pages, where it lets a program ask for
// them: one page fault per 2 MiB instead of one per 4 KiB, and one address
// translation where there would be 512. Blocks come from malloc, so that the
// heap's own accounts see them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#if defined(__linux__)
#  include <sys/mman.h>
#endif

namespace dataset {

inline constexpr size_t kHugePage = size_t(2) << 20;

// Advises the whole huge pages that lie inside the block.
inline void adviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    const uintptr_t start = (uintptr_t(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~(kHugePage - 1);
    if (start < end)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

// A fixed array of value-initialized items, aligned on huge pages when it
// fills at least one, so that it takes as few of them as it can.
template <typename T>
class HugeArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    HugeArray() = default;
    explicit HugeArray(size_t size) : size_(size)
    {
        const size_t bytes = size * sizeof(T);
        const bool huge = bytes >= kHugePage;
        void* made = huge ? std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) & ~(kHugePage - 1))
                          : std::malloc(bytes ? bytes : 1);
        if (!made)
            throw std::bad_alloc();
        if (huge)
            adviseHugePages(made, bytes);
        items_.reset(static_cast<T*>(made));
        std::uninitialized_value_construct_n(items_.get(), size);
    }

    size_t size() const { return size_; }
    T& operator[](size_t index) { return items_[index]; }
    const T& operator[](size_t index) const { return items_[index]; }
    const T* begin() const { return items_.get(); }
    const T* end() const { return items_.get() + size_; }

private:
    struct Free {
        void operator()(T* items) const { std::free(items); }
    };
    std::unique_ptr<T[], Free> items_;
    size_t size_ = 0;
};

} // namespace dataset
