#pragma once
// The joints between the started module's parts, made by type: the data
// module reaches the application server and the company list through the
// clerk's session and asks the screen for the user; the screen follows the
// data module's notices; the session reloads the data module's catalog and
// writes its report.

class TDtmNmDmovs;
class TFrmNmDmovs;
namespace session { class ClerkSession; }

// Before the screen exists: the data module's datasets on the session's
// connection, its company-name lookup and report over the session's company
// list, and the session given the catalog and the report.
void joinDataToSession(TDtmNmDmovs& data, session::ClerkSession& session);

// Once the screen exists: the data module asks it for the user, and the
// concept caption follows the movement in front of the clerk.
void joinScreenToData(TFrmNmDmovs& screen, TDtmNmDmovs& data);
