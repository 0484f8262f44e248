#pragma once
// The heap the program's data holds: malloc's bytes in use, less the
// spare blocks kept for the next result, which no result holds.

#include "platform/dataset/SpareBlocks.h"

#include <malloc.h>
#include <QtGlobal>

namespace benchsupport {

inline qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd) - qint64(dataset::spare::keptBytes());
}

} // namespace benchsupport
