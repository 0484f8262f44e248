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

namespace appserver {

struct BoundStatement {
    QString sql;
    QVariantList values;
    QStringList names;   // the placeholder names in order, upper case
};

// `sessionValues` supplies names the server fills itself (the signed-in
// user), whatever the client sent.
BoundStatement bindNamedParams(const QString& sql, const dataset::ParamList& params,
                               const std::function<QString(int)>& placeholder,
                               const QHash<QString, QVariant>& sessionValues = {});

} // namespace appserver
