/*
 * Keeps the message as UTF-8 too, so that the pointer from what() stays valid while the exception
 * lives.
 */
#include "platform/rtl/Exception.h"

namespace rtl {

Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toUtf8())
{
}

} // namespace rtl
