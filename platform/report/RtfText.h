#pragma once
// The pieces of RTF the exporter writes, in twips: escaped text, runs of
// text in a report font (with page-number and page-count fields), frames
// anchored to the page, PNG pictures and line drawing objects.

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
// An item in a frame or drawing object of its own at its place on the page.
QByteArray positioned(const PageItem& item);

} // namespace report::rtf
