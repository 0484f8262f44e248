#pragma once
// The typed, named parameters of a dataset's statement (":codempr"), filled
// before the dataset opens and sent with the command text. Names match
// case-insensitively.

#include "platform/dataset/ServerInterface.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace dataset {

class Parameter {
public:
    Parameter(QString name, FieldType type) : name_(std::move(name)), type_(type) {}

    const QString& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    void SetDataType(FieldType type) { type_ = type; }

    const QVariant& Value() const { return value_; }
    void SetValue(const QVariant& value) { value_ = value; }
    bool IsNull() const { return value_.isNull(); }
    void Clear() { value_ = QVariant(); }

    // Each typed assignment also sets the parameter's type.
    void SetAsSmallInt(qint16 value);
    void SetAsInteger(qint32 value);
    void SetAsFloat(double value);
    void SetAsString(const QString& value);
    void SetAsDateTime(const QDateTime& value);
    qint32 AsInteger() const { return value_.toInt(); }
    double AsFloat() const { return value_.toDouble(); }
    QString AsString() const { return value_.toString(); }
    QDateTime AsDateTime() const { return value_.toDateTime(); }

private:
    QString name_;
    FieldType type_;
    QVariant value_;
};

class Parameters {
public:
    Parameter& CreateParam(FieldType type, const QString& name);
    Parameter& ParamByName(const QString& name);   // raises when missing
    Parameter* FindParam(const QString& name);
    void RemoveParam(const QString& name);         // nothing when missing
    Parameter& operator[](int index) { return *items_.at(index); }
    int Count() const { return int(items_.size()); }
    void Clear() { items_.clear(); }

    ParamList toServer() const;

private:
    std::vector<std::unique_ptr<Parameter>> items_;
};

} // namespace dataset
