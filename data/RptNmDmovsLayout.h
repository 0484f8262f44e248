#pragma once
// The layout of the movement report frxRptNmDmovs: US Letter portrait, a page
// header with the company's logo, name and tax number, two ruled lines, one
// 44 mm block per movement, the count of movements and a footer with the
// program, the user and the credits.

#include "platform/report/ReportDefinition.h"

// The detail band's before-print step is left empty for the report to bind.
report::ReportDefinition rptNmDmovsLayout();
