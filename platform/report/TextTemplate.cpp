// Splitting report texts into literals and expressions.
#include "platform/report/TextTemplate.h"

#include <QRegularExpression>
#include <algorithm>

namespace report {
namespace {

using Kind = TextSegment::Kind;

// Tries the fixed names first, then COUNT, then a field. Whatever matches none of them becomes a
// variable with the whole body as its name, so nothing is refused here and a misspelt expression
// shows up as an unknown variable.
TextSegment expression(const QString& body)
{
    static const struct { const char* name; Kind kind; } systemValues[] = {
        {"PAGE#", Kind::Page}, {"TOTALPAGES#", Kind::TotalPages}, {"DATE", Kind::Date}, {"TIME", Kind::Time},
    };
    for (const auto& value : systemValues)
        if (body.compare(QLatin1String(value.name), Qt::CaseInsensitive) == 0)
            return {value.kind, {}, {}};

    static const QRegularExpression count(QStringLiteral(R"(^COUNT\(\s*(\w+)\s*\)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const auto match = count.match(body); match.hasMatch())
        return {Kind::Count, match.captured(1), {}};

    // The dataset is a single word, but the field name may hold anything except a quote, blanks
    // included.
    static const QRegularExpression field(QStringLiteral(R"re(^(\w+)\."([^"]+)"$)re"));
    if (const auto match = field.match(body); match.hasMatch())
        return {Kind::Field, match.captured(1), match.captured(2)};

    return {Kind::Variable, body, {}};
}

void appendLiteral(TextTemplate& text, QStringView literal)
{
    // Adjacent expressions, as in [A][B], leave no empty segment between them.
    if (literal.isEmpty())
        return;
    if (!text.empty() && text.back().kind == Kind::Literal)
        text.back().first += literal;
    else
        text.push_back({Kind::Literal, literal.toString(), {}});
}

} // namespace

TextTemplate parseTextTemplate(const QString& text)
{
    TextTemplate result;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(u'[', position);
        // Without a '[' close is -1 too, so one branch ends the loop for both a missing '[' and a
        // missing ']'.
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        if (close < 0) {
            appendLiteral(result, QStringView(text).mid(position));
            break;
        }
        appendLiteral(result, QStringView(text).mid(position, open - position));
        // The first ']' closes the expression, even after another '[': "[a [b]" gives the variable
        // "a [b". Blanks just inside the brackets are dropped, and "[]" gives a variable with an
        // empty name.
        result.push_back(expression(text.mid(open + 1, close - open - 1).trimmed()));
        position = close + 1;
    }
    return result;
}

bool usesSegment(const TextTemplate& text, TextSegment::Kind kind)
{
    return std::any_of(text.begin(), text.end(), [kind](const TextSegment& s) { return s.kind == kind; });
}

} // namespace report
