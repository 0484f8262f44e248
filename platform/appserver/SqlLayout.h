#pragma once
// The text of a SQL definition without its layout: what SQLite stores of a
// CREATE statement keeps the author's spaces, line breaks and comments, which
// change nothing it does. Two definitions that differ only there have the
// same layout-free text, and so do a plain name written bare and in quotes
// (ALTER TABLE ... RENAME quotes the name it writes); any other difference,
// also inside a string literal or another quoted name, stays.

#include <QString>

namespace appserver {

// Comments and runs of blanks become one space where two tokens could
// otherwise merge or read differently, and nothing elsewhere; a quoted
// plain name that is no keyword is written bare; literals and other quoted
// names are kept as written.
QString withoutLayout(const QString& sql);

} // namespace appserver
