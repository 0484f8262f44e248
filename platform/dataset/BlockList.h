#pragma once
// BlockList: items kept in blocks that never move, each twice the size of
// the one before. Growing allocates the next block and copies nothing; an
// item's place is found from its index with a few bit operations. Blocks
// come from malloc, so that the heap's own accounts see them; the large
// ones go back to the process's spare blocks for the next result.

#include "platform/dataset/SpareBlocks.h"

#include <QtGlobal>
#include <array>
#include <bit>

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
        for (size_t block = 0; block < blocks_.size(); ++block)
            if (blocks_[block])
                spare::give(blocks_[block], bytesOf(int(block)));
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
    size_t lengthOf(int block) const { return (endOf(block) - firstOf(block)) * width_; }   // in T's
    size_t bytesOf(int block) const { return lengthOf(block) * sizeof(T); }

    void allocate(int block)
    {
        blocks_[size_t(block)] = static_cast<T*>(spare::take(bytesOf(block)));
        capacity_ += lengthOf(block);
    }

    int shift_;
    size_t width_;
    std::array<T*, 48> blocks_{};
    size_t capacity_ = 0;
};

} // namespace dataset
