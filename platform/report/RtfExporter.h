#pragma once
// RTF by our own small writer: one section per page, every text in a frame
// at its place on the page (the page header and footer bands too, as text of
// their page, so each page keeps its own page number), pictures as PNG and
// lines as drawing objects. Written page by page to the file as they come.

#include "platform/report/PageExporter.h"

#include <QSaveFile>

namespace report {

class RtfExporter : public PageExporter {
public:
    explicit RtfExporter(const QString& path);

    void addPage(const Page& page) override;
    void commit() override;

private:
    QSaveFile file_;
    bool firstPage_ = true;
};

} // namespace report
