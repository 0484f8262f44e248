#pragma once
// Searches of the description fields in the lookup catalog: an exact,
// case-sensitive search prepared on the catalog's index, and the one
// conversion the searches need, the text cost-centre code against the
// numeric code.

#include "platform/dataset/LocateValue.h"

#include <QString>
#include <initializer_list>
#include <optional>

namespace dataset {
class Field;
class KeyLocator;
}

namespace dmovs {

// The name, a field of the catalog, of the first row whose keys equal
// values (one per key field); nothing when there is none. The found row
// becomes the catalog's current row.
std::optional<QString> searchName(const dataset::KeyLocator& search, std::initializer_list<dataset::LocateValue> values,
                                  const dataset::Field& name);

// The numeric cost-centre code a text code stands for: the trimmed text as
// a whole number that fits the smallint column; nothing for any other text.
std::optional<qint16> numericCostCentre(const QString& code);

// The third party's name from its two parts: each part alone as stored, or
// both trimmed and joined by one blank; empty when both are blank.
QString thirdPartyName(const QString& name, const QString& surname);

} // namespace dmovs
