#pragma once
// BlockList: items kept in blocks that never move, each twice the size of
// the one before. Growing allocates the next block and copies nothing; an
// item's place is found from its index with a few bit operations. Blocks
// come from malloc, so that the heap's own accounts see them.

#include "platform/dataset/HugePages.h"

#include <QtGlobal>
#include <array>
#include <bit>
#include <cstdlib>
#include <new>

namespace dataset {

template <typename T>
class BlockList {
public:
    // firstItems is rounded up to a power of two; an item is width T's.
    BlockList(size_t firstItems, size_t width) : shift_(std::bit_width(std::bit_ceil(firstItems)) - 1), width_(width) {}
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;
    ~BlockList()
    {
        for (T* block : blocks_)
            std::free(block);
    }

    // The block holding item index, and the first and one-past-last item of a block.
    int blockOf(size_t index) const { return std::bit_width((index >> shift_) + 1) - 1; }
    size_t firstOf(int block) const { return ((size_t(1) << block) - 1) << shift_; }
    size_t endOf(int block) const { return firstOf(block + 1); }

    // The item's first T; its block must have been made.
    T* at(size_t index) const
    {
        const int block = blockOf(index);
        return blocks_[size_t(block)] + (index - firstOf(block)) * width_;
    }

    // The item's first T, making its block when it is the first item there.
    T* make(size_t index)
    {
        const int block = blockOf(index);
        if (!blocks_[size_t(block)])
            allocate(block);
        return blocks_[size_t(block)] + (index - firstOf(block)) * width_;
    }

    size_t capacity() const { return capacity_; }   // T's allocated

private:
    // A large block's whole huge pages are asked for.
    void allocate(int block)
    {
        const size_t count = (endOf(block) - firstOf(block)) * width_;
        T* made = static_cast<T*>(std::malloc(count * sizeof(T)));
        if (!made)
            throw std::bad_alloc();
        adviseHugePages(made, count * sizeof(T));
        blocks_[size_t(block)] = made;
        capacity_ += count;
    }

    int shift_;
    size_t width_;
    std::array<T*, 48> blocks_{};
    size_t capacity_ = 0;
};

} // namespace dataset
