#pragma once
// TZsFecha: the date button. It opens a calendar on the date of its field
// and writes the chosen day into the field of its data source. Like typing
// in an edit, a click on a browsed record starts its edit (the record's
// rules may refuse it); a date typed and not yet written goes to the field
// first, so the calendar opens on what the clerk sees.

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
    // Writes date into the field, starting the edit when browsing; false when
    // the edit or the field refuses it.
    bool choose(const QDate& date);

private:
    void popup();
    void followState();

    kit::FieldLink* link_;
    QCalendarWidget* calendar_;
};
