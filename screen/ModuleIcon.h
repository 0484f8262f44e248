#pragma once
// The movement module's own 48 by 48 icon, drawn in code: a ledger sheet
// with a debit and a credit arrow.

#include <QIcon>

QIcon moduleIcon();
