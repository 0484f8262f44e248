#pragma once
// A report data source over rows held in memory: single-record sources such as
// a company header, tests and benchmarks.

#include "platform/report/ReportDataSource.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace report {

class MemoryDataSource : public ReportDataSource {
public:
    MemoryDataSource(QString name, QStringList fields, std::vector<QVariantList> rows = {});

    void append(QVariantList row);
    qsizetype recordNumber() const { return current_; }

    QString name() const override { return name_; }
    void first() override { current_ = 0; }
    void next() override;
    bool eof() const override { return current_ >= qsizetype(rows_.size()); }
    QVariant value(const QString& field) const override;
    int recordCount() const override { return int(rows_.size()); }

private:
    QString name_;
    QStringList fields_;
    std::vector<QVariantList> rows_;
    qsizetype current_ = 0;
};

} // namespace report
