#pragma once
// FieldLink: what a data-aware control shares with the others. It watches a
// data source for data changes, record moves and state changes of its field,
// tells the control when to show the value again and when to write back, and
// starts an edit or writes a value with errors shown, not thrown.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/dataset/DataSource.h"

namespace dataset { class DataSet; class Field; }

namespace kit {

class FieldLink : public QObject {
    Q_OBJECT

public:
    explicit FieldLink(QObject* owner);

    dataset::DataSource* DataSource() const { return source_; }
    void SetDataSource(dataset::DataSource* source);
    const QString& DataField() const { return fieldName_; }
    void SetDataField(const QString& name);

    // The bound field of an open dataset, else null.
    dataset::Field* field() const;
    dataset::DataSet* dataSet() const;
    bool editing() const;          // the dataset is in edit or insert

    // Puts a browsing dataset into edit (its rules run); false when refused.
    bool startEdit();
    // Writes through step; false (and the error shown) when the field refuses.
    bool write(const std::function<void(dataset::Field&)>& step);

signals:
    void refresh();                // show the field's value again
    void updateData();             // write back what the control holds

private:
    void onDataChanged(dataset::Field* field);

    QPointer<dataset::DataSource> source_;
    QString fieldName_;
};

} // namespace kit
