#pragma once
// What the report engine needs of a dataset: a forward walk from the first
// record and the values of the current one. The engine never opens, closes,
// filters or orders a dataset; it walks it as its owner has it.

#include <QString>
#include <QVariant>

namespace report {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    // The name expressions use: [NAME."FIELD"].
    virtual QString name() const = 0;
    // Around the walk of a band: a source may detach what observes it while
    // the report moves through it, and put things back afterwards.
    virtual void walkStarted() {}
    virtual void walkEnded() {}
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The value of a field of the current record; field names match
    // case-insensitively. An unknown field is an error of the source.
    virtual QVariant value(const QString& field) const = 0;
    // How many records a walk visits; -1 when the source cannot tell.
    virtual int recordCount() const { return -1; }
};

} // namespace report
