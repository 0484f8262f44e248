#pragma once
// The pieces of RTF the exporter writes: escaped text, positioned text
// frames, PNG pictures and line drawing objects, all in twips.

#include "platform/report/PageModel.h"

#include <QByteArray>
#include <QString>

namespace report::rtf {

int twips(qreal mm);
QByteArray escaped(const QString& text);
QByteArray documentStart();
QByteArray sectionStart(const Page& page, bool first);
QByteArray item(const PageItem& item);

} // namespace report::rtf
