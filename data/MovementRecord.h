#pragma once
// The layout of a movement of NM_DMOVS as QryNmDmovs declares it: the 27
// stored columns in table order and the ten display fields behind them.

#include "platform/dataset/Field.h"

#include <QList>

class SClientDataSet;

namespace dmovs {

QList<dataset::FieldDeclaration> movementFields();

// What a field declaration does not carry: the amount's currency flag
// and formats, the company-name lookup keys and the main table.
void configureMovementDataSet(SClientDataSet& movements);

} // namespace dmovs
