// The picker invocation: how the one capture dialog is prepared for a
// picker, run modally, and what comes back to the picker.

#include "capture/PickerInvocation.h"

#include "capture/Captura.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/TZPField.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatSettings.h"

TZPField* PickerActual = nullptr;
QStringList* TitulosActuales = nullptr;
bool AceptadoPorDobleClic = false;
QString TextoAnterior;

namespace {

// Any line with WHERE anywhere in it, also inside a word.
bool hasWhere(const QStringList& sql)
{
    for (const QString& line : sql)
        if (line.toUpper().contains(QLatin1String("WHERE")))
            return true;
    return false;
}

void prepareDateFormat(TZSDBQbe& qbe)
{
    QString& format = rtl::formatSettings().shortDateFormat;
    if (rtl::isBlank(format))
        format = QStringLiteral("dd/MM/yyyy");   // for the whole process, not only the dialog
    qbe.FormatoFecha = format;
    qbe.BusquedaParcial = true;
    qbe.Inicializar(false);
}

} // namespace

bool AbrirCaptura(TZPField* picker)
{
    Captura->FBoAbrir = picker->Tag == 0;
    PickerActual = picker;
    return EjecutarCaptura(picker->RemoteServer, picker->DataSet, picker->SQL, picker->Variables, picker->Destino,
                           picker->Valores, picker->Titulos, picker->Titulo);
}

bool EjecutarCaptura(SDCOMConnection* remoteServer, dataset::DataSet* dataSet, const QStringList& SQL,
                     const QStringList& Variables, const QStringList& Destino, QStringList& Valores,
                     QStringList& Titulos, const QString& Titulo)
{
    TCaptura& dialog = *Captura;
    AceptadoPorDobleClic = false;
    dialog.FVariables = Variables;
    dialog.FValores.clear();
    dialog.FDestino = Destino;
    dialog.FDataSet = dataSet;
    dialog.setWindowTitle(Titulo);

    SClientDataSet& pick = *dialog.CdsTmp;
    pick.RemoteServer = remoteServer;
    pick.SetCommandText(QString());
    pick.SetCommandText(SClientDataSet::commandTextOf(SQL));
    dialog.ZSDBQbe1->SetDataset(&pick);
    TitulosActuales = &Titulos;
    dialog.ZSDBQbe1->Tag = hasWhere(SQL) ? 1 : 0;
    prepareDateFormat(*dialog.ZSDBQbe1);
    // Opened once with no rows, to learn the columns and their titles.
    dialog.ZSDBQbe1->Zquery(dialog.ZSDBQbe1->Tag == 0 ? QStringLiteral(" WHERE 1=0") : QStringLiteral(" AND 1=0"));
    dialog.DBGrid1->setEnabled(true);

    const bool result = dialog.exec() == QDialog::Accepted || AceptadoPorDobleClic;
    if (!dialog.FValores.isEmpty())
        Valores = dialog.FValores;
    pick.Close();
    return result;
}
