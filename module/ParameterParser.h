#pragma once
// SepararParametros: splits the host's parameter text into items (blank
// separated, double quotes group an item) and the additional condition (the
// first item that begins with "AND").

#include <QString>
#include <QStringList>

struct SplitParameters {
    QStringList items;      // in the order found, the AND items left out
    QString condition;      // the first item beginning with "AND", or empty
};

SplitParameters splitParameters(const QString& text);

// Replaces gSlParams with the items and leaves the condition in text.
void SepararParametros(QString& text);
