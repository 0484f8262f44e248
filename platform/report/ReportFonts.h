#pragma once
// Fonts of the report: the QFont for a font of the definition, and the height
// a word-wrapped text takes at a width, measured device-independently so that
// the layout is the same whatever renders it.

#include "platform/report/ReportDefinition.h"

#include <QFont>

namespace report {

// pointScale corrects for a device whose logical resolution is not the one
// the page is drawn at (a zoomed preview).
QFont toQFont(const FontSpec& font, qreal pointScale = 1);

qreal wrappedTextHeightMm(const QString& text, const FontSpec& font, qreal widthMm);
qreal textWidthMm(const QString& text, const FontSpec& font);
qreal lineHeightMm(const FontSpec& font);
// How far a line of text reaches above and below its baseline.
qreal ascentMm(const FontSpec& font);
qreal descentMm(const FontSpec& font);
// The text cut to widthMm with an ellipsis: at the last blank when what
// stays fills at least half the width, else between letters.
QString elidedText(const QString& text, const FontSpec& font, qreal widthMm);

} // namespace report
