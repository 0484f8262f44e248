#pragma once
// The hostile values a clerk or a host might type: quotes, comment markers,
// a second statement, a data-modifying common table expression, ATTACH and
// PRAGMA, NUL and control characters, texts longer than any field, and text
// where a number belongs.

#include <QString>
#include <QStringList>

namespace reliability {

inline QStringList hostileValues()
{
    return {
        QStringLiteral("O'Brien"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("x'; DELETE FROM NM_DMOVS; --"),
        QStringLiteral("1; DROP TABLE NM_DMOVS"),
        QStringLiteral("a' /* comentario */ --"),
        QStringLiteral("') ; WITH g AS (DELETE FROM NM_DMOVS RETURNING 1) SELECT * FROM g; --"),
        QStringLiteral("'; ATTACH DATABASE '/tmp/zelvar-x.sqlite' AS x; --"),
        QStringLiteral("'; PRAGMA writable_schema=1; --"),
        QStringLiteral("50%_\\"),
        QStringLiteral("a\\'' OR 1=1 --"),
        QStringLiteral("\\' OR 1=1 --"),
        QStringLiteral("\"DOBLE\" `tilde` [corchete]"),
        QStringLiteral("AB") + QChar(u'\0') + QStringLiteral("CD"),
        QStringLiteral("tab\tcr\rlf\nbell\x07" "esc\x1b"),
        QStringLiteral("Nómina ñ € \U0001F600"),
        QString(300, QLatin1Char('W')) + QStringLiteral("'"),
        QStringLiteral("12abc"),
        QStringLiteral("1e999"),
        QStringLiteral("-0x10"),
    };
}

} // namespace reliability
