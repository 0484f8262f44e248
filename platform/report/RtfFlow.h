#pragma once
// The report as a document that flows, which a word processor lays out in
// time proportional to its pages: the page header and column header bands
// as the document's header, the page footer band as its footer (the page
// number and count as fields), every other band in the body; all of them
// as paragraphs, one per line of texts, with tab stops at the texts' places
// in millimetres, exact line heights and the space between lines as space
// before, rules as paragraph borders, a tall picture in a table cell beside
// its lines (no frame anywhere), and a page break where the report breaks.

#include "platform/report/PageExporter.h"
#include "platform/report/PageModel.h"

#include <QByteArray>

namespace report::rtf {

// From the first page: the document's information, the page size and
// margins, the header and the footer.
QByteArray documentStart(const Page& first, const DocumentInfo& info);
QByteArray body(const Page& page, bool first);
QByteArray documentEnd();

} // namespace report::rtf
