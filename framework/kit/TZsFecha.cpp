// The date button and its calendar popup.

#include "framework/kit/TZsFecha.h"

#include "framework/kit/Glyphs.h"
#include "platform/dataset/Field.h"

#include <QCalendarWidget>
#include <QDateTime>

TZsFecha::TZsFecha(QWidget* parent)
    : QToolButton(parent), link_(new kit::FieldLink(this)), calendar_(new QCalendarWidget(this))
{
    setAutoRaise(true);
    setIcon(kit::glyphIcon(kit::Glyph::Calendar));
    // A click leaves the focus in the edit being typed in, so losing focus does not write its
    // text; popup asks for that itself.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(24, 24);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setGridVisible(true);
    // The signal comes from a double click or Enter on a day, so browsing through the months
    // writes nothing.
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& date) {
        calendar_->hide();
        choose(date);
    });
    connect(this, &QToolButton::clicked, this, &TZsFecha::popup);
    connect(link_, &kit::FieldLink::refresh, this, &TZsFecha::followState);
    // No field is linked yet, so the button starts disabled until the link reports one that can be
    // written.
    followState();
}

void TZsFecha::followState()
{
    const dataset::Field* field = link_->field();
    setEnabled(field && !field->ReadOnly());
}

void TZsFecha::popup()
{
    if (dataset::DataSource* source = link_->DataSource())
        emit source->updateData();   // the text an edit holds goes to the field first
    const dataset::Field* field = link_->field();
    // When the edit is refused the calendar does not open, so no day can be picked in vain.
    if (!field || !link_->startEdit())
        return;
    const QDateTime current = field->AsDateTime();
    // A field without a valid date opens the calendar on today.
    calendar_->setSelectedDate(current.isValid() ? current.date() : QDate::currentDate());
    // The button is 24 pixels high, so the popup's top left corner lands at its bottom left one.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}

bool TZsFecha::choose(const QDate& date)
{
    // The field receives midnight of the chosen day, so any time of day it held before is
    // replaced.
    return link_->write([&date](dataset::Field& field) { field.SetAsDateTime(QDateTime(date, QTime(0, 0))); });
}
