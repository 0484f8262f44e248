#pragma once
// An export format: takes prepared pages one at a time and writes them out.
// Nothing appears at the destination until commit(); an exporter destroyed
// without it (cancelled, failed) leaves no file behind, not even a partial one.

#include <QString>

namespace report {

struct Page;

// What a document says of itself: its title, author and subject, and the
// name (without suffix) a save dialog proposes for it.
struct DocumentInfo {
    QString title;
    QString author;
    QString subject;
    QString fileName;
};

class PageExporter {
public:
    virtual ~PageExporter() = default;
    // Before the first page; formats without such fields ignore it.
    virtual void setDocumentInfo(const DocumentInfo&) {}
    virtual void addPage(const Page& page) = 0;
    virtual void commit() = 0;
};

} // namespace report
