#pragma once
// PDF through QPdfWriter: texts are written as text (searchable, copyable),
// pictures as images; the document is not encrypted, so printing, changing,
// copying and annotating are all allowed.

#include "platform/report/PageExporter.h"

#include <QPainter>
#include "platform/report/ExportFile.h"
#include <memory>

class QPdfWriter;

namespace report {

class PdfExporter : public PageExporter {
public:
    explicit PdfExporter(const QString& path);
    ~PdfExporter() override;

    void addPage(const Page& page) override;
    void commit() override;

private:
    ExportFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

} // namespace report
