// Reading back the stamps of the rows an apply wrote, by their keys.
#include "platform/appserver/StoredStamps.h"

#include "platform/appserver/Providers.h"
#include "platform/appserver/RowCollector.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

namespace appserver {

namespace {

// Caps the parameters of one statement: 450 written rows are read in three, of 200, 200 and 50
// keys.
constexpr qsizetype kKeysPerStatement = 200;

// Date-times come as ISO text; the dataset takes them as Change values.
QVariant changeForm(const QVariant& value, dataset::FieldType type)
{
    if (type != dataset::FieldType::DateTime || value.isNull())
        return value;
    // The date and time are kept as written and only labelled UTC: "2024-03-05 10:20:30" becomes
    // 10:20:30 UTC, whereas the parsed value, having no offset, would count as local time.
    QString text = value.toString();
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    const QDateTime read = QDateTime::fromString(text, Qt::ISODateWithMs);
    return QDateTime(read.date(), read.time(), QTimeZone::utc());
}

} // namespace

void readStoredStamps(Backend& backend, const Provider& provider, const dataset::Delta& delta,
                      QList<dataset::ChangeResult>& results)
{
    if (provider.stamped.isEmpty())
        return;
    // Results and changes pair up by position, so indexes are kept rather than keys. A delete
    // leaves no row to read.
    QList<qsizetype> written;
    for (qsizetype i = 0; i < results.size() && i < delta.changes.size(); ++i)
        if (results.at(i).applied && delta.changes.at(i).kind != dataset::ChangeKind::Delete)
            written << i;
    for (qsizetype first = 0; first < written.size(); first += kKeysPerStatement) {
        const QList<qsizetype> part = written.mid(first, kKeysPerStatement);
        QStringList marks;
        QVariantList keys;
        for (qsizetype i = 0; i < part.size(); ++i) {
            // Numbering starts again at 1 for each statement, in step with keys.
            marks << backend.placeholder(int(i) + 1);
            keys << QVariant(results.at(part.at(i)).rowKey.toLongLong());
        }
        // The key goes first, so the stamp at position n of the provider is at n + 1 in the row.
        const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                                .arg(provider.keyColumn, provider.stamped.join(QStringLiteral(", ")), provider.table,
                                     marks.join(QStringLiteral(", ")));
        RowCollector stored;
        backend.query(sql, keys, stored);
        // Rows come back in no set order, hence the lookup by key. It points into stored.rows,
        // which must stay unchanged while it is used.
        QHash<qint64, const QVariantList*> byKey;
        for (const QVariantList& row : std::as_const(stored.rows))
            byKey.insert(row.at(0).toLongLong(), &row);
        for (const qsizetype index : part) {
            const QVariantList* row = byKey.value(results.at(index).rowKey.toLongLong());
            if (!row)
                continue;
            for (qsizetype column = 0; column < provider.stamped.size(); ++column)
                results[index].stored.append({provider.stamped.at(column),
                                              changeForm(row->at(column + 1), stored.columnList.at(column + 1).type)});
        }
    }
}

} // namespace appserver
