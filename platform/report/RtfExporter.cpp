// Writing prepared pages as a flowing RTF document.
#include "platform/report/RtfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/RtfFlow.h"

namespace report {

RtfExporter::RtfExporter(const QString& path) : file_(path)
{
    openForWriting(file_);
}

void RtfExporter::addPage(const Page& page)
{
    if (firstPage_)
        writeAll(file_, rtf::documentStart(page));
    writeAll(file_, rtf::body(page, firstPage_));
    firstPage_ = false;
}

void RtfExporter::commit()
{
    writeAll(file_, rtf::documentEnd());
    commitFile(file_);
}

} // namespace report
