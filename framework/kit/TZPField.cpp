// The picker button: a flat magnifier with the hint "Lupa".

#include "framework/kit/TZPField.h"

#include "framework/kit/Glyphs.h"
#include "framework/kit/SClientDataSet.h"

TZPField::TZPField(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(kit::glyphIcon(kit::Glyph::Magnifier));
    setToolTip(QStringLiteral("Lupa"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(24, 24);
    // pressed comes before clicked, for a mouse click and for click() alike.
    connect(this, &QAbstractButton::pressed, this, &TZPField::takeDataSetConnection);
}

void TZPField::takeDataSetConnection()
{
    if (!RemoteServer)
        if (const auto* clientDataSet = dynamic_cast<const SClientDataSet*>(DataSet))
            RemoteServer = clientDataSet->RemoteServer;
}
