#pragma once
// The baseline of the report benchmarks: laid-out pages' texts drawn with
// plain QPainter calls on a QPdfWriter, as a program without the report
// engine would draw them.

#include "platform/report/PageModel.h"

#include <QString>
#include <vector>

namespace benchsupport {

void drawTextsDirectly(const std::vector<report::Page>& pages, const QString& path);

} // namespace benchsupport
