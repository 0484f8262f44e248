#pragma once
// Draws a prepared page with a painter: the one drawing code behind the
// preview, the printer, PDF and BMP.

#include "platform/report/OutlinedText.h"
#include "platform/report/PageModel.h"

#include <vector>

class QPainter;

namespace report {

// The resolution of the vector outputs, PDF and printer: a page drawn at it
// sets its texts as the layout measured them, while at a screen's (96 dpi)
// font sizes round to whole pixels and texts come out a few per cent wider.
constexpr int vectorResolutionDpi = 600;

// dotsPerMm is the painter device's resolution for the page; the painter
// draws from the page's top left corner at the device origin. Returns the
// characters drawn as outlines, for a PDF's text layer.
std::vector<OutlinedText> renderPage(QPainter& painter, const Page& page, qreal dotsPerMm);

} // namespace report
