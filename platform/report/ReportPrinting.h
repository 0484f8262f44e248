#pragma once
// Printing prepared pages, and the report's page as a printer's page layout
// and back (page setup).

#include "platform/report/PageModel.h"

#include <QPageLayout>
#include <vector>

class QPrinter;

namespace report {

// Prints the printer's page range (all when none is chosen), full page.
void printPages(const std::vector<Page>& pages, QPrinter& printer);

QPageLayout pageLayoutOf(const PageSettings& page);
PageSettings pageSettingsOf(const QPageLayout& layout);

} // namespace report
