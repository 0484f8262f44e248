#pragma once
// ByteArena: the row store's texts and blobs, in blocks that never move
// (BlockList), the first 4 KiB. A value never spans two blocks: one that
// does not fit the rest of a block goes to the start of the next block
// large enough. Appending is inline, a few instructions and a copy per
// value; a value is found again by the offset append answered.

#include "platform/dataset/BlockList.h"

#include <QtGlobal>
#include <cstring>

namespace dataset {

class ByteArena {
public:
    ByteArena() : blocks_(4096, 1) {}

    // The bytes a value of this size appended at offset; never null, so
    // that an empty text read from it is empty, not null.
    const char* at(qsizetype offset, qsizetype size) const
    {
        return size > 0 ? blocks_.at(size_t(offset)) : "";
    }
    qsizetype size() const { return bytes_; }   // of the values appended
    qsizetype capacity() const { return qsizetype(blocks_.capacity()); }

    // Appends the bytes and answers their offset.
    qsizetype append(const char* data, qsizetype size)
    {
        if (size > room_)
            moveToBlockFor(size);
        copyBytes(next_, data, size_t(size));
        const qsizetype offset = end_;
        next_ += size;
        room_ -= size;
        end_ += size;
        bytes_ += size;
        return offset;
    }

    // Drops every value, keeping the blocks for the next ones.
    void clear()
    {
        block_ = -1;
        next_ = nullptr;
        room_ = end_ = bytes_ = 0;
    }

private:
    // Most values are short texts: copied with a few moves of overlapping
    // words rather than a call.
    static void copyBytes(char* to, const char* from, size_t size)
    {
        const auto copyEnds = [to, from, size](auto word) {
            constexpr size_t kWord = sizeof(word);
            std::memcpy(&word, from, kWord);
            std::memcpy(to, &word, kWord);
            std::memcpy(&word, from + size - kWord, kWord);
            std::memcpy(to + size - kWord, &word, kWord);
        };
        struct Pair {
            quint64 low, high;
        };
        if (size > 32) {
            std::memcpy(to, from, size);
        } else if (size >= 16) {
            copyEnds(Pair{});
        } else if (size >= 8) {
            copyEnds(quint64{});
        } else if (size >= 4) {
            copyEnds(quint32{});
        } else if (size > 0) {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
    }

    // Goes on to the first block from the next on that holds size bytes,
    // making it; the end of the block left is not used.
    void moveToBlockFor(qsizetype size)
    {
        int block = block_ + 1;
        while (blocks_.endOf(block) - blocks_.firstOf(block) < size_t(size))
            ++block;
        block_ = block;
        end_ = qsizetype(blocks_.firstOf(block));
        next_ = blocks_.make(size_t(end_));
        room_ = qsizetype(blocks_.endOf(block)) - end_;
    }

    BlockList<char> blocks_;
    int block_ = -1;         // the block being filled
    char* next_ = nullptr;   // where the next value goes, offset end_
    qsizetype room_ = 0;     // left in its block
    qsizetype end_ = 0;
    qsizetype bytes_ = 0;
};

} // namespace dataset
