// The report's expression parser: any text splits into segments that, when
// written back in their canonical form, parse to the same segments; a text
// without brackets is one literal.
#include "platform/report/TextTemplate.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using Kind = report::TextSegment::Kind;

QString canonical(const report::TextTemplate& segments)
{
    QString text;
    for (const report::TextSegment& s : segments) {
        switch (s.kind) {
        case Kind::Literal: text += s.first; break;
        // The two-argument arg() fills both places in one pass, so a "%2" inside s.first stays as
        // text; chained calls would substitute into it. First `Q` and second `A` give [Q."A"].
        case Kind::Field: text += QStringLiteral("[%1.\"%2\"]").arg(s.first, s.second); break;
        case Kind::Variable: text += u'[' + s.first + u']'; break;
        case Kind::Page: text += QStringLiteral("[PAGE#]"); break;
        case Kind::TotalPages: text += QStringLiteral("[TOTALPAGES#]"); break;
        case Kind::Date: text += QStringLiteral("[DATE]"); break;
        case Kind::Time: text += QStringLiteral("[TIME]"); break;
        case Kind::Count: text += QStringLiteral("[COUNT(%1)]").arg(s.first); break;
        }
    }
    return text;
}

bool same(const report::TextTemplate& a, const report::TextTemplate& b)
{
    // With both ends given, std::equal is false for lists of different length, so a lost or added
    // segment counts as a difference and nothing is read past the shorter list.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const report::TextSegment& x, const report::TextSegment& y) {
        return x.kind == y.kind && x.first == y.first && x.second == y.second;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::utf16Of(data, size);
    const report::TextTemplate segments = report::parseTextTemplate(text);
    // Holds when each segment takes up at least one character; an empty text must therefore give
    // no segments.
    fuzz::check(segments.size() <= std::size_t(text.size()), "no hay más segmentos que caracteres", text);
    if (!text.contains(u'['))
        fuzz::check(text.isEmpty() ? segments.empty() : segments.size() == 1 && segments.front().first == text,
                    "un texto sin corchetes es un solo literal", text);
    const QString written = canonical(segments);
    // Segments are compared rather than texts, so the input itself need not be in canonical form.
    // Both texts go into the report, the input first.
    fuzz::check(same(report::parseTextTemplate(written), segments), "la forma canónica se lee igual", text + u'\n' + written);
    return 0;
}
