#pragma once
// The report engine's view of a client dataset: the master band walks it from
// its first record to its last as its owner has it (filter, order), and reads
// the current record's values as the dataset displays them. Nothing here opens,
// closes, filters or orders the dataset; its observers (the screen's
// controls) hear nothing of the walk.

#include "platform/report/ReportDataSource.h"

namespace dataset {
class DataSet;
class Field;
}

// A value of field as a report prints it: null stays null, a blob keeps its
// bytes (pictures), anything else is the field's display text of it.
QVariant presentedValue(const dataset::Field& field, const QVariant& value);

class DataSetReportSource : public report::ReportDataSource {
public:
    DataSetReportSource(QString name, dataset::DataSet& data);

    QString name() const override { return name_; }
    // The walk runs with the dataset's controls detached, as the platform
    // runs a report, and ends on the record it started from.
    void walkStarted() override;
    void walkEnded() override;
    void first() override;
    void next() override;
    bool eof() const override;
    // The current record's value as presentedValue gives it; an unknown field raises.
    QVariant value(const QString& field) const override;
    int recordCount() const override;

private:
    QString name_;
    dataset::DataSet& data_;
    int startedAt_ = 0;   // the record current when the walk started
};
