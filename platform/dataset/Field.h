#pragma once
// A field of a dataset: its name, type and presentation, and typed access to
// its value in the dataset's active record (the current record, the edit
// buffer while editing, or the record being calculated). Values live in the
// dataset; a field only describes and converts them.

#include "platform/dataset/ServerInterface.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace dataset {

class DataSet;

enum TFieldKind : quint8 { fkData, fkCalculated, fkLookup };

// What a declaration gives: enough for one line of a table of fields.
struct FieldDeclaration {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;              // characters for texts, 0 otherwise
    QString displayLabel;      // empty: the field name
    TFieldKind kind = fkData;
    int displayWidth = 0;      // 0: from the type and the size
};

class Field {
public:
    Field(dataset::DataSet& owner, const FieldDeclaration& declaration, int index);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    TFieldKind FieldKind() const { return kind_; }
    int Size() const { return size_; }
    int Index() const { return index_; }          // position in Fields()
    dataset::DataSet& DataSet() const { return owner_; }

    QString DisplayLabel() const;
    void SetDisplayLabel(const QString& label) { label_ = label; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Currency() const { return currency_; }
    void SetCurrency(bool currency) { currency_ = currency; }
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    const QString& EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString& format) { editFormat_ = format; }

    // Lookup fields: the value of LookupResultField in the first row of
    // LookupDataSet whose LookupKeyFields equal this record's KeyFields.
    const QString& KeyFields() const { return keyFields_; }
    void SetKeyFields(const QString& fields) { keyFields_ = fields; }
    dataset::DataSet* LookupDataSet() const { return lookupDataSet_; }
    void SetLookupDataSet(dataset::DataSet* dataSet) { lookupDataSet_ = dataSet; }
    const QString& LookupKeyFields() const { return lookupKeyFields_; }
    void SetLookupKeyFields(const QString& fields) { lookupKeyFields_ = fields; }
    const QString& LookupResultField() const { return lookupResultField_; }
    void SetLookupResultField(const QString& field) { lookupResultField_ = field; }

    // The value of the active record: a null QVariant for null; texts as
    // QString (fixed texts blank-padded to Size), SmallInt and Integer as
    // int, Float as double, DateTime as QDateTime, Blob as QByteArray.
    QVariant Value() const;
    QVariant AsVariant() const { return Value(); }
    bool IsNull() const;   // without reading the value
    QString AsString() const;        // null reads as empty text
    // The text without the trailing blanks that pad a fixed text, as
    // rtl::withoutPadding(AsString()), read without padding it first.
    QString AsUnpaddedString() const;
    // AsString() as a text field of atMost (> 0) characters keeps it: cut
    // to that many UTF-16 units, never splitting a surrogate pair; a stored
    // text is read already cut.
    QString AsString(qsizetype atMost) const;
    qint32 AsInteger() const;        // null reads as 0
    double AsFloat() const;          // null reads as 0
    QDateTime AsDateTime() const;    // null reads as an invalid date-time
    QString DisplayText() const;     // with DisplayFormat and the locale
    QString Text() const;            // with EditFormat and the locale

    // Assignment converts to the field's type (empty text into a number or
    // date clears it), runs OnValidate, stores, then runs OnChange. A value
    // the field cannot take, or an exception from OnValidate, keeps the old
    // value and raises.
    void SetValue(const QVariant& value);
    void SetAsVariant(const QVariant& value) { SetValue(value); }
    void SetAsString(const QString& value) { SetValue(QVariant(value)); }
    void SetAsInteger(qint32 value) { SetValue(QVariant(value)); }
    void SetAsFloat(double value) { SetValue(QVariant(value)); }
    void SetAsDateTime(const QDateTime& value) { SetValue(QVariant(value)); }
    void SetText(const QString& value) { SetAsString(value); }
    void Clear() { SetValue(QVariant()); }

    std::function<void(Field&)> OnValidate;
    std::function<void(Field&)> OnChange;

    // How this field shows a value of its own type (a grid row, a report).
    QString displayTextOf(const QVariant& value) const;
    QString editTextOf(const QVariant& value) const;
    // A value converted to this field's type and size; raises when it cannot.
    QVariant convert(const QVariant& value) const;
    // A stored value as the field presents it (fixed texts padded).
    QVariant present(const QVariant& stored) const;
    // A stored text, given as UTF-8, as the field presents it; without
    // padded, as it reads without its trailing blanks; with atMost (> 0),
    // as AsString(atMost) reads it.
    QString presentText(QByteArrayView stored, bool padded = true, qsizetype atMost = 0) const;

private:
    QString fitted(const QString& text) const;   // a text cut to the size and presented
    int exactDecimals() const;
    void pad(QString& text) const;

    dataset::DataSet& owner_;
    QString name_;
    FieldType type_;
    TFieldKind kind_;
    int size_;
    int index_;
    QString label_;
    int displayWidth_;
    int tag_ = 0;
    bool readOnly_ = false;
    bool currency_ = false;
    QString displayFormat_;
    QString editFormat_;
    QString keyFields_;
    dataset::DataSet* lookupDataSet_ = nullptr;
    QString lookupKeyFields_;
    QString lookupResultField_;
};

} // namespace dataset
