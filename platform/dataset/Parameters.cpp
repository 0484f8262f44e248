/*
 * Sets each parameter's type and value together, looks parameters up by name ignoring case, and
 * copies them for the server in the order they were created.
 */
#include "platform/dataset/Parameters.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/rtl/Conversions.h"

namespace dataset {

void Parameter::SetAsSmallInt(qint16 value)
{
    type_ = FieldType::SmallInt;
    // Widened so the variant holds an int, as SetAsInteger's does; type_ alone tells the two
    // apart.
    value_ = int(value);
}

void Parameter::SetAsInteger(qint32 value)
{
    type_ = FieldType::Integer;
    value_ = value;
}

void Parameter::SetAsFloat(double value)
{
    type_ = FieldType::Float;
    value_ = value;
}

void Parameter::SetAsString(const QString& value)
{
    type_ = FieldType::String;
    value_ = value;
}

void Parameter::SetAsDateTime(const QDateTime& value)
{
    type_ = FieldType::DateTime;
    value_ = value;
}

// A repeated name is not refused: FindParam then returns the earlier parameter. The reference
// stays good as the list grows, because each parameter is allocated separately.
Parameter& Parameters::CreateParam(FieldType type, const QString& name)
{
    items_.push_back(std::make_unique<Parameter>(name, type));
    return *items_.back();
}

Parameter* Parameters::FindParam(const QString& name)
{
    for (const auto& item : items_)
        if (rtl::equalIgnoringCase(item->Name(), name))
            return item.get();
    return nullptr;
}

// Removes each parameter of that name, duplicates included, which ends pointers and references to
// them.
void Parameters::RemoveParam(const QString& name)
{
    std::erase_if(items_, [&name](const auto& item) { return item->Name().compare(name, Qt::CaseInsensitive) == 0; });
}

Parameter& Parameters::ParamByName(const QString& name)
{
    if (Parameter* found = FindParam(name))
        return *found;
    throw DatabaseError(QStringLiteral("No se encontró el parámetro '%1'").arg(name));
}

ParamList Parameters::toServer() const
{
    ParamList list;
    list.reserve(items_.size());
    for (const auto& item : items_)
        list.append(Param{item->Name(), item->DataType(), item->Value()});
    return list;
}

} // namespace dataset
