#pragma once
// The screen is laid out in pixels at 96 dots per inch with Arial at the
// size whose text height is 14; on another scale it grows as a whole.

#include <QFont>
#include <QRect>

class QWidget;

// The factor between the widget's logical dots per inch and 96.
double layoutScale(const QWidget& widget);

// Arial (Liberation Sans where Arial is missing) at the pixel size whose
// line height is 14 at scale 1.
QFont screenFont(double scale);

QRect scaledRect(int left, int top, int width, int height, double scale);
