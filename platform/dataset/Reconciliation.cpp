// Reading and settling the refused changes of a dataset's log.
#include "platform/dataset/Reconciliation.h"

#include "platform/dataset/Field.h"

#include <QDateTime>

namespace dataset {
namespace {

// The order matters: a field's position in this list is the column used to index a change's values
// and the stored row, so fields of other kinds are left out rather than counted.
QList<Field*> storedFields(const DataSet& data)
{
    QList<Field*> fields;
    for (Field* field : data.Fields())
        if (field->FieldKind() == fkData)
            fields << field;
    return fields;
}

// A value as the clerk can tell it apart: fixed texts as the field presents
// them (a text read and one assigned compare alike), date-times to the second
// the database keeps.
QVariant comparable(const Field& field, const QVariant& value)
{
    const QVariant presented = field.present(value);
    if (field.DataType() != FieldType::DateTime || presented.isNull())
        return presented;
    QDateTime time = presented.toDateTime();
    // Rebuilding the time without its milliseconds makes 10:15:30.250 equal to 10:15:30, so a
    // fraction alone doesn't count as a change.
    time.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return time;
}

// A list too short for the column, as the empty one of a row that is gone, gives an empty text.
QString shown(const Field& field, const QVariantList& values, qsizetype column)
{
    return column < values.size() ? field.displayTextOf(values.at(column)).trimmed() : QString();
}

} // namespace

Reconciliation::Reconciliation(DataSet& data, Apply apply, QStringList summaryFields)
    : data_(data), apply_(std::move(apply)), summaryFields_(std::move(summaryFields))
{
}

QList<RefusedChange> Reconciliation::read() const
{
    QList<RefusedChange> refused;
    // The index kept in each item counts the whole log, accepted changes included: if only the
    // third change was refused, its index is 2. StoredRow and choose() rely on that position.
    const QList<PendingChange> pending = data_.PendingChanges();
    for (int index = 0; index < pending.size(); ++index) {
        const PendingChange& change = pending.at(index);
        if (change.error.isEmpty())
            continue;
        RefusedChange item;
        item.index = index;
        item.row = change.row;
        item.kind = change.kind;
        item.error = change.error;
        item.stored = data_.StoredRow(index);
        item.summary = summaryOf(change.kind == ChangeKind::Delete ? change.original : change.current);
        item.fields = compare(change, item.stored);
        refused << item;
    }
    return refused;
}

QList<FieldComparison> Reconciliation::compare(const PendingChange& change, const std::optional<QVariantList>& stored) const
{
    // Declared outside the condition so that the reference below stays valid when there is no
    // stored row.
    const QVariantList none;
    const QVariantList& theirs = stored ? *stored : none;
    QList<FieldComparison> fields;
    const QList<Field*> declared = storedFields(data_);
    for (qsizetype column = 0; column < declared.size(); ++column) {
        const Field& field = *declared.at(column);
        FieldComparison compared{field.FieldName(), field.DisplayLabel(), shown(field, change.original, column),
                                 shown(field, change.current, column), shown(field, theirs, column)};
        // value() gives a null variant past the end of a list, so a missing side compares as null.
        const QVariant original = comparable(field, change.original.value(column));
        const QVariant mine = comparable(field, change.current.value(column));
        const QVariant now = comparable(field, theirs.value(column));
        // With 5 read, 7 typed and 5 stored, the field is changed by the clerk and differs; with 7
        // stored, others changed it too but nothing differs. When the row is gone, a modification
        // differs in every field and a deletion in none.
        compared.changedByMe = change.kind == ChangeKind::Modify && mine != original;
        compared.changedByOthers = stored && change.kind != ChangeKind::Insert && now != original;
        // A deletion is of the record as the clerk read it.
        compared.differs = change.kind == ChangeKind::Delete ? compared.changedByOthers : !stored || mine != now;
        fields << compared;
    }
    return fields;
}

QString Reconciliation::summaryOf(const QVariantList& values) const
{
    const QList<Field*> declared = storedFields(data_);
    QStringList parts;
    for (const QString& name : summaryFields_) {
        const Field* field = data_.FindField(name);
        // A name that is unknown, or whose field is not a stored one, gives -1 and is left out of
        // the summary without an error.
        const qsizetype column = field ? declared.indexOf(field) : -1;
        if (column >= 0)
            parts << QStringLiteral("%1 %2").arg(field->DisplayLabel(), shown(*field, values, column));
    }
    return parts.join(QStringLiteral(" · "));
}

// The change is found by its index from read(), which must still name the same entry of the log.
void Reconciliation::choose(const RefusedChange& change, ReconcileChoice choice)
{
    // Settling a change moves to its record; the clerk stays on theirs, but
    // for EditAgain, which leaves that record in edit on the screen.
    const Bookmark here = data_.GetBookmark();
    const auto backWhereTheClerkWas = [&] {
        if (here.isValid() && here.row != change.row)
            data_.GotoBookmark(here);
    };
    switch (choice) {
    case ReconcileChoice::KeepMine:
        data_.RedoOnStored(change.index, change.stored, false);
        backWhereTheClerkWas();
        // The cursor is moved back first because applying raises on a refusal, which leaves this
        // method at once.
        apply_();
        break;
    case ReconcileChoice::TakeTheirs:
        data_.TakeStored(change.index, change.stored);
        backWhereTheClerkWas();
        break;
    case ReconcileChoice::EditAgain:
        data_.RedoOnStored(change.index, change.stored, true);
        break;
    case ReconcileChoice::LeaveForLater:
        break;
    }
}

} // namespace dataset
