#pragma once
// The keys that open the list or calendar of an edit's button from the edit
// itself, as a combo box opens its list: F4 and Alt+Down. The button stays
// out of the Tab order; the keys act only while the edit has the focus and
// the button is enabled.

#include <QKeySequence>
#include <QList>

class QAbstractButton;
class QWidget;

namespace kit {

QList<QKeySequence> listKeys();

void openWithListKeys(QWidget& edit, QAbstractButton& button);

} // namespace kit
