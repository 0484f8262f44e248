// Removing the layout of a SQL text with SQLite's own rules for blanks,
// comments, literals and quoted names.
#include "platform/appserver/SqlLayout.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace appserver {

namespace {

// SQLite's blanks: space, tab, line feed, vertical tab, form feed, return.
bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// What a character may be part of, for whether a blank beside it matters.
enum class CharClass {
    Alone,      // ( ) , ; are tokens of their own
    Word,       // names, keywords, numbers and parameters
    Quote,      // the quotes around literals and names
    Operator,   // the characters of operators: "< >" is not "<>"
};

CharClass classOf(QChar c)
{
    if (c == u'(' || c == u')' || c == u',' || c == u';')
        return CharClass::Alone;
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[' || c == u']')
        return CharClass::Quote;
    if (c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'?' || c == u':'
        || c == u'@' || c == u'#')
        return CharClass::Word;
    return CharClass::Operator;
}

// Whether the blanks between two characters keep two tokens apart that
// would otherwise read differently: two words or two operators ("< >" is not
// "<>"), and a quote beside a word or a quote (x'41' is a blob, x '41' a
// name and a text; 'a''b' one text, 'a' 'b' two).
bool blankMatters(QChar before, QChar after)
{
    const CharClass left = classOf(before), right = classOf(after);
    if (left == CharClass::Alone || right == CharClass::Alone)
        return false;
    if (left == CharClass::Quote || right == CharClass::Quote)
        return left != CharClass::Operator && right != CharClass::Operator;
    return left == right;
}

// Where the quoted text that opens at `at` ends, just past its closing
// quote: '…', "…" and `…` with the quote doubled inside, […] without.
qsizetype pastQuoted(const QString& sql, qsizetype at)
{
    const QChar close = sql.at(at) == u'[' ? QChar(u']') : sql.at(at);
    qsizetype i = at + 1;
    while (i < sql.size()) {
        if (sql.at(i) != close)
            ++i;
        else if (close != u']' && i + 1 < sql.size() && sql.at(i + 1) == close)
            i += 2;
        else
            return i + 1;
    }
    return sql.size();
}

// Where the blanks and comments that start at `at` end; `at` itself when
// none start there.
qsizetype pastLayout(const QString& sql, qsizetype at)
{
    qsizetype i = at;
    while (i < sql.size()) {
        if (isBlank(sql.at(i))) {
            ++i;
        } else if (QStringView(sql).mid(i).startsWith(u"--")) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (QStringView(sql).mid(i).startsWith(u"/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

bool opensQuoted(QChar c)
{
    return c == u'\'' || c == u'"' || c == u'`' || c == u'[';
}

// A quoted name SQLite reads as the same name bare: a plain identifier that
// is no keyword ("GN_PROGR", as ALTER TABLE ... RENAME writes it). Empty for
// literals and for any other quoted text, which stay as written.
QString bareName(QStringView quoted)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (quoted.size() < 3 || quoted.front() == u'\'')
        return {};
    const QString name = quoted.mid(1, quoted.size() - 2).toString();
    if (!plain.match(name).hasMatch())
        return {};
    const QByteArray latin = name.toLatin1();
    return sqlite3_keyword_check(latin.constData(), int(latin.size())) ? QString() : name;
}

} // namespace

QString withoutLayout(const QString& sql)
{
    QString text;
    text.reserve(sql.size());
    bool separated = false;   // layout came since the last token's text
    qsizetype i = pastLayout(sql, 0);
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (separated && blankMatters(text.back(), c))
            text += u' ';
        const qsizetype end = opensQuoted(c) ? pastQuoted(sql, i) : i + 1;
        const QString bare = opensQuoted(c) ? bareName(QStringView(sql).mid(i, end - i)) : QString();
        if (!bare.isEmpty() && !separated && !text.isEmpty() && blankMatters(text.back(), bare.front()))
            text += u' ';   // the quote kept it apart from the word before
        text += bare.isEmpty() ? QStringView(sql).mid(i, end - i) : QStringView(bare);
        const qsizetype next = pastLayout(sql, end);
        separated = next > end || !bare.isEmpty();
        i = next;
    }
    return text;
}

} // namespace appserver
