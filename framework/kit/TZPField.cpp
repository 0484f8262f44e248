// The picker button: a flat magnifier with the hint "Lupa".

#include "framework/kit/TZPField.h"

#include "framework/kit/Glyphs.h"
#include "framework/kit/SDCOMConnection.h"

TZPField::TZPField(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(kit::glyphIcon(kit::Glyph::Magnifier));
    setToolTip(QStringLiteral("Lupa"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(24, 24);
    // pressed comes before clicked, for a mouse click and for click() alike.
    connect(this, &QAbstractButton::pressed, this, &TZPField::takeFormConnection);
}

void TZPField::takeFormConnection()
{
    for (QWidget* owner = parentWidget(); owner && !RemoteServer; owner = owner->parentWidget())
        RemoteServer = owner->findChild<SDCOMConnection*>(QString(), Qt::FindDirectChildrenOnly);
}
