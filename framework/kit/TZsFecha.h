#pragma once
// TZsFecha: the date button. It opens a calendar on the date of its field
// and writes the chosen day into the field of its data source. It works only
// while the record is edited or inserted: a browsed record is not changed by
// a date picked in passing, so the button is disabled then.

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
    // Writes date into the field; false when the record is not being edited
    // or the field refuses it.
    bool choose(const QDate& date);

private:
    void popup();
    void followState();

    kit::FieldLink* link_;
    QCalendarWidget* calendar_;
};
