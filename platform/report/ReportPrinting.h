#pragma once
// Printing prepared pages, and the report's page on a printer: its paper and
// the border the printer cannot print.

#include "platform/report/PageModel.h"

#include <QMarginsF>
#include <functional>
#include <vector>

class QPrinter;

namespace report {

// pagesDone of pageTotal sent so far; returning false cancels the job.
using PrintProgress = std::function<bool(int pagesDone, int pageTotal)>;

// Prints the printer's page range (all when none is chosen), full page;
// false when cancelled, and then the printer drops the job.
bool printPages(const std::vector<Page>& pages, QPrinter& printer, const PrintProgress& progress = {});

// Sets the printer to the page's paper, orientation and margins; margins
// the printer cannot take leave its own (printing draws the full page).
void usePage(QPrinter& printer, const PageSettings& page);
// The border the printer cannot print on the page's paper, in millimetres;
// the printer is left set to that paper.
QMarginsF unprintableBorderMm(QPrinter& printer, const PageSettings& page);
// The page with each margin at least as wide as the border.
PageSettings withinPrintableArea(PageSettings page, const QMarginsF& borderMm);

} // namespace report
