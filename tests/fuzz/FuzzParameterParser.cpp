// The host's parameter text: any text splits into trimmed items found in
// it, the AND condition is set apart, and SepararParametros leaves the same
// items in gSlParams.
#include "framework/norma/FrameworkGlobals.h"
#include "module/ParameterParser.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

bool beginsWithAnd(const QString& item)
{
    // left(3) returns the whole of a shorter text, so no length test is needed. Three letters
    // decide, in either case: "and x" and "Andes" both match.
    return item.left(3).compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0;
}

bool isTrimmed(const QString& item)
{
    // front() and back() need a non-empty text, so emptiness is tested first. Codes up to 32 count
    // as blank, which takes in NUL and the control characters besides the space.
    return item.isEmpty() || (item.front().unicode() > 32 && item.back().unicode() > 32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::utf16Of(data, size);
    const SplitParameters split = splitParameters(text);
    fuzz::check(split.condition.isEmpty() || beginsWithAnd(split.condition), "la condición empieza por AND", text);
    fuzz::check(split.condition.isEmpty() || text.contains(split.condition), "la condición sale del texto", text);
    fuzz::check(split.items.size() <= text.size() + 1, "no hay más elementos que caracteres", text);
    for (const QString& item : split.items) {
        fuzz::check(isTrimmed(item), "cada elemento está recortado", item);
        fuzz::check(!beginsWithAnd(item), "ningún elemento empieza por AND", item);
        fuzz::check(text.contains(item), "cada elemento sale del texto", item);
    }

    // SepararParametros rewrites its argument, so it gets a copy and `text` stays whole for the
    // reports.
    QString parsed = text;
    SepararParametros(parsed);
    // The pointer is tested before it is read. The global outlives each run, so comparing whole
    // lists also catches items left over from the previous input.
    fuzz::check(gSlParams && *gSlParams == split.items, "gSlParams recibe los elementos", text);
    fuzz::check(parsed == split.condition, "el texto queda con la condición", text);
    return 0;
}
