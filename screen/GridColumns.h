#pragma once
// The columns of the movement grid, in order. Titles come from the fields'
// display labels; the three consecutive numbers are read-only and grey.

#include "framework/kit/DataSetModel.h"

#include <QColor>
#include <QList>

// The grey of the read-only consecutive numbers, in the grid and the edits.
inline const QColor kConsecutiveGrey = QColor(0xE9, 0xE9, 0xE9);

QList<kit::GridColumn> movementGridColumns();
