// Shortcuts on the edit that press its button.

#include "framework/kit/ListKeys.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcut>

namespace kit {

// Ties F4 and Alt+Down on an edit to a click of its button, with one shortcut for each key of the
// list.
QList<QKeySequence> listKeys()
{
    return {QKeySequence(Qt::Key_F4), QKeySequence(Qt::ALT | Qt::Key_Down)};
}

void openWithListKeys(QWidget& edit, QAbstractButton& button)
{
    for (const QKeySequence& key : listKeys()) {
        auto* shortcut = new QShortcut(key, &edit);
        // The default context covers the whole window, where two edits with the same keys would
        // make them ambiguous.
        shortcut->setContext(Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &button, [target = QPointer<QAbstractButton>(&button)] {
            if (target && target->isEnabled())
                target->click();
        });
    }
}

} // namespace kit
