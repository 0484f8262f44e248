#pragma once
// A progress line for the programs without a window (the host's headless
// modes, the setup tool): rewritten in place on standard error while it is a
// terminal, nothing at all when it is not (a pipe, a file, a script's log).

#include <QString>

namespace rtl {

class TerminalProgress {
public:
    TerminalProgress();
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The line to show; written only when its text changes.
    void show(const QString& line);
    // Ends the line shown, if any, so that other text starts on a line of
    // its own; a later show begins a new line.
    void finish();

private:
    bool terminal_;
    QString shown_;
};

} // namespace rtl
