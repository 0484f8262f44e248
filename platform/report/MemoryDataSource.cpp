// Rows in memory behind the report's data source interface.
#include "platform/report/MemoryDataSource.h"

#include "platform/report/ReportError.h"

#include <algorithm>

namespace report {

MemoryDataSource::MemoryDataSource(QString name, QStringList fields, std::vector<QVariantList> rows)
    : name_(std::move(name)), fields_(std::move(fields)), rows_(std::move(rows))
{
}

void MemoryDataSource::append(QVariantList row)
{
    rows_.push_back(std::move(row));
}

// Stops at the row count: with two rows current_ goes 0, 1, 2 and stays at 2, where eof() holds.
void MemoryDataSource::next()
{
    if (!eof())
        ++current_;
}

QVariant MemoryDataSource::value(const QString& field) const
{
    const auto found = std::find_if(fields_.begin(), fields_.end(),
                                    [&](const QString& f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    // Tested before eof(), so an unknown field raises even when there are no rows.
    if (found == fields_.end())
        throw ReportError(QStringLiteral("El conjunto de datos %1 no tiene el campo %2").arg(name_, field));
    if (eof())
        return {};
    // A row shorter than the field list gives an invalid QVariant for the fields it lacks.
    return rows_[size_t(current_)].value(found - fields_.begin());
}

} // namespace report
