#pragma once
// TZsFecha: the date button. It opens a calendar on the date of its field
// and writes the chosen day into the field of its data source, starting an
// edit when the record is browsed (so the record rules run).

#include "framework/kit/FieldLink.h"

#include <QToolButton>

class QCalendarWidget;

class TZsFecha : public QToolButton {
    Q_OBJECT

public:
    explicit TZsFecha(QWidget* parent = nullptr);

    dataset::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(dataset::DataSource* source) { link_->SetDataSource(source); }
    const QString& DatField() const { return link_->DataField(); }
    void SetDatField(const QString& name) { link_->SetDataField(name); }

    QCalendarWidget* calendar() const { return calendar_; }
    // Writes date into the field; false when the record or the field refuses it.
    bool choose(const QDate& date);

private:
    void popup();

    kit::FieldLink* link_;
    QCalendarWidget* calendar_;
};
