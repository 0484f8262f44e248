#pragma once
// PDF through QPdfWriter: texts are written as text (searchable, copyable)
// in the subsets of the fonts they use (named as subsets), and characters
// the writer cannot map back to text as outlines with invisible text behind
// them; pictures as images. The document is
// not encrypted, so printing, changing, copying and annotating are all
// allowed. Its title, author and subject are the report's.

#include "platform/report/ExportFile.h"
#include "platform/report/PageExporter.h"
#include "platform/report/PdfDocumentInfo.h"
#include "platform/report/PdfHiddenText.h"

#include <QPainter>
#include <memory>

class QPdfWriter;

namespace report {

class PdfExporter : public PageExporter {
public:
    explicit PdfExporter(const QString& path);
    ~PdfExporter() override;

    void setDocumentInfo(const DocumentInfo& info) override { info_ = info; }
    void addPage(const Page& page) override;
    void commit() override;

private:
    ExportFile file_;
    PdfWriterDevice device_;
    DocumentInfo info_;
    PdfHiddenText hiddenText_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

} // namespace report
