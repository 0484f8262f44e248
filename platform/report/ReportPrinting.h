#pragma once
// Printing prepared pages, and the report's page as a printer's page layout
// and back (page setup).

#include "platform/report/PageModel.h"

#include <QPageLayout>
#include <functional>
#include <vector>

class QPrinter;

namespace report {

// pagesDone of pageTotal sent so far; returning false cancels the job.
using PrintProgress = std::function<bool(int pagesDone, int pageTotal)>;

// Prints the printer's page range (all when none is chosen), full page;
// false when cancelled, and then the printer drops the job.
bool printPages(const std::vector<Page>& pages, QPrinter& printer, const PrintProgress& progress = {});

QPageLayout pageLayoutOf(const PageSettings& page);
PageSettings pageSettingsOf(const QPageLayout& layout);

} // namespace report
