#pragma once
// TDtmGnLibre: the framework's shared free-query data module, one instance
// per process reached through the global DtmGnLibre.

#include <QObject>

class TDtmGnLibre : public QObject {
    Q_OBJECT

public:
    explicit TDtmGnLibre(QObject* owner = nullptr);
    ~TDtmGnLibre() override;
};

extern TDtmGnLibre* DtmGnLibre;
