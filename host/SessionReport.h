#pragma once
// The framework globals as one JSON object keyed by their names, the
// password masked.

#include <QByteArray>

QByteArray sessionJson();
