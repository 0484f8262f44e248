#pragma once
// The kit's glyphs, drawn in code: the picker's magnifier, the date and
// notes buttons, the navigator's buttons and the product mark.

#include <QIcon>

namespace kit {

enum class Glyph {
    Magnifier, Calendar, Notes, Filter,
    First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh,
    ProductMark,
};

QIcon glyphIcon(Glyph glyph, int size = 16);

} // namespace kit
