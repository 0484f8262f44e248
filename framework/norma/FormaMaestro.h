#pragma once
// TfrmFormaMaestro: the master form every maintenance screen of the suite
// derives from. It owns the connection to the application server and the
// frame the screens share; a descendant replaces a handler by declaring one
// of the same name that calls this one first.

#include <QWidget>

class SDCOMConnection;

class TfrmFormaMaestro : public QWidget {
    Q_OBJECT

public:
    explicit TfrmFormaMaestro(QWidget* parent = nullptr);
    ~TfrmFormaMaestro() override;

    SDCOMConnection* DCOMCnction;

    Q_INVOKABLE void FormCreate(QObject* Sender);

    // Width, then height; values below the form's minimum are raised to it.
    void CambiarTamano(int width, int height);
    void CambiarAltura(int height);
};
