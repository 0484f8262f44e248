#pragma once
// A movement-like report for the tests of the engine: a company header with
// logo, two ruled lines, a 44 mm detail band per movement with a before-print
// step, a summary count and a footer read through the get-value callback.

#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"

#include <QImage>

namespace report::testing {

struct SampleReport {
    explicit SampleReport(int movements, QByteArray logo = pngLogo());

    static QByteArray pngLogo();
    // Detail bands that fit between the headers and the footer of a page.
    static constexpr int bandsPerPage = 5;

    MemoryDataSource company;
    MemoryDataSource movements;
    Report report;
    int beforePrintCalls = 0;
};

} // namespace report::testing
