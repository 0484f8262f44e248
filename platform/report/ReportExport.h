#pragma once
// Exporting a report to a file: the exporter for a file name, and the two
// ways pages reach it, prepared as they go (nothing held) or from pages
// already prepared (the preview's). A progress callback sees each page
// written and can cancel; a cancelled export leaves no file.

#include "platform/report/PageModel.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class PageExporter;
class Report;

// By the file's suffix: pdf, rtf or bmp (any case); another raises ReportError.
std::unique_ptr<PageExporter> makeExporter(const QString& path);

// pagesDone counts the pages written so far; returning false cancels.
using ExportProgress = std::function<bool(int pagesDone)>;

// True when the file was written, false when cancelled.
bool exportReport(Report& report, PageExporter& exporter, const ExportProgress& progress = {});
bool exportPages(const std::vector<Page>& pages, PageExporter& exporter, const ExportProgress& progress = {});

} // namespace report
