#pragma once
// What the clerk's session asks of whoever shows it, as interfaces without
// widgets: the screen answers them with its dialogs and labels, a test or a
// headless run with plain values.

#include <QStringList>

namespace session {

// The clerk's answer to "there are changes not yet applied".
enum class PendingAnswer {
    Apply,     // post the edit in progress and apply the log
    Discard,   // cancel the edit and drop the log
    Keep,      // change nothing and stay where the work is
};

// What the clerk is about to do when the question is asked.
enum class PendingOccasion {
    Closing,         // closing the program
    CompanyChange,   // choosing another company
    Filtering,       // running the filter or the query by example
    Refreshing,      // reading the movements again
    Printing,        // the report of the movements, previewed or printed
    Exporting,       // the grid of the movements written to a file
};

class PendingChangesQuestion {
public:
    virtual ~PendingChangesQuestion() = default;
    virtual PendingAnswer askAboutPendingChanges(PendingOccasion occasion) = 0;
};

// Where the changes the server refused are put before the clerk, with the
// server's reason, for the clerk to settle them.
class RefusedChangesView {
public:
    virtual ~RefusedChangesView() = default;
    virtual void showRefusedChanges() = 0;
};

// The company change's steps that belong to the screen, in the order the
// session runs them (see ClerkSession::changeCompany).
class CompanyView {
public:
    virtual ~CompanyView() = default;
    // Steps 2 to 6: the related programs' entries asked of the server and
    // handed to their labels.
    virtual void showRelatedPrograms() = 0;
    // Step 9: the information keys of the labels.
    virtual void registerInformationKeys() = 0;
};

} // namespace session
