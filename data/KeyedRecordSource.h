#pragma once
// One record of a dataset, found by a key, as a report source of one record:
// a page header prints the reported company's row of the company list while
// the list's cursor stays where the clerk left it. Values are presented as
// DataSetReportSource presents them; with no row for the key they are null.

#include "platform/report/ReportDataSource.h"

#include <functional>

namespace dataset {
class DataSet;
}

class KeyedRecordSource : public report::ReportDataSource {
public:
    // key is asked at every read, so the record follows the current key.
    KeyedRecordSource(QString name, dataset::DataSet& data, QString keyField, std::function<QVariant()> key);

    QString name() const override { return name_; }
    void first() override { done_ = false; }
    void next() override { done_ = true; }
    bool eof() const override { return done_; }
    QVariant value(const QString& field) const override;

private:
    QString name_;
    dataset::DataSet& data_;
    QString keyField_;
    std::function<QVariant()> key_;
    bool done_ = false;
};
