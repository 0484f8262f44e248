#pragma once
// The movement module's own icon, drawn in code on a 48 by 48 grid: a ledger
// sheet with a debit and a credit arrow. Drawn again at each size asked, so
// that the desktop's icon sizes are as sharp as the window's.

#include <QIcon>
#include <QImage>

class QPainter;

QIcon moduleIcon();

// The icon drawn on a square of the given side, transparent around the sheet.
QImage moduleIconImage(int size);

// The icon painted on a square of the given side at the painter's origin
// (a picture, a printer, a scalable drawing).
void paintModuleIcon(QPainter& painter, qreal side);
