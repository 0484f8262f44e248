#pragma once
// BMP: one image per page at a stated resolution. The first page goes to the
// path given, page N after it to "<name>_N.bmp" beside it, N of six digits
// with leading zeros so that the pages sort in their order. Each page is
// rendered and written to its own unnamed file as it comes; commit checks
// every name, then links the whole set into place and removes the pages of
// an earlier, longer set, so that until then the old set stays as it was. A
// page of at most 256 colours is written with a palette, 8 bits a pixel
// instead of 24.

#include "platform/report/PageExporter.h"

#include <QString>
#include <memory>
#include <vector>

namespace report {

class ExportFile;

class BmpExporter : public PageExporter {
public:
    static constexpr int defaultDpi = 96;

    explicit BmpExporter(QString path, int dpi = defaultDpi);
    ~BmpExporter() override;

    void addPage(const Page& page) override;
    void commit() override;

    static QString pagePath(const QString& path, int pageNumber);

private:
    QString path_;
    int dpi_;
    std::vector<std::unique_ptr<ExportFile>> pages_;   // gone unless committed
};

} // namespace report
