#pragma once
// The dataset engine's own error: a field that does not exist, an operation
// the dataset's state does not allow, a value a field cannot take. The text
// is the clerk's, in Spanish, and names the dataset when it has a name.

#include "platform/rtl/Exception.h"

namespace dataset {

class DatabaseError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

} // namespace dataset
