// The code combo box.

#include "framework/kit/TZsCmbCodigo.h"

TZsCmbCodigo::TZsCmbCodigo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

QStringList TZsCmbCodigo::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

// Filling an emptied combo box selects its first item, so a caller that wants another code
// selected must call SetCodigo afterwards.
void TZsCmbCodigo::SetItems(const QStringList& items)
{
    clear();
    addItems(items);
}

QString TZsCmbCodigo::Codigo() const
{
    const int index = currentIndex();
    return index >= 0 && index < Codigos.size() ? Codigos.at(index) : QString();
}

bool TZsCmbCodigo::SetCodigo(const QString& code)
{
    // The first match wins when a code is repeated. With three codes and two items, the third code
    // gives false and the selection stays.
    const int index = int(Codigos.indexOf(code));
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    return true;
}
