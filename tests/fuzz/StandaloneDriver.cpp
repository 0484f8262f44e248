// Runs a fuzz target as a plain program, without libFuzzer: every file named
// on the command line, and every file of every folder named, is given once to
// LLVMFuzzerTestOneInput, in name order. A failed check or a crash stops the
// program as it would stop the fuzzer; the file being run is named first, so
// the log says which one. A run that found no input at all fails, so that a
// misplaced seed corpus cannot pass unnoticed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files a path names: itself, or the regular files of the folder it is.
bool collectInputs(const fs::path& path, std::vector<fs::path>& inputs)
{
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
        inputs.push_back(path);
        return true;
    }
    if (!fs::is_directory(path, error)) {
        std::fprintf(stderr, "No existe el archivo ni la carpeta %s\n", path.c_str());
        return false;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    if (error) {
        std::fprintf(stderr, "No se pudo leer la carpeta %s: %s\n", path.c_str(), error.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
}

bool readFile(const fs::path& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
        if (!collectInputs(argv[i], inputs))
            return 1;
    if (inputs.empty()) {
        std::fputs("Ninguna entrada: indique archivos o carpetas de semillas\n", stderr);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    const std::uint8_t nothing = 0;   // as libFuzzer, a valid pointer even for an empty input
    for (const fs::path& input : inputs) {
        std::fprintf(stderr, "Entrada %s\n", input.c_str());
        std::fflush(stderr);
        if (!readFile(input, bytes)) {
            std::fprintf(stderr, "No se pudo leer %s\n", input.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "%zu entradas sin hallazgos\n", inputs.size());
    return 0;
}
