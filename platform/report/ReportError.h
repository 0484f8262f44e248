#pragma once
// Errors of the report engine (an unknown variable, dataset or field, an
// unwritable export file); they reach the host's exception display.

#include "platform/rtl/Exception.h"

namespace report {

class ReportError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

} // namespace report
