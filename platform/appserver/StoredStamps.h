#pragma once
// The stamps the database wrote itself, read back after an apply: the
// dataset keeps them in its rows, so that the screen shows what is stored
// and the next save of the same row finds it by the values it really has.

#include "platform/appserver/Backend.h"

namespace appserver {

struct Provider;

// Fills the `stored` values of every applied insert and edit, read after
// the apply's commit in a few statements; a row gone in between (deleted by
// another clerk) gets none.
void readStoredStamps(Backend& backend, const Provider& provider, const dataset::Delta& delta,
                      QList<dataset::ChangeResult>& results);

} // namespace appserver
