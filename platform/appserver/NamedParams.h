#pragma once
// Named placeholders (":codempr") of a client statement turned into the
// backend's positional ones, with the values to bind in that order. Names
// match the dataset's parameters case-insensitively, as the client's do;
// text in quotes, comments and "::" casts are left alone.

#include "platform/dataset/ServerInterface.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace appserver {

using Placeholder = std::function<QString(int)>;

// A statement with the backend's placeholders and the names they stand for.
struct ParsedStatement {
    QString sql;
    QStringList names;   // the placeholder names in order, upper case
    // Which parameter each name took, for parameters named as these, in
    // this order: a statement sent again with the same parameters, as the
    // description fields' query is for every movement, matches no names.
    mutable QStringList matchedFor;
    mutable std::vector<int> matched;   // per name, the parameter's index; -1: not a parameter's
};

struct BoundStatement {
    QString sql;
    QVariantList values;
    QStringList names;   // the placeholder names in order, upper case
};

// Index just past the quoted text or comment starting at `at`, or `at` itself.
qsizetype skipSqlLiteral(QStringView sql, qsizetype at);

ParsedStatement parseNamedParams(const QString& sql, const Placeholder& placeholder);

// The values for names, in order. `sessionValues` supplies names the server
// fills itself (the signed-in user), whatever the client sent.
QVariantList namedValues(const ParsedStatement& parsed, const dataset::ParamList& params,
                         const QHash<QString, QVariant>& sessionValues = {});

BoundStatement bindNamedParams(const QString& sql, const dataset::ParamList& params, const Placeholder& placeholder,
                               const QHash<QString, QVariant>& sessionValues = {});

// Parsed statements by their text: a dataset reopened with the same
// statement, as a calculation per record does, is not scanned again, and
// when it sends the very text it sent last, that text is not even hashed.
class ParsedStatements {
public:
    explicit ParsedStatements(Placeholder placeholder) : placeholder_(std::move(placeholder)) {}
    // Valid until the next call.
    const ParsedStatement& of(const QString& sql);

private:
    Placeholder placeholder_;
    QHash<QString, ParsedStatement> known_;
    QString lastSql_;              // shares its text with the caller's
    ParsedStatement lastParsed_;
};

} // namespace appserver
