#pragma once
// TDtmGnLibre: the framework's shared free-query data module, one instance
// per process reached through the global DtmGnLibre.

#include <QObject>
#include <QVariantList>

class SClientDataSet;

class TDtmGnLibre : public QObject {
    Q_OBJECT

public:
    explicit TDtmGnLibre(QObject* owner = nullptr);
    ~TDtmGnLibre() override;

    // Reopens the dataset with its parameters, in order, set to the values.
    void ReConsultar(SClientDataSet& dataSet, const QVariantList& values);
};

extern TDtmGnLibre* DtmGnLibre;
