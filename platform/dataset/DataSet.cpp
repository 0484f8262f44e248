// The dataset's fields, opening and closing, the values of the active record
// and the calculation of calculated and lookup fields. The cursor, editing
// and the change log live in DataSetCursor.cpp, DataSetEditing.cpp and
// DataSetChanges.cpp.

#include "platform/dataset/DataSet.h"

#include "platform/dataset/ChangeLog.h"
#include "platform/dataset/DataSetLoader.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/EditBuffer.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/LocateIndex.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/RowView.h"

#include <algorithm>

namespace dataset {
namespace {

// Equal for names that compare equal case-insensitively; a character
// outside the basic plane folds within its own plane, so it adds nothing.
size_t foldedHash(QStringView name)
{
    // "Id" and "ID" both start at 2, their length, and fold to i (105) and d (100): 2 * 31 + 105 =
    // 167, then 167 * 31 + 100 = 5277.
    size_t hash = size_t(name.size());
    for (QChar c : name)
        hash = hash * 31 + (c.isSurrogate() ? 0 : c.toCaseFolded().unicode());
    return hash;
}

} // namespace

DataSet::DataSet(QObject* owner)
    : QObject(owner), view_(std::make_unique<RowView>()), log_(std::make_unique<ChangeLog>()),
      indexes_(std::make_unique<LocateIndexes>())
{
}

DataSet::~DataSet()
{
    for (DataSource* source : sources_)
        source->detach();
}

// ---- fields

Field& DataSet::AddField(const FieldDeclaration& declaration)
{
    if (Active())
        throw DatabaseError(QStringLiteral("No se pueden declarar campos con el conjunto de datos abierto"));
    Field& field = addField(declaration);
    declaredFieldCount_ = int(fields_.size());
    return field;
}

void DataSet::AddFields(std::initializer_list<FieldDeclaration> declarations)
{
    for (const FieldDeclaration& declaration : declarations)
        AddField(declaration);
}

Field& DataSet::addField(const FieldDeclaration& declaration)
{
    if (FindField(declaration.name))
        throw DatabaseError(QStringLiteral("El campo '%1' ya existe").arg(declaration.name));
    fields_.push_back(std::make_unique<Field>(*this, declaration, int(fields_.size())));
    indexFields();
    return *fields_.back();
}

// Rebuilds everything derived from fields_, and must run after each change to that list, since the
// lists and the name table hold plain pointers into it. With a data, a calculated and another data
// field, storeColumn_ becomes 0, -1, 1 and calculatedSlot_ -1, 0, -1.
void DataSet::indexFields()
{
    indexes_->forgetSearches();
    resultColumns_.reset();
    fieldList_.clear();
    fieldsByName_.clear();
    storeColumn_.assign(fields_.size(), -1);
    calculatedSlot_.assign(fields_.size(), -1);
    dataFields_.clear();
    calculatedFields_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field* field = fields_[i].get();
        fieldList_.append(field);
        fieldsByName_.emplace(foldedHash(field->FieldName()), field);
        if (field->FieldKind() == fkData) {
            storeColumn_[i] = int(dataFields_.size());
            dataFields_.push_back(field);
        } else {
            calculatedSlot_[i] = int(calculatedFields_.size());
            calculatedFields_.push_back(field);
        }
    }
}

void DataSet::dropDefaultFields()
{
    if (int(fields_.size()) == declaredFieldCount_)
        return;
    // Destroys the fields past the declared ones; indexFields must follow at once, or the name
    // table would still point to them.
    fields_.resize(declaredFieldCount_);
    indexFields();
}

// Calculations look fields up by name many times per record, so names are
// found by a hash of their case-folded characters, not by a scan.
Field* DataSet::FindField(const QString& name) const
{
    const auto [first, last] = fieldsByName_.equal_range(foldedHash(name));
    // Different names can share a hash, so the comparison decides.
    for (auto it = first; it != last; ++it)
        if (it->second->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return it->second;
    return nullptr;
}

Field& DataSet::FieldByName(const QString& name) const
{
    if (Field* field = FindField(name))
        return *field;
    throw DatabaseError(QStringLiteral("No se encontró el campo '%1'").arg(name));
}

// ---- opening and closing

void DataSet::Open()
{
    if (Active())
        return;
    fire(BeforeOpen);
    // When loading raises, the state has not changed yet and the dataset stays inactive.
    load();
    position_ = view_->count() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = view_->count() == 0;
    setState(dsBrowse);
    // The calculated fields are worked out before AfterOpen and AfterScroll, so their handlers can
    // read them.
    showCurrent(nullptr);
    fire(AfterOpen);
    if (!IsEmpty())
        fire(AfterScroll);
}

void DataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    // An edit under way is discarded here, not posted, and dropRows empties the change log as
    // well.
    edit_.reset();
    // The rows go before the state changes: observers told of the closing find position -1 and
    // read nulls instead of reaching for a store that is gone.
    dropRows();
    dropDefaultFields();
    setState(dsInactive);
    notifyDataChanged(nullptr);
    fire(AfterClose);
}

void DataSet::Refresh()
{
    requireActive();
    CheckBrowseMode();
    if (log_->count() > 0)
        throw DatabaseError(QStringLiteral("Hay cambios sin aplicar: aplíquelos o cancélelos antes de refrescar los datos"));
    fire(BeforeScroll);
    const int kept = position_;
    const QVariant keptKey = rowKeyColumn_ >= 0 && position_ >= 0 ? store_->value(currentRow(), rowKeyColumn_) : QVariant();
    load();
    position_ = view_->count() == 0 ? -1 : std::clamp(kept, 0, view_->count() - 1);
    if (!keptKey.isNull())
        followRowKey(keptKey);
    bof_ = eof_ = view_->count() == 0;
    showCurrent(nullptr);
    // The record in front of the clerk may read otherwise now.
    fire(AfterScroll);
}

// A refresh stays on the record it was on, wherever the rows fetched again
// put it; a record gone meanwhile leaves the cursor at its old place.
void DataSet::followRowKey(const QVariant& key)
{
    if (rowKeyColumn_ < 0)
        return;
    for (int position = 0; position < view_->count(); ++position) {
        if (store_->value(view_->rowAt(position), rowKeyColumn_) == key) {
            position_ = position;
            return;
        }
    }
}

// Fetches the rows; on failure the dataset keeps what it had.
void DataSet::load()
{
    const bool createFields = dataFields_.empty();
    Loader loader(*this, createFields);
    try {
        appServer().getRecords(providerName_, commandText_, params_.toServer(), loader);
        if (!loader.store)
            throw DatabaseError(QStringLiteral("El proveedor '%1' no describió sus columnas").arg(providerName_));
    } catch (...) {
        if (createFields)
            dropDefaultFields();
        throw;
    }
    store_ = std::move(loader.store);
    rowKeyColumn_ = loader.rowKeyColumn;
    view_->reset(store_->rowCount());
    log_->clear();
    ++fetch_;
    rowsChanged();
}

// A dataset closed and opened again per record, as a calculation's query
// is, keeps its few rows' memory for the next open instead of freeing it.
void DataSet::dropRows()
{
    constexpr qsizetype kSpareBytes = 16 * 1024;
    if (store_ && store_->bytesUsed() <= kSpareBytes) {
        // Emptied but kept with its column types, which storeFor compares before using it again. A
        // store above 16384 bytes is freed by the reset below instead.
        store_->clear();
        spareStore_ = std::move(store_);
    }
    store_.reset();
    view_->reset(0);
    log_->clear();
    rowsChanged();
    calculated_.clear();
    rowKeyColumn_ = -1;
    position_ = -1;
    bof_ = eof_ = true;
}

std::unique_ptr<RowStore> DataSet::storeFor(const std::vector<FieldType>& types)
{
    // The spare is handed over, so it serves one load and spareStore_ is null afterwards. With
    // other column types it stays where it is and a new store is made.
    if (spareStore_ && spareStore_->types() == types)
        return std::move(spareStore_);
    return std::make_unique<RowStore>(types);
}

void DataSet::rowsChanged()
{
    indexes_->clear();
    rowCalculations_.clear();
}

void DataSet::rowChanged(int row)
{
    // The indexes are brought up to date for this row alone, while the kept row calculations are
    // all dropped.
    indexes_->rowChanged(row, *store_, *view_);
    rowCalculations_.clear();
}

// ---- the active record

DataSet::ActiveRecord DataSet::currentRecord() const
{
    // While a record is edited the row is -1, so that values come from the edit buffer and not
    // from the stored row. A row of -1 therefore means no record only when edit is null too.
    return ActiveRecord{edit_ ? -1 : currentRow(), edit_.get(), &calculated_};
}

int DataSet::currentRow() const
{
    // position_ counts in the view, and the answer is the store's row number, which is what store_
    // must be asked with.
    return position_ >= 0 && position_ < view_->count() ? view_->rowAt(position_) : -1;
}

// One value per data field in the store's column order, so storeColumn_ indexes the result;
// calculated and lookup fields are not in it.
QVariantList DataSet::storedValues(int row) const
{
    QVariantList values;
    values.reserve(qsizetype(dataFields_.size()));
    for (size_t column = 0; column < dataFields_.size(); ++column)
        values.append(store_->value(row, int(column)));
    return values;
}

QVariant DataSet::fieldValue(const Field& field) const
{
    // During a calculation every read goes to the record being calculated, which need not be the
    // current one. This is how OnCalcFields handlers and lookup keys see the right row.
    const ActiveRecord record = calculating_ ? *calculating_ : currentRecord();
    if (field.FieldKind() != fkData) {
        const int slot = calculatedSlot_[field.Index()];
        // The list is empty when there is no record to calculate for, and the field then reads as
        // null.
        return record.calculated && slot < record.calculated->size() ? record.calculated->at(slot) : QVariant();
    }
    const int column = storeColumn_[field.Index()];
    if (record.edit)
        return record.edit->values.at(column);
    return record.row >= 0 ? store_->value(record.row, column) : QVariant();
}

// Chooses its source exactly as fieldValue does and must stay in step with it, but asks the store
// directly so that no value is built for a stored row.
bool DataSet::fieldIsNull(const Field& field) const
{
    const ActiveRecord record = calculating_ ? *calculating_ : currentRecord();
    if (field.FieldKind() != fkData) {
        const int slot = calculatedSlot_[field.Index()];
        return !record.calculated || slot >= record.calculated->size() || record.calculated->at(slot).isNull();
    }
    const int column = storeColumn_[field.Index()];
    if (record.edit)
        return record.edit->values.at(column).isNull();
    return record.row < 0 || store_->isNull(record.row, column);
}

// A text of a stored row is decoded straight from the row, without a QVariant.
std::optional<QString> DataSet::storedText(const Field& field, bool padded, qsizetype atMost) const
{
    const ActiveRecord record = calculating_ ? *calculating_ : currentRecord();
    // No answer means that the caller has to go by the field's value: for calculated fields, a
    // record in edit, no record, or a type that is not text. A null text does get an answer, a
    // null QString.
    if (field.FieldKind() != fkData || record.edit || record.row < 0 || !values::isText(field.DataType()))
        return std::nullopt;
    const int column = storeColumn_[field.Index()];
    return store_->isNull(record.row, column) ? QString()
                                              : field.presentText(store_->bytes(record.row, column), padded, atMost);
}

void DataSet::setFieldValue(Field& field, const QVariant& value)
{
    if (field.FieldKind() == fkData) {
        setDataValue(field, value);
        return;
    }
    if (!calculating_)
        throw DatabaseError(QStringLiteral("El campo calculado '%1' solo se asigna al calcular el registro")
                                      .arg(field.FieldName()));
    (*calculating_->calculated)[calculatedSlot_[field.Index()]] = field.convert(value);
}

void DataSet::setDataValue(Field& field, const QVariant& value)
{
    if (!edit_ || calculating_)
        throw DatabaseError(QStringLiteral("El conjunto de datos no está en modo de edición o inserción"));
    if (field.ReadOnly())
        throw DatabaseError(QStringLiteral("El campo '%1' no se puede modificar").arg(field.FieldName()));
    QVariant converted;
    try {
        converted = field.convert(value);
    } catch (const rtl::Exception& error) {
        // Told as the clerk sees the field, not as the dataset names it.
        throw DatabaseError(QStringLiteral("Valor no válido para «%1»: %2").arg(field.DisplayLabel(), error.message()));
    }
    const int column = storeColumn_[field.Index()];
    const QVariant old = edit_->values.at(column);
    edit_->values[column] = converted;
    if (field.OnValidate) {
        try {
            field.OnValidate(field);
        } catch (...) {
            if (edit_)
                edit_->values[column] = old;
            throw;
        }
    }
    edit_->modified = true;
    showCurrent(&field);
    if (field.OnChange)
        field.OnChange(field);
}

// ---- calculated and lookup fields

void DataSet::readCurrent()
{
    // The row alone cannot tell that there is no record, since it is also -1 during an edit.
    if (calculatedFields_.empty() || (currentRecord().row < 0 && !edit_))
        calculated_.clear();
    else
        calculate(currentRecord(), calculated_);
}

// The current record is computed and the observers told, also when the
// calculation raises: the record changed or moved either way.
void DataSet::showCurrent(Field* changed, bool moved)
{
    const auto tell = [&] { moved ? notifyRecordMoved() : notifyDataChanged(changed); };
    try {
        readCurrent();
    } catch (...) {
        tell();
        throw;
    }
    tell();
}

void DataSet::calculate(const ActiveRecord& record, QVariantList& calculated)
{
    if (calculatedFields_.empty())
        return;
    // Every value starts null; a list of the right size not shared is
    // cleared in place rather than allocated again.
    if (calculated.size() == qsizetype(calculatedFields_.size()))
        for (QVariant& value : calculated)
            value.clear();
    else
        calculated = QVariantList(qsizetype(calculatedFields_.size()));
    ActiveRecord target = record;
    // The copy redirects the results to the caller's list, whichever one the record pointed to.
    target.calculated = &calculated;
    // Puts back the earlier state and target on every path, also when a handler raises. They are
    // saved rather than assumed, so a calculation started within another returns to the outer one.
    struct Restore {
        DataSet& dataSet;
        TDataSetState state;
        const ActiveRecord* calculating;
        ~Restore()
        {
            dataSet.state_ = state;
            dataSet.calculating_ = calculating;
        }
    } restore{*this, state_, calculating_};
    // Set directly and not through setState, so observers hear nothing of this passing state.
    state_ = dsCalcFields;
    calculating_ = &target;
    // Lookups come first so that OnCalcFields can use or replace their results. They run in field
    // order: a lookup whose key is a later lookup field finds that key still null and gives null.
    for (Field* field : calculatedFields_)
        if (field->FieldKind() == fkLookup)
            calculated[calculatedSlot_[field->Index()]] = field->convert(lookupValue(*field));
    fire(OnCalcFields);
}

QVariant DataSet::lookupValue(const Field& field) const
{
    DataSet* source = field.LookupDataSet();
    if (!source || !source->Active())
        return QVariant();
    QVariantList keys;
    // "A; B" gives the keys A and B, passed on as a list; a single key is passed as a plain value.
    // One null key makes the result null without any search, and an unknown name raises.
    for (const QString& name : field.KeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        keys.append(FieldByName(name.trimmed()).Value());
        if (keys.back().isNull())
            return QVariant();
    }
    return source->Lookup(field.LookupKeyFields(), keys.size() == 1 ? keys.front() : QVariant(keys),
                          field.LookupResultField());
}

// ---- observers and helpers

// Observers may detach while they are told, so each hears from a copy,
// read as const: a shared list iterated otherwise would be copied again.
template <typename Notify>
void DataSet::tellSources(Notify notify)
{
    // Notifications are dropped while controls are disabled, not queued; EnableControls makes up
    // for them.
    if (controlsDisabled_ > 0 || sources_.isEmpty())
        return;
    const QList<DataSource*> told = sources_;
    for (DataSource* source : told)
        notify(*source);
}

// The new state is in place before anyone is told. An inserted or removed row is announced even if
// the state stays the same, and ahead of the state change, which is told only when there is one.
void DataSet::setState(TDataSetState state, RowChange rowChange)
{
    const bool changed = state_ != state;
    state_ = state;
    if (rowChange.kind == RowChange::Inserted)
        tellSources([&rowChange](DataSource& source) { source.notifyRowInserted(rowChange.row); });
    else if (rowChange.kind == RowChange::Removed)
        tellSources([&rowChange](DataSource& source) { source.notifyRowRemoved(rowChange.row); });
    if (changed)
        tellSources([](DataSource& source) { source.notifyStateChanged(); });
}

void DataSet::notifyDataChanged(Field* field)
{
    tellSources([field](DataSource& source) { source.notifyDataChanged(field); });
}

void DataSet::notifyRecordMoved()
{
    tellSources([](DataSource& source) { source.notifyRecordMoved(); });
}

void DataSet::notifyUpdateData()
{
    tellSources([](DataSource& source) { source.notifyUpdateData(); });
}

void DataSet::EnableControls()
{
    // Calls nest: after two disables the first enable only lowers the count to 1, and the second
    // tells the sources. A call with the count already at 0 does nothing.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    // What was missed is not known, so each source is told of the state, the whole record and the
    // move.
    tellSources([](DataSource& source) {
        source.notifyStateChanged();
        source.notifyDataChanged(nullptr);
        source.notifyRecordMoved();
    });
}

void DataSet::refuseInactive() const
{
    throw DatabaseError(QStringLiteral("No se puede realizar la operación con el conjunto de datos cerrado"));
}

} // namespace dataset
