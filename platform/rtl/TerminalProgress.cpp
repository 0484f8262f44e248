/*
 * Redraws one line on standard error by returning the carriage and overwriting, with shown_
 * remembering what the terminal's current line holds.
 */
#include "platform/rtl/TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

namespace rtl {

TerminalProgress::TerminalProgress() : terminal_(isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::finish()
{
    if (terminal_ && !shown_.isEmpty())
        std::fputs("\n", stderr);
    // Emptied so a second finish, such as the destructor's, adds no newline.
    shown_.clear();
}

void TerminalProgress::show(const QString& line)
{
    if (!terminal_ || line == shown_)
        return;
    // Blanks over the rest of a longer line shown before.
    const QString padded = line.leftJustified(shown_.size());
    shown_ = line;
    std::fprintf(stderr, "\r%s", padded.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace rtl
