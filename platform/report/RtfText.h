#pragma once
// The pieces of RTF the exporter writes, in twips: escaped text, runs of
// text in a report font (with page-number and page-count fields), PNG
// pictures and line drawing objects anchored to the page.

#include "platform/report/PageModel.h"

#include <QByteArray>
#include <QString>

namespace report::rtf {

int twips(qreal mm);
// Control characters other than a line feed (a line break) become blanks.
QByteArray escaped(const QString& text);
// A group in the item's font; its fieldText's marks as PAGE and NUMPAGES
// fields, showing this page's values until the reader updates them.
QByteArray run(const PageItem& item);
QByteArray pictureData(const PageItem& item);
// A line as a drawing object at its place on the page.
QByteArray drawingObject(const PageItem& line);

} // namespace report::rtf
