#pragma once
// RTF by our own small writer, as a document that flows (see RtfFlow.h):
// header and footer once, each page's bands as paragraphs at their places.
// Written page by page to the file as they come.

#include "platform/report/PageExporter.h"

#include "platform/report/ExportFile.h"

namespace report {

class RtfExporter : public PageExporter {
public:
    explicit RtfExporter(const QString& path);

    void setDocumentInfo(const DocumentInfo& info) override { info_ = info; }
    void addPage(const Page& page) override;
    void commit() override;

private:
    ExportFile file_;
    bool firstPage_ = true;
    DocumentInfo info_;
};

} // namespace report
