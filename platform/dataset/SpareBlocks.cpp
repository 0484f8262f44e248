/*
 * Recycles large blocks through one process-wide list under a mutex. Giving a block appends it and
 * drops the oldest past the limit; taking one searches from the newest for an exact size and falls
 * back to malloc. A recycled block still holds whatever its last user left in it.
 */
#include "platform/dataset/SpareBlocks.h"

#include "platform/dataset/HugePages.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace dataset::spare {
namespace {

struct Kept {
    void* block;
    size_t bytes;
};

struct Store {
    std::mutex mutex;
    std::vector<Kept> blocks;   // the longest kept first
    size_t bytes = 0;
};

// Never destroyed: a dataset that outlives the statics still gives its blocks back.
Store& store()
{
    static Store* const shared = new Store;
    return *shared;
}

} // namespace

void* take(size_t bytes)
{
    if (bytes >= kLeastKept) {
        Store& kept = store();
        const std::lock_guard lock(kept.mutex);
        for (auto it = kept.blocks.rbegin(); it != kept.blocks.rend(); ++it) {
            if (it->bytes == bytes) {
                void* block = it->block;
                kept.bytes -= bytes;
                // A reverse iterator's base is one element further on, so the next one's base is
                // the block just found.
                kept.blocks.erase(std::next(it).base());
                return block;
            }
        }
    }
    // malloc may answer null for zero bytes; asking for one keeps null meaning failure.
    void* made = std::malloc(bytes ? bytes : 1);
    if (!made)
        throw std::bad_alloc();
    adviseHugePages(made, bytes);
    return made;
}

void give(void* block, size_t bytes)
{
    if (!block)
        return;
    // A block over the whole limit would push out every kept one and then itself.
    if (bytes < kLeastKept || bytes > kMostKept) {
        std::free(block);
        return;
    }
    // Filled under the lock but freed after it, so other threads don't wait on free.
    std::vector<void*> freed;
    {
        Store& kept = store();
        const std::lock_guard lock(kept.mutex);
        kept.blocks.push_back({block, bytes});
        kept.bytes += bytes;
        size_t dropped = 0;
        // With 300 and 200 MiB kept, giving 100 makes 600, over 512: the 300 goes and 300 stay.
        while (kept.bytes > kMostKept) {
            freed.push_back(kept.blocks[dropped].block);
            kept.bytes -= kept.blocks[dropped].bytes;
            ++dropped;
        }
        kept.blocks.erase(kept.blocks.begin(), kept.blocks.begin() + std::ptrdiff_t(dropped));
    }
    for (void* old : freed)
        std::free(old);
}

size_t keptBytes()
{
    Store& kept = store();
    const std::lock_guard lock(kept.mutex);
    return kept.bytes;
}

void release()
{
    std::vector<Kept> freed;
    {
        Store& kept = store();
        const std::lock_guard lock(kept.mutex);
        freed.swap(kept.blocks);
        kept.bytes = 0;
    }
    for (const Kept& old : freed)
        std::free(old.block);
}

} // namespace dataset::spare
