#pragma once
// The two operations of the movement screen that the data module calls,
// found by name on whatever object the screen is: the data module holds no
// widget type.

#include <QString>

class QObject;

namespace dmovs {

// The screen's CodiUsua. Raises when there is no screen or it has no such operation.
QString screenUserCode(QObject* screen);

// The screen's Refrescar with the movement type, when there is a screen
// that offers it; nothing to refresh otherwise.
void refreshScreen(QObject* screen, const QString& type);

} // namespace dmovs
