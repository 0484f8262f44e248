#pragma once
// How a picker drives the capture dialog: AbrirCaptura hands the picker to
// EjecutarCaptura, which prepares the one dialog (Captura) for its query,
// opens the query once empty to learn its columns, shows the dialog modally
// and returns the accepted row's values to the picker. The state below is
// the unit's and outlives every pick.

#include <QString>
#include <QStringList>

class SDCOMConnection;
class TZPField;
namespace dataset { class DataSet; }

extern TZPField* PickerActual;            // the picker of the pick in course
extern QStringList* TitulosActuales;      // that picker's own Titulos
extern bool AceptadoPorDobleClic;
extern QString TextoAnterior;             // the search text before the last key

bool AbrirCaptura(TZPField* picker);

// True when the clerk accepted a row. Errors while preparing leave at once,
// before the dialog shows.
bool EjecutarCaptura(SDCOMConnection* remoteServer, dataset::DataSet* dataSet, const QStringList& SQL,
                     const QStringList& Variables, const QStringList& Destino, QStringList& Valores,
                     QStringList& Titulos, const QString& Titulo);
