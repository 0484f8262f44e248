#pragma once
// Draws a prepared page with a painter: the one drawing code behind the
// preview, the printer, PDF and BMP.

#include "platform/report/PageModel.h"

class QPainter;

namespace report {

// dotsPerMm is the painter device's resolution for the page; the painter
// draws from the page's top left corner at the device origin.
void renderPage(QPainter& painter, const Page& page, qreal dotsPerMm);

} // namespace report
