#pragma once
// Growing a malloc'ed block of the row store: doubled until it holds what is
// needed, moved with realloc, which remaps a large block's pages rather than
// copying them.

#include <cstdlib>
#include <new>

namespace dataset {

template <typename T, typename Size>
void growBlock(T*& block, Size& capacity, Size needed, Size firstCapacity)
{
    Size grown = capacity ? capacity : firstCapacity;
    while (grown < needed)
        grown *= 2;
    void* moved = std::realloc(block, size_t(grown) * sizeof(T));
    if (!moved)
        throw std::bad_alloc();
    block = static_cast<T*>(moved);
    capacity = grown;
}

} // namespace dataset
