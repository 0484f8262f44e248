#pragma once
// An export format: takes prepared pages one at a time and writes them out.
// Nothing appears at the destination until commit(); an exporter destroyed
// without it (cancelled, failed) leaves no file behind, not even a partial one.

namespace report {

struct Page;

class PageExporter {
public:
    virtual ~PageExporter() = default;
    virtual void addPage(const Page& page) = 0;
    virtual void commit() = 0;
};

} // namespace report
