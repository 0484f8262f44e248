#pragma once
// The keys a clerk works with, as the help menu lists them: the navigator's,
// the one between the grid and the form, and those of the edits.

#include <QString>

class TZNavegador;

// One line per key, the key first; the navigator's keys are read from its
// buttons, so that the list says what the buttons do.
QString keyboardHelpText(const TZNavegador& navigator);
