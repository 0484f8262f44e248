#pragma once
// The movement query's filter as a condition for a query in which the
// movements table carries the alias M: from the first company condition up
// to the ordering clause, with the company and account columns qualified.

#include <QString>

// Empty when the text names neither column. The presence of a column is
// tested in upper case; only upper-case occurrences are qualified.
QString accountCondition(const QString& commandText);
