#pragma once
// DataSet: a client dataset. It opens a provider of the application server
// with a command text and parameters, keeps the rows in memory, moves a
// cursor over them, edits one record at a time with the platform's states
// and events, computes calculated and lookup fields for the records in view,
// finds rows with Locate through indexes built on demand, and keeps posted
// changes in a change log until ApplyUpdates sends them as one delta.

#include "platform/dataset/Field.h"
#include "platform/dataset/Parameters.h"
#include "platform/dataset/ServerInterface.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace dataset {

class ChangeLog;
struct LogEntry;
class DataSource;
class KeyLocator;
struct KeySearch;
class LocateValue;
class LocateIndexes;
class RowStore;
class RowView;
struct EditBuffer;
struct ResultColumns;

enum TDataSetState : quint8 { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)

enum TUpdateStatus : quint8 { usUnmodified, usModified, usInserted };

// A place in the rows that survives moves, inserts and deletes of others;
// rows fetched again (Open, Refresh) make older bookmarks invalid.
struct Bookmark {
    int row = -1;
    int fetch = -1;
    bool isValid() const { return row >= 0; }
};

// One posted change waiting in the log, as the clerk may review it.
struct PendingChange {
    ChangeKind kind = ChangeKind::Insert;
    QString error;           // the server's refusal of the last apply, or empty
    QVariantList original;   // the declared stored fields as read (Modify, Delete)
    QVariantList current;    // the declared stored fields as the clerk left them (Insert, Modify)
    int row = -1;            // the record it changes, the same while the dataset stays open
};

// A row that appears or goes with a dataset's new state, told to its sources
// before the state itself: the inserted record's row, a deleted one.
struct RowChange {
    enum { None, Inserted, Removed } kind = None;
    int row = -1;
};

class DataSet : public QObject {
public:
    using Event = std::function<void(DataSet&)>;

    explicit DataSet(QObject* owner = nullptr);
    ~DataSet() override;

    // Fields. Declared fields (persistent) are added while the dataset is
    // closed and stay; without declared data fields, opening makes one field
    // per column of the result and closing drops them.
    Field& AddField(const FieldDeclaration& declaration);
    void AddFields(std::initializer_list<FieldDeclaration> declarations);
    const QList<Field*>& Fields() const { return fieldList_; }
    int FieldCount() const { return int(fieldList_.size()); }
    Field& FieldByName(const QString& name) const;   // raises when missing
    Field* FindField(const QString& name) const;

    // The statement and the provider that runs it.
    Parameters& Params() { return params_; }
    Parameter& ParamByName(const QString& name) { return params_.ParamByName(name); }
    const QString& CommandText() const { return commandText_; }
    void SetCommandText(const QString& text) { commandText_ = text; }
    const QString& ProviderName() const { return providerName_; }
    void SetProviderName(const QString& name) { providerName_ = name; }

    // State and opening.
    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    void Open();
    void Close();      // drops the rows, the edit in progress and the log
    void Refresh();    // fetches the rows again; refused with pending changes

    // Cursor. Record numbers count from 1; moves post an edit in progress.
    void First();
    void Prior();
    void Next();
    void Last();
    int MoveBy(int distance);   // returns how far it moved
    int RecNo() const;          // -1 while inserting or when empty
    int InsertRow() const;      // 0-based row the inserted record takes; -1 when not inserting
    void SetRecNo(int recNo);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    int RecordCount() const;    // 0 while closed
    bool IsEmpty() const { return RecordCount() == 0; }
    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark& bookmark);

    // Observers hear nothing between DisableControls and the matching
    // EnableControls, which then tells them the record and the rows changed.
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return controlsDisabled_ > 0; }

    // Editing one record.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();     // posts a modified edit, cancels an untouched one
    bool Modified() const;

    // Searching. keyFields names one field or several ("a;b"); keyValues is
    // one value or a QVariantList (or QStringList) with one value per field. Exact matching is
    // case-sensitive on the whole value (fixed texts ignore their trailing
    // blanks); loPartialKey matches the leading characters of the last field.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
    // The same with the values given in place, one per field, as
    // Locate("a;b", {a, b}): no list is built for them.
    bool Locate(const QString& keyFields, std::initializer_list<QVariant> keyValues, TLocateOptions options = {});
    // A search repeated many times is prepared once with a KeyLocator.
    // The result field(s) of the first exact match, without moving; null
    // when there is none. Several result fields give a QVariantList.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // The change log. NotRefused: only the changes the server has not
    // refused (a change refused and not touched since stays as it is, for
    // the clerk to settle).
    enum class ApplyScope { WholeLog, NotRefused };
    int ChangeCount(ApplyScope scope = ApplyScope::WholeLog) const;
    // Sends the log (all of it, or the changes not refused) as one delta;
    // accepted changes leave it, refused ones stay with their error. Returns
    // how many were refused; raises after recording them when that is more
    // than maxErrors (-1: no limit).
    int ApplyUpdates(int maxErrors, ApplyScope scope = ApplyScope::WholeLog);
    void CancelUpdates();
    void RevertRecord();                 // the current record's change
    QList<PendingChange> PendingChanges() const;
    void RevertChange(int index);        // index into PendingChanges()
    TUpdateStatus UpdateStatus() const;  // of the current record
    QString UpdateError() const;         // of the current record
    // The same of the stored record at a 0-based position in cursor order,
    // read without moving; unmodified (and no error) outside the rows.
    TUpdateStatus RecordUpdateStatus(int position) const;
    QString RecordUpdateError(int position) const;

    // Reconciling a change of the log (an index into PendingChanges()) with
    // the row as it is stored now, after another user changed or deleted it.
    // Each needs the dataset in browse mode. StoredRow asks the server; the
    // other two change only the dataset, and the next ApplyUpdates sends what
    // they leave in the log.
    // The declared stored fields of the row as stored now; none when the row
    // is gone, or for an insert, which has no stored row yet.
    std::optional<QVariantList> StoredRow(int index);
    // Drops the change and shows the stored row; without one the row goes.
    void TakeStored(int index, const std::optional<QVariantList>& stored);
    // Makes the change again over the stored row through the ordinary path:
    // Edit, the fields the clerk changed assigned again (those the edit events
    // set themselves keep the events' values), Post; or Delete. keepEditing
    // stops before Post, leaving the record in edit for the clerk (a refused
    // deletion: the stored record, in edit instead of deleted); the redone
    // change does not fire OnChangeLogged, its apply is the caller's. When an
    // event refuses, the change stays in the log as it was and the error is
    // raised. A deletion of a row that is gone is done already: it leaves
    // the log.
    void RedoOnStored(int index, const std::optional<QVariantList>& stored, bool keepEditing);

    // For grids: row r (0-based, in cursor order) read without moving the
    // current record; calculated and lookup values computed for that row
    // (once, until the rows change) and what the calculation raises raised.
    QVariant RecordValue(int row, const Field& field) const;
    QString RecordDisplayText(int row, const Field& field) const;

    // Events, in the platform's order; an exception from a before-event
    // stops the operation and leaves the dataset as it was.
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord, OnCalcFields;
    // Told after a post or a delete has reached the change log, after its
    // After event; what it raises reaches the caller of Post or Delete. Not
    // one of the platform's events: the clerk's session sets it to apply the log.
    Event OnChangeLogged;
    // True for a stored record that the rules keep as it is, neither edited
    // nor deleted: the controls show it read-only and offer no edit or
    // delete; the rules' own before-events still refuse both.
    std::function<bool(const DataSet&)> RecordLocked;
    // The current record is browsed and locked.
    bool CurrentRecordLocked() const;

    // A text expression of this dataset's statements folded as its server's
    // database folds texts (ServerInterface::caseFolded).
    QString caseFolded(const QString& expression) const { return appServer().caseFolded(expression); }

protected:
    // The application server this dataset's provider lives on.
    virtual ServerInterface& appServer() const = 0;

private:
    friend class Field;
    friend class DataSource;
    friend class KeyLocator;
    class Loader;

    // Where the fields of the active record read and write: the current
    // row, the edit buffer while editing, a grid's row while it is computed.
    struct ActiveRecord {
        int row = -1;
        EditBuffer* edit = nullptr;
        QVariantList* calculated = nullptr;
    };

    ActiveRecord currentRecord() const;
    QVariant fieldValue(const Field& field) const;
    bool fieldIsNull(const Field& field) const;
    // The presented text of a text field on a stored row (without padded,
    // without its trailing blanks), a null QString for null; nothing for
    // any other field or record.
    std::optional<QString> storedText(const Field& field, bool padded = true, qsizetype atMost = 0) const;
    void setFieldValue(Field& field, const QVariant& value);
    void setDataValue(Field& field, const QVariant& value);

    void requireActive() const
    {
        if (!Active())
            refuseInactive();
    }
    [[noreturn]] void refuseInactive() const;
    void fire(const Event& event) { if (event) event(*this); }
    void setState(TDataSetState state, RowChange rowChange = {});
    void notifyDataChanged(Field* field);
    void notifyRecordMoved();
    void notifyUpdateData();
    template <typename Notify>
    void tellSources(Notify notify);

    Field& addField(const FieldDeclaration& declaration);
    void indexFields();
    void load();
    void followRowKey(const QVariant& key);
    void dropRows();
    std::unique_ptr<RowStore> storeFor(const std::vector<FieldType>& types);
    void dropDefaultFields();
    void rowsChanged();          // fetched again or dropped
    void rowChanged(int row);    // its values changed, or it was shown or hidden
    void afterRevert(int row);
    // The move itself, once BeforeScroll has run. With nothing to compute
    // and nobody to tell, the move is the new position alone.
    void scrollTo(int position)
    {
        position_ = position;
        if (calculatedFields_.empty() && sources_.isEmpty())
            calculated_.clear();
        else
            showCurrent(nullptr, true);
        fire(AfterScroll);
    }
    void beginInsert(bool append);
    void postRecord();
    int currentRow() const;
    int rowAtPosition(int position) const;   // -1 outside the rows
    TUpdateStatus statusOfRow(int row) const;
    QString errorOfRow(int row) const;
    void readCurrent();
    void showCurrent(Field* changed, bool moved = false);
    void calculate(const ActiveRecord& record, QVariantList& calculated);
    QVariant lookupValue(const Field& field) const;
    bool locate(KeySearch& search, std::span<const LocateValue> values, TLocateOptions options);
    int findFirst(KeySearch& search, std::span<const LocateValue> values, TLocateOptions options) const;
    KeySearch& searchOf(const QString& keyFields) const;
    Q_NEVER_INLINE void resolve(KeySearch& search) const;
    [[noreturn]] Q_NEVER_INLINE void refuseKeyValues(const QString& keyFields) const;
    QVariantList storedValues(int row) const;
    QVariantList deltaValues(int row) const;
    void keepStored(int row, const QList<StoredValue>& stored);
    void modification(const LogEntry& entry, Change& change) const;
    Delta delta(const QList<int>& entries) const;
    void revert(int index);
    void requireReconcilable(int index) const;
    void putStored(const LogEntry& entry, const std::optional<QVariantList>& stored);
    void redo(const LogEntry& entry, const QVariantList& mine, const QVariantList& stored, bool keepEditing);
    void goToRow(int row);

    std::vector<std::unique_ptr<Field>> fields_;
    QList<Field*> fieldList_;
    std::unordered_multimap<size_t, Field*> fieldsByName_;   // by the hash of the folded name
    int declaredFieldCount_ = 0;
    std::vector<int> storeColumn_;            // per field; -1 when not stored
    std::vector<int> calculatedSlot_;         // per field; -1 when stored
    std::vector<Field*> dataFields_;          // in store column order
    std::vector<Field*> calculatedFields_;    // calculated and lookup, in slot order
    int rowKeyColumn_ = -1;                   // the hidden row key's store column
    std::shared_ptr<const ResultColumns> resultColumns_;   // how the fields took the last result

    Parameters params_;
    QString commandText_;
    QString providerName_;

    TDataSetState state_ = dsInactive;
    int position_ = -1;                       // view position of the current record
    bool bof_ = true;
    bool eof_ = true;
    std::unique_ptr<RowStore> store_;
    std::unique_ptr<RowStore> spareStore_;    // a small closed result's, for the next open
    std::unique_ptr<RowView> view_;
    std::unique_ptr<ChangeLog> log_;
    std::unique_ptr<LocateIndexes> indexes_;
    std::unique_ptr<EditBuffer> edit_;
    mutable QVariantList calculated_;         // of the current record
    const ActiveRecord* calculating_ = nullptr;
    mutable QHash<int, QVariantList> rowCalculations_;  // grid rows computed so far
    QList<DataSource*> sources_;
    int controlsDisabled_ = 0;
    int fetch_ = 0;                           // counts the fetches, for bookmarks
};

} // namespace dataset

Q_DECLARE_OPERATORS_FOR_FLAGS(dataset::TLocateOptions)
