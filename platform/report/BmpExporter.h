#pragma once
// BMP: one image per page at a stated resolution. The first page goes to the
// path given, page N after it to "<name>_N.bmp" beside it.

#include "platform/report/PageExporter.h"

#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <vector>

namespace report {

class BmpExporter : public PageExporter {
public:
    static constexpr int defaultDpi = 96;

    explicit BmpExporter(QString path, int dpi = defaultDpi);

    void addPage(const Page& page) override;
    void commit() override;

    static QString pagePath(const QString& path, int pageNumber);

private:
    QString path_;
    int dpi_;
    std::vector<std::unique_ptr<QTemporaryFile>> pages_;   // removed unless committed
};

} // namespace report
