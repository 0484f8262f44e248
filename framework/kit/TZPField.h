#pragma once
// TZPField: the picker button beside a coded field. It carries what the
// capture dialog needs (the pick statement, the columns to take, where they
// go, the titles) and receives the accepted row back. Its click is handled
// by the screen, which hands the picker to the capture dialog. Unless told
// otherwise, a picker runs its pick statement on the connection of the
// dataset it fills, which it takes when it is pressed, before its click runs.

#include <QString>
#include <QStringList>
#include <QToolButton>

class SDCOMConnection;
namespace dataset { class DataSet; }

class TZPField : public QToolButton {
    Q_OBJECT

public:
    explicit TZPField(QWidget* parent = nullptr);

    QStringList Variables;        // columns of the pick list to take
    QStringList Destino;          // fields of DataSet that receive them
    QString Titulo;               // caption of the pick dialog
    QStringList Titulos;          // column titles
    dataset::DataSet* DataSet = nullptr;
    QString DataBaseName;
    QString LookUpField;
    SDCOMConnection* RemoteServer = nullptr;
    QStringList SQL;              // the pick statement, one clause per line
    QStringList Valores;          // values of the accepted row, one per variable
    QString LookUpValue;
    int Tag = 0;                  // how the pick list opens

private:
    void takeDataSetConnection();
};
