// Writing prepared pages as an RTF document, one section per page.
#include "platform/report/RtfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/RtfText.h"

namespace report {
RtfExporter::RtfExporter(const QString& path) : file_(path)
{
    openForWriting(file_);
    writeAll(file_, rtf::documentStart());
}

void RtfExporter::addPage(const Page& page)
{
    QByteArray rtf = rtf::sectionStart(page, firstPage_);
    for (const PageItem& item : page.items)
        rtf += rtf::item(item);
    writeAll(file_, rtf);
    firstPage_ = false;
}

void RtfExporter::commit()
{
    writeAll(file_, "}\n");
    commitFile(file_);
}

} // namespace report
