// The dataset's cursor: moving, record numbers and bookmarks, searching with
// Locate and Lookup, and reading any row for a grid without moving.

#include "platform/dataset/DataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/EditBuffer.h"
#include "platform/dataset/LocateIndex.h"
#include "platform/dataset/LocateValue.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/RowView.h"

#include <span>

namespace dataset {
namespace {

// Rows whose calculated fields a grid has asked for stay computed until the
// rows change; past this many the memory is given back and they are redone.
constexpr int kCalculatedRowsKept = 1024;

// A search's values: one value, a QVariantList's items, or a QStringList's
// texts (made values in texts).
std::span<const QVariant> valuesOf(const QVariant& keyValues, QVariantList& texts)
{
    // The span points into keyValues or texts and copies no list items, so both must outlive its
    // use. A QVariantList is read in place; a QStringList has to be converted first, and texts
    // keeps the result alive.
    const int type = keyValues.typeId();
    if (type == QMetaType::QVariantList) {
        const QVariantList& list = *static_cast<const QVariantList*>(keyValues.constData());
        return std::span<const QVariant>(list.constData(), size_t(list.size()));
    }
    if (type == QMetaType::QStringList) {
        texts = keyValues.toList();
        return std::span<const QVariant>(texts.constData(), size_t(texts.size()));
    }
    return std::span<const QVariant>(&keyValues, 1);
}

// A search's values as searched values, on the stack for most searches.
template <typename Use>
auto withLocateValues(std::span<const QVariant> values, Use use)
{
    // Two values go into few and three go into many, which allocates. Either way the span refers
    // to locals of this function, so use must finish with it before returning.
    constexpr size_t kOnStack = 2;
    LocateValue few[kOnStack];
    std::vector<LocateValue> many;
    if (values.size() > kOnStack) {
        many.assign(values.begin(), values.end());
        return use(std::span<const LocateValue>(many));
    }
    std::copy(values.begin(), values.end(), few);
    return use(std::span<const LocateValue>(few, values.size()));
}

// "A; B;;C" gives A, B and C: empty parts are skipped and blanks around a name are trimmed.
QStringList fieldNames(const QString& list)
{
    QStringList names;
    for (const QString& name : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names.append(name.trimmed());
    return names;
}

} // namespace

int DataSet::RecordCount() const
{
    return Active() ? view_->count() : 0;
}

int DataSet::RecNo() const
{
    // Record numbers start at 1 while position_ starts at 0. A record being inserted has no number
    // yet, so -1 is returned, as for a closed dataset or no current record.
    return Active() && state_ != dsInsert && position_ >= 0 ? position_ + 1 : -1;
}

// The view position the new record would take, or -1 when none is being inserted. Cancel relies on
// it to report which row disappears.
int DataSet::InsertRow() const
{
    return state_ == dsInsert && edit_ ? edit_->insertPosition : -1;
}

void DataSet::First()
{
    requireActive();
    // An open edit is settled before BeforeScroll fires. Posting can add a row, so emptiness is
    // tested only afterwards.
    CheckBrowseMode();
    fire(BeforeScroll);
    bof_ = true;
    eof_ = IsEmpty();
    scrollTo(IsEmpty() ? -1 : 0);
}

void DataSet::Last()
{
    requireActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    bof_ = IsEmpty();
    eof_ = true;
    // On an empty view this is -1, the position that stands for no record.
    scrollTo(view_->count() - 1);
}

void DataSet::Next()
{
    MoveBy(1);
}

void DataSet::Prior()
{
    MoveBy(-1);
}

// Returns the signed distance really moved, which is shorter than asked when an end of the view is
// reached. At an end BeforeScroll still fires, but scrollTo is not called.
int DataSet::MoveBy(int distance)
{
    requireActive();
    CheckBrowseMode();
    if (distance == 0)
        return 0;
    fire(BeforeScroll);
    if (IsEmpty()) {
        bof_ = eof_ = true;
        return 0;
    }
    // At position 8 of 10 rows, MoveBy(5) gives target 9 and moved 1.
    const int target = std::clamp(position_ + distance, 0, view_->count() - 1);
    const int moved = target - position_;
    if (distance > 0) {
        bof_ = false;
        // eof_ is set only when the move fell short. From position 8 of 10, Next lands on 9 with
        // eof_ false; another Next moves 0 and sets it, so a loop until eof_ still visits the last
        // record.
        eof_ = moved < distance;
    } else {
        eof_ = false;
        // Both numbers are negative here: from position 1, MoveBy(-3) moves -1, and -1 > -3 sets
        // bof_.
        bof_ = moved > distance;
    }
    if (moved != 0)
        scrollTo(target);
    return moved;
}

void DataSet::SetRecNo(int recNo)
{
    requireActive();
    CheckBrowseMode();
    if (IsEmpty())
        return;
    // Numbers outside the range go to the nearest end: with 10 records, 0 gives position 0 and 99
    // gives position 9. Staying on the same record fires no event and leaves bof_ and eof_ alone.
    const int target = std::clamp(recNo - 1, 0, view_->count() - 1);
    if (target == position_)
        return;
    fire(BeforeScroll);
    bof_ = eof_ = false;
    scrollTo(target);
}

// Holds the store row rather than the position, so it still finds its record after rows before it
// come or go. fetch_ ties it to the rows currently loaded.
Bookmark DataSet::GetBookmark() const
{
    return Bookmark{Active() ? currentRow() : -1, fetch_};
}

void DataSet::GotoBookmark(const Bookmark& bookmark)
{
    requireActive();
    CheckBrowseMode();
    // A bookmark from another fetch is refused even if its row number exists now, since that
    // number could belong to a different record. A row no longer shown gives -1 as well, and both
    // throw before any scroll event.
    const int position = bookmark.fetch == fetch_ ? view_->positionOf(bookmark.row) : -1;
    if (position < 0)
        throw DatabaseError(QStringLiteral("El registro marcado ya no existe"));
    fire(BeforeScroll);
    bof_ = eof_ = false;
    scrollTo(position);
}

// ---- searching

bool DataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    // Declared outside the call because the span from valuesOf may point into it during the whole
    // search.
    QVariantList texts;
    return withLocateValues(valuesOf(keyValues, texts), [&](std::span<const LocateValue> values) {
        return locate(searchOf(keyFields), values, options);
    });
}

bool DataSet::Locate(const QString& keyFields, std::initializer_list<QVariant> keyValues, TLocateOptions options)
{
    return withLocateValues(std::span<const QVariant>(keyValues.begin(), keyValues.size()),
                            [&](std::span<const LocateValue> values) { return locate(searchOf(keyFields), values, options); });
}

bool DataSet::locate(KeySearch& search, std::span<const LocateValue> values, TLocateOptions options)
{
    requireActive();
    // Settled before searching, so that the search sees the posted values. A search without a
    // match leaves the cursor where it is and fires no scroll event, but the edit has been settled
    // all the same.
    if (edit_)
        CheckBrowseMode();
    const int position = findFirst(search, values, options);
    if (position < 0)
        return false;
    fire(BeforeScroll);
    bof_ = eof_ = false;
    scrollTo(position);
    return true;
}

// Searches without moving the cursor or ending an edit. One result field gives its plain value,
// several give a list in the order named, and no match gives an invalid QVariant.
QVariant DataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    requireActive();
    QVariantList texts;
    const int position = withLocateValues(valuesOf(keyValues, texts), [&](std::span<const LocateValue> values) {
        return findFirst(searchOf(keyFields), values, {});
    });
    if (position < 0)
        return QVariant();
    const QStringList names = fieldNames(resultFields);
    if (names.size() == 1)
        return RecordValue(position, FieldByName(names.front()));
    QVariantList values;
    for (const QString& name : names)
        values.append(RecordValue(position, FieldByName(name)));
    return values;
}

// A value that cannot be one of the key field's values matches no row, as
// a text code searched in a numeric column.
int DataSet::findFirst(KeySearch& search, std::span<const LocateValue> values, TLocateOptions options) const
{
    // resolve() fills search.keys, so it has to run before the count is compared. Two key fields
    // searched with one value are refused.
    if (!indexes_->isCurrent(search))
        resolve(search);
    if (search.keys.size() != values.size())
        refuseKeyValues(search.names);
    const KeyMatch match{options.testFlag(loCaseInsensitive), options.testFlag(loPartialKey)};
    return indexes_->find(search, values, match, *store_, *view_);
}

// The search of a list of key field names, remembered once per list.
KeySearch& DataSet::searchOf(const QString& keyFields) const
{
    KeySearch* search = indexes_->knownSearch(keyFields);
    return search ? *search : indexes_->rememberSearch(keyFields);
}

// The stored columns of a search's key field names, for the current fields
// and rows.
void DataSet::resolve(KeySearch& search) const
{
    const QStringList names = fieldNames(search.names);
    if (names.isEmpty())
        refuseKeyValues(search.names);
    std::vector<KeyColumn> keys;
    for (const QString& name : names) {
        const Field& field = FieldByName(name);
        // Only stored fields have a column in the store to search in; a calculated one is refused.
        if (field.FieldKind() != fkData)
            throw DatabaseError(QStringLiteral("No se puede buscar por el campo calculado '%1'").arg(field.FieldName()));
        keys.push_back(KeyColumn{storeColumn_[field.Index()], field.DataType()});
    }
    // The search is stamped only once every name has resolved, so an unknown or calculated field
    // throws without marking it current.
    indexes_->stamp(search, std::move(keys));
}

void DataSet::refuseKeyValues(const QString& keyFields) const
{
    throw DatabaseError(QStringLiteral("La búsqueda por '%1' no trae un valor por campo").arg(keyFields));
}

// ---- grid reads

QVariant DataSet::RecordValue(int row, const Field& field) const
{
    // row is a view position from 0, not a store row; a closed dataset or a position outside the
    // view gives an invalid QVariant.
    if (!Active() || row < 0 || row >= view_->count())
        return QVariant();
    // The current record is read through the field, so a grid shows the edit in progress. During
    // an insert the active record is the new one, not the row at position_, so that row is read
    // from the store.
    if (row == position_ && state_ != dsInsert)
        return field.Value();
    const int stored = view_->rowAt(row);
    if (field.FieldKind() == fkData)
        return field.present(store_->value(stored, storeColumn_[field.Index()]));
    // The cache is keyed by store row, since view positions shift as rows are inserted or hidden.
    auto found = rowCalculations_.find(stored);
    if (found == rowCalculations_.end()) {
        // The whole cache is emptied once it holds 1024 rows, and then starts again with this row.
        if (rowCalculations_.size() >= kCalculatedRowsKept)
            rowCalculations_.clear();
        QVariantList calculated;
        // One calculation fills the values of all the row's calculated fields, so its other
        // calculated columns are then served from the cache.
        const_cast<DataSet*>(this)->calculate(ActiveRecord{stored, nullptr, nullptr}, calculated);
        found = rowCalculations_.insert(stored, calculated);
    }
    return found->value(calculatedSlot_[field.Index()]);
}

QString DataSet::RecordDisplayText(int row, const Field& field) const
{
    return field.displayTextOf(RecordValue(row, field));
}

} // namespace dataset
