#pragma once
// The baseline of the report benchmarks: laid-out pages' texts drawn with
// plain QPainter calls on a QPdfWriter, as a program without the report
// engine would draw them: each font made once and set when it changes, a
// text wrapped only when it is not one fitted line.

#include "platform/report/PageModel.h"

#include <QString>
#include <vector>

namespace benchsupport {

void drawTextsDirectly(const std::vector<report::Page>& pages, const QString& path);

} // namespace benchsupport
