// The picker button: a flat magnifier with the hint "Lupa".

#include "framework/kit/TZPField.h"

#include "framework/kit/Glyphs.h"

TZPField::TZPField(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(kit::glyphIcon(kit::Glyph::Magnifier));
    setToolTip(QStringLiteral("Lupa"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(24, 24);
}
