#pragma once
// TDtmNmDmovs: the movement data module. It holds every dataset of the
// screen: the movements, the company-scoped lookup catalog and the employee query.

#include <QObject>

class TDtmNmDmovs : public QObject {
    Q_OBJECT

public:
    explicit TDtmNmDmovs(QObject* owner = nullptr);
    ~TDtmNmDmovs() override;
};
