// The data-aware edit.

#include "framework/kit/TDBEdit.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>

namespace {

QString withoutPadding(QString text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

} // namespace

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_(new kit::FieldLink(this))
{
    connect(link_, &kit::FieldLink::refresh, this, &TDBEdit::showValue);
    connect(link_, &kit::FieldLink::updateData, this, &TDBEdit::writeBack);
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    connect(this, &QLineEdit::returnPressed, this, &TDBEdit::writeBack);
}

void TDBEdit::SetMaxLength(int length)
{
    setMaxLength(length > 0 ? length : 32767);
}

void TDBEdit::showValue()
{
    if (typed_ && hasFocus() && link_->editing())
        return;   // the clerk's text stays until it is written or refused
    typed_ = false;
    const dataset::Field* field = link_->field();
    if (!field) {
        clear();
        return;
    }
    // Leave an unchanged text alone so that the clerk's selection survives.
    const QString shown = withoutPadding(link_->editing() ? field->Text() : field->DisplayText());
    if (shown != text())
        setText(shown);
}

void TDBEdit::writeBack()
{
    if (!typed_)
        return;
    typed_ = false;
    const QString typed = text();
    if (!link_->write([&typed](dataset::Field& field) { field.SetText(typed); }))
        showValue();
}

bool TDBEdit::changesText(const QKeyEvent* event) const
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    return !event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && changesText(event) && link_->field()) {
        const dataset::Field* field = link_->field();
        if (field->ReadOnly() || !link_->startEdit()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    writeBack();
    QLineEdit::focusOutEvent(event);
}
