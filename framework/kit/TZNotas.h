#pragma once
// TZNotas: the notes button of a screen. It opens the notes of the form
// (Forma) for the current value of the key field (Campo) of its dataset, or
// of the form itself when Campo is empty, in the company the framework sets
// in Empresa; notes are written under Usuario.

#include "platform/win/Bstr.h"

#include <QToolButton>

class SDCOMConnection;
namespace dataset { class DataSet; }
namespace kit { struct NotesKey; }

class TZNotas : public QToolButton {
    Q_OBJECT

public:
    explicit TZNotas(QWidget* parent = nullptr);
    ~TZNotas() override;

    dataset::DataSet* DataSet = nullptr;
    QString TituloForma;
    QString Forma;
    QString Campo;
    BSTR Usuario = nullptr;            // owned; assign with assignBstr
    // The connection of the notes; when unset, that of DataSet.
    SDCOMConnection* RemoteServer = nullptr;
    int Empresa = 0;

    // The notes the button opens now; raises when there is no record to
    // take the key from.
    kit::NotesKey key() const;
    void Mostrar();

private:
    SDCOMConnection* connection() const;
};
