#include "data/DtmNmDmovs.h"

TDtmNmDmovs::TDtmNmDmovs(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmNmDmovs"));
}

TDtmNmDmovs::~TDtmNmDmovs() = default;
