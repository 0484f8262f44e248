// A small tokenizer and a fixed grammar: term (AND term)*, where a term is a
// column, a comparison and one literal. Literals are unquoted here and later
// parsed as the column's type, never copied into the statement: a number in
// the locale's form, as the clerk types it ("390.000" in Colombia).

#include "framework/kit/HostCondition.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>

namespace kit {

namespace {

// Reads a condition text from left to right in one pass and turns it into a list of criteria.
// parseHostCondition() pulls one token at a time from Tokenizer and expects column, operator and
// literal in turn, with AND between the terms. The column name is resolved through the caller's
// lookup, while the literal is kept as text. Anything out of place ends in refuse(), which throws,
// so the caller gets the whole list or none of it.
struct Token {
    enum Kind { Word, Operator, Text, Number, End } kind = End;
    QString text;
};

[[noreturn]] void refuse(const QString& why)
{
    throw rtl::Exception(QStringLiteral("La condición adicional del filtro no es válida: %1").arg(why));
}

// Keeps a reference to the text, so the text has to outlive the tokenizer. Each call of next()
// moves at_ past the token it returns; once the text is used up it gives End, however often it is
// asked.
class Tokenizer {
public:
    explicit Tokenizer(const QString& text) : text_(text) {}

    Token next()
    {
        // \G and the anchored match tie each pattern to at_, so that a stray character is refused
        // instead of being skipped to reach a later match.
        static const QRegularExpression word(QStringLiteral("\\G[A-Za-z_][A-Za-z0-9_]*"));
        // Digits and what follows them up to a blank or an operator: the
        // number reader decides what they mean, as it does for the clerk's
        // criteria, and refuses "1e5" or "5," with the form to write.
        static const QRegularExpression number(QStringLiteral("\\G[-+]?[0-9][0-9A-Za-z_.,]*"));
        // The two-character operators come first in the alternation: with "<" ahead of them, "<="
        // would be read as "<" and leave "=" behind.
        static const QRegularExpression op(QStringLiteral("\\G(<>|!=|<=|>=|=|<|>)"));
        while (at_ < text_.size() && text_.at(at_).isSpace())
            ++at_;
        if (at_ >= text_.size())
            return {};
        if (text_.at(at_) == QLatin1Char('\''))
            return quoted();
        for (const auto& [pattern, kind] : {std::pair{&word, Token::Word}, {&number, Token::Number}, {&op, Token::Operator}}) {
            const auto match = pattern->match(text_, at_, QRegularExpression::NormalMatch,
                                              QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                at_ += match.capturedLength();
                return {kind, match.captured()};
            }
        }
        refuse(QStringLiteral("carácter inesperado «%1»").arg(text_.at(at_)));
    }

private:
    Token quoted()
    {
        QString value;
        for (++at_; at_ < text_.size(); ++at_) {
            if (text_.at(at_) != QLatin1Char('\'')) {
                value += text_.at(at_);
            } else if (at_ + 1 < text_.size() && text_.at(at_ + 1) == QLatin1Char('\'')) {
                // A doubled quote is one quote inside the text: 'D''Arco' gives D'Arco. The second
                // quote is stepped over so that it does not close the text.
                value += QLatin1Char('\'');
                ++at_;
            } else {
                ++at_;
                return {Token::Text, value};
            }
        }
        refuse(QStringLiteral("texto sin cerrar"));
    }

    const QString& text_;
    qsizetype at_ = 0;
};

QbeOperator operatorOf(const QString& symbol)
{
    static const QList<std::pair<QString, QbeOperator>> table = {
        {QStringLiteral("="), QbeOperator::Equal},       {QStringLiteral("<>"), QbeOperator::NotEqual},
        {QStringLiteral("!="), QbeOperator::NotEqual},   {QStringLiteral("<"), QbeOperator::Less},
        {QStringLiteral(">"), QbeOperator::Greater},     {QStringLiteral("<="), QbeOperator::LessOrEqual},
        {QStringLiteral(">="), QbeOperator::GreaterOrEqual},
    };
    for (const auto& [text, op] : table)
        if (text == symbol)
            return op;
    refuse(QStringLiteral("se esperaba una comparación"));
}

bool isAnd(const Token& token)
{
    // The kind is checked too, so a quoted 'AND' stays a value.
    return token.kind == Token::Word && token.text.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<QbeCriterion> parseHostCondition(const QString& text, const QbeColumnLookup& columnOf)
{
    Tokenizer tokens(text);
    QList<QbeCriterion> criteria;
    Token token = tokens.next();
    // A leading AND is dropped. An empty text, or AND alone, gives an empty list.
    if (isAnd(token))
        token = tokens.next();
    while (token.kind != Token::End) {
        if (token.kind != Token::Word || isAnd(token))
            refuse(QStringLiteral("se esperaba una columna"));
        const std::optional<QbeColumn> column = columnOf(token.text);
        if (!column)
            refuse(QStringLiteral("la columna «%1» no existe").arg(token.text));
        const Token comparison = tokens.next();
        if (comparison.kind != Token::Operator)
            refuse(QStringLiteral("se esperaba una comparación después de «%1»").arg(token.text));
        const Token literal = tokens.next();
        if (literal.kind != Token::Text && literal.kind != Token::Number)
            refuse(QStringLiteral("se esperaba un valor después de «%1»").arg(token.text));
        if (literal.kind == Token::Number && column->type == dataset::FieldType::DateTime)
            refuse(QStringLiteral("«%1» es una fecha: escríbala entre comillas simples, como %1 = '2024-09-30'").arg(token.text));
        // qbeCondition() skips a criterion whose value is blank, so a blank literal let through
        // here would drop the term and widen the result without notice.
        if (literal.kind == Token::Text && literal.text.trimmed().isEmpty())
            refuse(QStringLiteral("valor vacío para «%1»").arg(token.text));
        // The second value stays empty, as operatorOf() has no symbol for Between.
        criteria.append({*column, operatorOf(comparison.text), literal.text, {}});
        token = tokens.next();
        if (token.kind == Token::End)
            break;
        if (!isAnd(token))
            refuse(QStringLiteral("solo se admiten condiciones unidas por AND"));
        token = tokens.next();
        if (token.kind == Token::End)
            refuse(QStringLiteral("falta una condición después de AND"));
    }
    return criteria;
}

} // namespace kit
