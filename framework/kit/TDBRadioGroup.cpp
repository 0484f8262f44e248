// The data-aware radio group.

#include "framework/kit/TDBRadioGroup.h"

#include "platform/dataset/Field.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

// Keeps a set of radio buttons in step with one dataset field. The link's refresh signal leads to
// showValue(), and a click leads through choose() to a write on the link. Button ids are item
// positions, so one index finds the item, its button and its stored value.
TDBRadioGroup::TDBRadioGroup(QWidget* parent)
    : QGroupBox(parent), link_(new kit::FieldLink(this)), buttons_(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    layout()->setContentsMargins(6, 2, 6, 2);
    layout()->setSpacing(0);
    connect(link_, &kit::FieldLink::refresh, this, &TDBRadioGroup::showValue);
    connect(buttons_, &QButtonGroup::idClicked, this, &TDBRadioGroup::choose);
}

void TDBRadioGroup::SetItems(const QStringList& items)
{
    for (QAbstractButton* button : buttons_->buttons())
        delete button;
    items_ = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        buttons_->addButton(button, i);
        layout()->addWidget(button);
    }
    showValue();
}

int TDBRadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

QString TDBRadioGroup::valueAt(int index) const
{
    return index < Values.size() ? Values.at(index) : items_.value(index);
}

void TDBRadioGroup::showValue()
{
    const dataset::Field* field = link_->field();
    const QString value = field ? field->AsString().trimmed() : QString();
    int match = -1;
    for (int i = 0; i < items_.size() && match < 0; ++i)
        if (field && !field->IsNull() && valueAt(i) == value)
            match = i;
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // while a match of -1 clears them all.
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons())
        button->setChecked(buttons_->id(button) == match);
    buttons_->setExclusive(true);
}

void TDBRadioGroup::choose(int index)
{
    const QString value = valueAt(index);
    // The clicked button is already checked by now; when the write fails, showValue() goes back to
    // the field's value.
    if (!link_->write([&value](dataset::Field& field) { field.SetAsString(value); }))
        showValue();
}
