#pragma once
// TLabel: a caption that names a control as its focus control: a click on
// the caption moves the focus there, and the information component reaches
// the control's field through it.

#include <QLabel>
#include <QPointer>

class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(const QString& caption = QString(), QWidget* parent = nullptr);

    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> focusControl_;
};
