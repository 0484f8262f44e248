#pragma once
// LocateValue: one searched value as the caller holds it, viewed and not
// copied: null, a whole number, a floating number, a text, or any value as
// a QVariant. A value of the key column's own kind is searched as it is;
// any other is converted to the column's type.

#include <QString>
#include <QStringView>
#include <QVariant>

namespace dataset {

class LocateValue {
public:
    enum Kind : quint8 { Null, Whole, Floating, Text, Variant };

    LocateValue() : kind_(Null), whole_(0) {}

    LocateValue(int number) : kind_(Whole), whole_(number) {}
    LocateValue(qint64 number) : kind_(Whole), whole_(number) {}
    LocateValue(double number) : kind_(Floating), floating_(number) {}
    LocateValue(QStringView text) : kind_(Text), text_(text) {}
    LocateValue(const QString& text) : kind_(Text), text_(text) {}
    LocateValue(const QVariant& value) : kind_(Variant), variant_(&value) {}

    Kind kind() const { return kind_; }
    qint64 whole() const { return whole_; }
    double floating() const { return floating_; }
    QStringView text() const { return text_; }
    const QVariant& variant() const { return *variant_; }
    // The value as a QVariant, for a conversion to another type.
    QVariant toVariant() const;

private:
    Kind kind_;
    union {
        qint64 whole_;
        double floating_;
        const QVariant* variant_;
    };
    QStringView text_;
};

} // namespace dataset
