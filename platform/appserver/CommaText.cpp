// Reading and writing comma text.
#include "platform/appserver/CommaText.h"

namespace appserver {

// Control characters such as tabs and line breaks separate entries just as a blank does.
static bool isSeparator(QChar c) { return c == QLatin1Char(',') || c.unicode() <= 32; }

// Expects at on the opening quote and leaves it just past the closing one. A doubled quote adds
// one quote and reading goes on; without a closing quote the entry runs to the end of the text.
static QString quotedEntry(const QString& text, qsizetype& at)
{
    QString entry;
    ++at;   // opening quote
    while (at < text.size()) {
        if (text.at(at) == QLatin1Char('"')) {
            if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('"')) {
                entry += QLatin1Char('"');
                at += 2;
                continue;
            }
            ++at;   // closing quote
            break;
        }
        entry += text.at(at++);
    }
    return entry;
}

// Blanks alone also separate entries, so "a b,c" gives three. Two commas in a row enclose an empty
// entry, and an empty text gives an empty list.
QStringList fromCommaText(const QString& text)
{
    QStringList entries;
    qsizetype at = 0;
    while (at < text.size() && text.at(at).unicode() <= 32)
        ++at;
    while (at < text.size()) {
        if (text.at(at) == QLatin1Char('"')) {
            entries << quotedEntry(text, at);
        } else {
            const qsizetype start = at;
            while (at < text.size() && !isSeparator(text.at(at)))
                ++at;
            entries << text.mid(start, at - start);
        }
        while (at < text.size() && text.at(at).unicode() <= 32)
            ++at;
        if (at < text.size() && text.at(at) == QLatin1Char(',')) {
            ++at;
            while (at < text.size() && text.at(at).unicode() <= 32)
                ++at;
            // The loop ends here, so the empty entry after a final comma must be added now: "a,"
            // gives "a" and an empty one.
            if (at == text.size())
                entries << QString();
        }
    }
    return entries;
}

static bool needsQuotes(const QString& entry)
{
    // Unquoted, a list of one empty entry would be written as an empty text and read back as no
    // entries.
    if (entry.isEmpty())
        return true;
    for (QChar c : entry)
        if (isSeparator(c) || c == QLatin1Char('"'))
            return true;
    return false;
}

// fromCommaText restores the same entries, since whatever it would split on or unquote is wrapped
// here.
QString toCommaText(const QStringList& entries)
{
    QStringList rendered;
    rendered.reserve(entries.size());
    for (const QString& entry : entries) {
        if (!needsQuotes(entry)) {
            rendered << entry;
            continue;
        }
        QString quoted = entry;
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        rendered << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return rendered.join(QLatin1Char(','));
}

} // namespace appserver
