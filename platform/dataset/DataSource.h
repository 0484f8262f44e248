#pragma once
// DataSource: what data-aware controls and grids observe of a dataset. The
// dataset tells it when data changed (a field, or with no field the record
// or the rows), when a row appeared or went, when the current record moved,
// when the state changed, and before a post, so that controls write back
// the text they hold. It knows
// nothing of widgets.

#include <QObject>
#include <functional>

namespace dataset {

class DataSet;
class Field;

class DataSource : public QObject {
    Q_OBJECT

public:
    explicit DataSource(QObject* owner = nullptr);
    ~DataSource() override;

    dataset::DataSet* DataSet() const { return dataSet_; }
    void SetDataSet(dataset::DataSet* dataSet);

    // Called on data changes and on record moves, with the field that
    // changed or null; as the platform's OnDataChange.
    std::function<void(DataSource&, Field*)> OnDataChange;
    std::function<void(DataSource&)> OnStateChange;

signals:
    void dataChanged(dataset::Field* field);   // null: the record or the rows
    // One row (0-based, in cursor order) appeared or went: the record being
    // inserted, an insert cancelled, a record deleted. Other changes in the
    // number of rows (open, close, refresh) come as dataChanged(null).
    void rowInserted(int row);
    void rowRemoved(int row);
    void recordMoved();
    void stateChanged();
    void updateData();                         // before a post

private:
    friend class dataset::DataSet;
    void notifyDataChanged(Field* field);
    void notifyRecordMoved();
    void notifyStateChanged();
    void notifyUpdateData();
    void notifyRowInserted(int row) { emit rowInserted(row); }
    void notifyRowRemoved(int row) { emit rowRemoved(row); }
    void detach() { dataSet_ = nullptr; }

    dataset::DataSet* dataSet_ = nullptr;
};

} // namespace dataset
