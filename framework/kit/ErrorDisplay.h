#pragma once
// Where the kit's widgets send an error caught at their event boundary. The
// framework installs the process's one exception display here; until then a
// plain message box shows the error's text.

#include <exception>
#include <utility>

namespace kit {

using ErrorDisplay = void (*)(const std::exception& error);

void setErrorDisplay(ErrorDisplay display);
// Shows the error, unless it was shown in a window of its own already.
void showError(const std::exception& error);

// Runs step; an exception it raises is shown and reported as false.
template <class Step>
bool guarded(Step&& step)
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception& error) {
        showError(error);
        return false;
    }
}

} // namespace kit
