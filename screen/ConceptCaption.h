#pragma once
// The caption over the concept code follows the movement type, because the
// concept field holds a different kind of code for each type.

#include <QString>
#include <optional>

// The caption for the type, or nothing when the type keeps the caption
// it has ("O" and unknown types). Types compare exactly.
std::optional<QString> conceptCaptionFor(const QString& type);
