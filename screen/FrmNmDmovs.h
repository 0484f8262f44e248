#pragma once
// TFrmNmDmovs: the maintenance screen of the payroll accounting movements,
// the window the host embeds.

#include "framework/norma/FormaMaestro.h"

class TFrmNmDmovs : public TfrmFormaMaestro {
    Q_OBJECT

public:
    explicit TFrmNmDmovs(QWidget* parent = nullptr);
    ~TFrmNmDmovs() override;

    Q_INVOKABLE void FormCreate(QObject* Sender);

    Q_INVOKABLE QString CodiUsua();
};
