#pragma once
// EditBuffer: the record being edited or inserted, apart from the stored
// rows until it is posted: one value per stored field and whether the clerk
// (or an event) changed anything.

#include <QVariantList>

namespace dataset {

struct EditBuffer {
    QVariantList values;     // by store column: as stored, or as assigned (converted)
    bool modified = false;
    int insertPosition = -1; // where an inserted record goes; -1 when editing
};

} // namespace dataset
