#pragma once
// TDBRadioGroup: a data-aware radio group. Each item stores the value at the
// same line of Values (the item's own text when Values is shorter); a stored
// value that matches no item leaves every button unchecked.

#include "framework/kit/FieldLink.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

class TDBRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TDBRadioGroup(QWidget* parent = nullptr);

    dataset::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(dataset::DataSource* source) { link_->SetDataSource(source); }
    const QString& DataField() const { return link_->DataField(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }

    const QStringList& Items() const { return items_; }
    void SetItems(const QStringList& items);
    QStringList Values;

    int ItemIndex() const;

private:
    QString valueAt(int index) const;
    void showValue();
    void choose(int index);

    kit::FieldLink* link_;
    QButtonGroup* buttons_;
    QStringList items_;
};
