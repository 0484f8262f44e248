// A fuzz target that only records what it is given, for the stand-alone
// driver's test: each input is appended to the file ZELVAR_PROBE_LOG names as
// its length, a colon, its bytes and a newline. An input that reads "falla"
// aborts, as a target does on a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        std::abort();
    if (size == 5 && !std::memcmp(data, "falla", 5))
        std::abort();
    std::FILE* log = std::fopen(std::getenv("ZELVAR_PROBE_LOG"), "ab");
    if (!log)
        std::abort();
    std::fprintf(log, "%zu:", size);
    std::fwrite(data, 1, size, log);
    std::fputc('\n', log);
    std::fclose(log);
    return 0;
}
