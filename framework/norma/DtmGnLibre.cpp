/*
 * Reruns a dataset's query with new parameter values, and keeps the global pointer from outliving
 * the module it names.
 */
#include "framework/norma/DtmGnLibre.h"

#include "framework/kit/SClientDataSet.h"
#include "platform/rtl/Exception.h"

TDtmGnLibre* DtmGnLibre = nullptr;

TDtmGnLibre::TDtmGnLibre(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmGnLibre"));
}

TDtmGnLibre::~TDtmGnLibre()
{
    // Another instance may be the one in the global, and destroying this one must not clear it.
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}

void TDtmGnLibre::ReConsultar(SClientDataSet& dataSet, const QVariantList& values)
{
    dataset::Parameters& params = dataSet.Params();
    // Checked before closing, so a refused call leaves the dataset as it was. Fewer values are
    // accepted: with three parameters and two values, the third keeps its own.
    if (values.size() > params.Count())
        throw rtl::Exception(QStringLiteral("%1 tiene %2 parámetros y se enviaron %3 valores")
                                 .arg(dataSet.objectName()).arg(params.Count()).arg(values.size()));
    dataSet.Close();
    for (int i = 0; i < values.size(); ++i)
        params[i].SetValue(values.at(i));
    dataSet.Open();
}
