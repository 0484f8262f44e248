// Writing prepared pages as a flowing RTF document.
#include "platform/report/RtfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/RtfFlow.h"

namespace report {

RtfExporter::RtfExporter(const QString& path) : file_(path) {}

void RtfExporter::addPage(const Page& page)
{
    if (firstPage_)
        file_.write(rtf::documentStart(page, info_));
    file_.write(rtf::body(page, firstPage_));
    firstPage_ = false;
}

void RtfExporter::commit()
{
    file_.write(rtf::documentEnd());
    file_.commit();
}

} // namespace report
