#pragma once
// Whether a page the clerk sets up holds the report's layout. The layout
// keeps its size on every paper: its bands begin at the left margin and may
// reach into the right one, never past the paper's edge, and a page holds
// its headers, one record and its footer between the top and bottom
// margins. A page that holds less would cut values off at the edge or print
// a record over the footer.

#include "platform/report/ReportDefinition.h"

#include <QString>

namespace report {

struct PageRoom {
    QSizeF neededMm;   // the widest band, and a page's headers, one record and its footer
    QSizeF givenMm;    // from the left margin to the paper's right edge, and between the top and bottom margins

    bool holds() const;
};

PageRoom pageRoom(const ReportDefinition& definition, const PageSettings& page);

// What the clerk reads when the page does not hold the layout.
QString pageRoomRefusal(const PageRoom& room);

} // namespace report
