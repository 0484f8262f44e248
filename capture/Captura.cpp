#include "capture/Captura.h"

TCaptura::TCaptura(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Captura"));
}

TCaptura::~TCaptura() = default;
