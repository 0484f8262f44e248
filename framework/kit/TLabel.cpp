// The label with a focus control.

#include "framework/kit/TLabel.h"

#include <QMouseEvent>

// A press on the label gives the focus to its focus control, if that still exists and is enabled,
// before QLabel handles it.
TLabel::TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void TLabel::SetFocusControl(QWidget* control)
{
    focusControl_ = control;
    setBuddy(control);
}

void TLabel::mousePressEvent(QMouseEvent* event)
{
    if (focusControl_ && focusControl_->isEnabled())
        focusControl_->setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(event);
}
