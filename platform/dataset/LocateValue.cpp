/*
 * Builds a QVariant that holds its own value from a viewed one, ready for type conversion.
 */
#include "platform/dataset/LocateValue.h"

#include <limits>

namespace dataset {

QVariant LocateValue::toVariant() const
{
    switch (kind_) {
    case Null:
        return QVariant();
    case Whole:
        // 5 goes out as an int, while 3000000000 does not fit and stays a qint64.
        if (whole_ >= std::numeric_limits<int>::min() && whole_ <= std::numeric_limits<int>::max())
            return QVariant(int(whole_));
        return QVariant(whole_);
    case Floating:
        return QVariant(floating_);
    case Text:
        return QVariant(text_.toString());
    case Variant:
        break;
    }
    return *variant_;
}

} // namespace dataset
