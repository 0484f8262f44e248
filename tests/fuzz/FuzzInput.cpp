// Reading the fuzzer's bytes and reporting a broken property.
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

QString utf16Of(const std::uint8_t* data, std::size_t size)
{
    QString text;
    text.reserve(qsizetype(size / 2));
    // The `i + 1 < size` test keeps both reads inside the buffer, so sizes 0 and 1 give an empty
    // text; bytes 41 00 give "A".
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return text;
}

void check(bool holds, const char* property, const QString& detail)
{
    if (holds)
        return;
    // Printed first, since abort() does not return.
    std::fprintf(stderr, "Propiedad violada: %s\n%s\n", property, detail.toUtf8().constData());
    std::abort();
}

} // namespace fuzz
