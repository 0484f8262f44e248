#pragma once
// What every fuzz target shares: the fuzzer's bytes read as UTF-16 text (so
// lone surrogates, NULs and control characters all occur) and a check that
// stops the run with the input's story when a property does not hold.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Pairs of bytes as UTF-16 code units, little-endian; an odd last byte is dropped.
QString utf16Of(const std::uint8_t* data, std::size_t size);

// Aborts (a finding for libFuzzer) when `holds` is false.
void check(bool holds, const char* property, const QString& detail = {});

} // namespace fuzz
