/*
 * Answers a dataset from tables held in memory, in place of a real application server, and keeps
 * what it was sent so that tests can check it. A fetch records its parameters and command text,
 * then hands the sink the columns followed by the rows, one at a time. An update records the delta
 * and accepts its changes unless a test supplies its own answer; the tables stay as they were. The
 * three calls first check the same flag and throw when the server is set as unreachable.
 */
#include "tests/platform/dataset/MemoryServer.h"

#include "platform/rtl/Exception.h"

#include <QByteArray>

namespace testing_support {
namespace {

void requireReachable(bool unreachable)
{
    if (unreachable)
        throw rtl::Exception(QStringLiteral("No se pudo conectar con el servidor de aplicaciones"));
}

} // namespace

void MemoryServer::getRecords(const QString& provider, const QString& commandText, const dataset::ParamList& params,
                              dataset::RowSink& sink)
{
    requireReachable(unreachable);
    ++getRecordsCalls;
    paramsSeen.append(params);
    commandTextsSeen.append(commandText);
    // An unknown provider name gets an empty table, so it answers no columns and no rows instead
    // of failing.
    const MemoryTable& table = providers[provider];
    sink.columns(table.columns);
    std::vector<dataset::CellView> cells(table.columns.size());
    // Owns the bytes the text cells point to. They are overwritten by the following rows, so a
    // sink must use or copy a row before it returns.
    std::vector<QByteArray> texts(table.columns.size());
    for (const QVariantList& row : table.rows) {
        for (int i = 0; i < table.columns.size(); ++i) {
            const QVariant& value = row.value(i);
            dataset::CellView& cell = cells[i];
            // The cells are reused from row to row; without this reset a null would show the value
            // of the row before.
            cell = dataset::CellView{};
            if (value.isNull())
                continue;
            switch (value.typeId()) {
            case QMetaType::Double:
                cell.kind = dataset::CellView::Kind::Float;
                cell.number = value.toDouble();
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                cell.kind = dataset::CellView::Kind::Int;
                cell.integer = value.toLongLong();
                break;
            default:
                texts[i] = value.toString().toUtf8();
                cell.kind = dataset::CellView::Kind::Text;
                cell.data = texts[i].constData();
                cell.size = texts[i].size();
            }
        }
        sink.row(cells.data(), int(cells.size()));
    }
}

QList<dataset::ChangeResult> MemoryServer::applyUpdates(const QString&, const dataset::Delta& delta)
{
    requireReachable(unreachable);
    // Recorded before the answer is chosen, so a test can inspect a delta that its own answer
    // rejects.
    deltas.append(delta);
    if (answer)
        return answer(delta);
    QList<dataset::ChangeResult> results;
    // One result for each change, in the order of the delta; an insert also gets the next key.
    for (const dataset::Change& change : delta.changes)
        results.append(dataset::ChangeResult{true, {},
                                             change.kind == dataset::ChangeKind::Insert ? QVariant(nextKey_++) : QVariant()});
    return results;
}

void MemoryServer::callMethod(const QString&, QList<dataset::MethodArg>&)
{
    requireReachable(unreachable);
}

} // namespace testing_support
