#pragma once
// A progress line for the headless modes: rewritten in place on standard
// error while it is a terminal, nothing at all when it is not (a pipe, a
// file, a script's log).

#include <QString>

class TerminalProgress {
public:
    TerminalProgress();
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The line to show; written only when its text changes.
    void show(const QString& line);

private:
    bool terminal_;
    QString shown_;
};
