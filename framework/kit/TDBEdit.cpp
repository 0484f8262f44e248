// The data-aware edit.

#include "framework/kit/TDBEdit.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "framework/kit/ErrorDisplay.h"
#include "platform/dataset/FieldValue.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

#include <QKeyEvent>

namespace {

// Where a position of the shown text falls in the edit text: the edit text
// is the shown one less some characters (group separators), so the two are
// walked side by side and the dropped characters skipped.
int carriedPosition(const QString& shown, const QString& edited, int position)
{
    int at = 0;
    for (int i = 0; i < position && i < shown.size(); ++i) {
        if (at < edited.size() && shown.at(i) == edited.at(at))
            ++at;
    }
    return at;
}

bool editable(const dataset::Field* field)
{
    return !field || (field->FieldKind() == dataset::fkData && !field->ReadOnly());
}

} // namespace

TDBEdit::TDBEdit(QWidget* parent)
    : QLineEdit(parent), link_(new kit::FieldLink(this)), validator_(new kit::FieldTextValidator(this))
{
    setValidator(validator_);
    // Told once the edit has put its text back: not from inside the change.
    connect(validator_, &kit::FieldTextValidator::refusedLength, this, &TDBEdit::tellRefusedLength,
            Qt::QueuedConnection);
    connect(link_, &kit::FieldLink::refresh, this, &TDBEdit::followField);
    connect(link_, &kit::FieldLink::updateData, this, &TDBEdit::writeBack);
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    connect(this, &QLineEdit::returnPressed, this, &TDBEdit::writeBack);
}

void TDBEdit::SetMaxLength(int length)
{
    maxLength_ = std::max(length, 0);
    followField();
}

void TDBEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    followField();
}

void TDBEdit::followField()
{
    const dataset::Field* field = link_->field();
    const dataset::DataSet* data = link_->dataSet();
    const bool neverTyped = readOnly_ || !editable(field);
    showReadOnly(neverTyped || (data && data->CurrentRecordLocked()));
    // Tab passes over an edit that never takes typing; a click still reaches it.
    if (focusPolicy() != Qt::NoFocus)
        setFocusPolicy(neverTyped ? Qt::ClickFocus : Qt::StrongFocus);
    const int fieldSize = field && dataset::values::isText(field->DataType()) ? field->Size() : 0;
    validator_->setMaxLength(fieldSize > 0 && (maxLength_ == 0 || fieldSize < maxLength_) ? fieldSize : maxLength_);
    showValue();
}

void TDBEdit::tellRefusedLength(int length)
{
    const dataset::Field* field = link_->field();
    const QString name = field ? field->DisplayLabel() : DataField();
    kit::showError(rtl::Exception(validator_->refusal(name, length)));
}

// A read-only edit takes the window's colour, as a label's ground, so that
// it does not look as if it took typing; its own colour comes back with it.
void TDBEdit::showReadOnly(bool readOnly)
{
    if (readOnly == isReadOnly())
        return;
    QPalette shown = palette();
    if (readOnly) {
        editableBase_ = shown.color(QPalette::Base);
        shown.setColor(QPalette::Base, shown.color(QPalette::Window));
    } else {
        shown.setColor(QPalette::Base, editableBase_);
    }
    setPalette(shown);
    setReadOnly(readOnly);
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
    const QString shown = rtl::withoutPadding(link_->editing() ? field->Text() : field->DisplayText());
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

// Starting the edit shows the edit format; the clerk's selection, or caret,
// moves with the characters it was on.
bool TDBEdit::startEditKeepingSelection()
{
    if (link_->editing())
        return true;
    const QString shown = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    const bool caretAtStart = hasSelectedText() && cursorPosition() == start;
    if (!link_->startEdit())
        return false;
    const QString edited = text();
    const int from = carriedPosition(shown, edited, start);
    const int to = end == shown.size() ? int(edited.size()) : carriedPosition(shown, edited, end);
    if (from == to)
        setCursorPosition(from);
    else if (caretAtStart)
        setSelection(to, from - to);
    else
        setSelection(from, to - from);
    return true;
}

// The record keys (Ctrl with Inicio, Fin, RePág, AvPág) move through the
// records from an edit too: in one line, Inicio and Fin alone reach its ends.
bool TDBEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool recordKey = key->modifiers() == Qt::ControlModifier
            && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_PageUp
                || key->key() == Qt::Key_PageDown);
        if (recordKey) {
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    // Alt with a letter no mnemonic took is no typing.
    if (event->modifiers() & Qt::AltModifier && !event->text().isEmpty()) {
        event->ignore();
        return;
    }
    if (!isReadOnly() && changesText(event) && link_->field() && !startEditKeepingSelection()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    writeBack();
    QLineEdit::focusOutEvent(event);
}
