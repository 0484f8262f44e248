// The rules on the movement record: the defaults of a new movement, the
// audit stamp on edit, the guard that keeps imputed movements as they are,
// the numeric copy of the processing date and the refresh of the screen's
// concept caption.

#include "data/AnsiText.h"
#include "data/DtmNmDmovs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/norma/Application.h"
#include "platform/rtl/Exception.h"

#include <QDateTime>

namespace {

constexpr int kUserCodeWidth = 8;

// ACT_USUA is 8-bit text: the code as the code page holds it, cut to the column.
QString auditUser(const QString& userCode)
{
    return dmovs::windows1252Text(userCode).left(kUserCodeWidth);
}

void stamp(dataset::DataSet& movements, const QString& userCode, const char* operation)
{
    movements.FieldByName(QStringLiteral("ACT_USUA")).SetAsString(auditUser(userCode));
    movements.FieldByName(QStringLiteral("ACT_HORA")).SetAsDateTime(QDateTime::currentDateTime());
    movements.FieldByName(QStringLiteral("ACT_ESTA")).SetAsString(QLatin1String(operation));
}

void refuseImputed(const dataset::DataSet& movements, const QString& operation)
{
    if (TDtmNmDmovs::isImputed(movements))
        throw rtl::Exception(QStringLiteral("No se puede %1 el registro si se encuentra en estado Imputado").arg(operation));
}

} // namespace

void TDtmNmDmovs::QryNmDmovsNewRecord(dataset::DataSet& DataSet)
{
    stamp(DataSet, screenUserCode(), "A");
    DataSet.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(Application->Tag);
    DataSet.FieldByName(QStringLiteral("TIP_APLI")).SetAsString(QStringLiteral("N"));
    DataSet.FieldByName(QStringLiteral("NAT_TRAN")).SetAsString(QStringLiteral("D"));
    DataSet.FieldByName(QStringLiteral("EMP_CODI")).SetAsInteger(Application->Tag);
}

void TDtmNmDmovs::QryNmDmovsAfterEdit(dataset::DataSet& DataSet)
{
    stamp(DataSet, screenUserCode(), "M");
}

void TDtmNmDmovs::QryNmDmovsFEC_PROCValidate(dataset::Field& Sender)
{
    dataset::Field& numericDate = Sender.DataSet().FieldByName(QStringLiteral("PRO_NECH"));
    if (Sender.IsNull()) {
        numericDate.Clear();
        return;
    }
    const QDate date = Sender.AsDateTime().date();
    numericDate.SetAsFloat(double(date.year()) * 10000 + date.month() * 100 + date.day());
}

// The screen hears nothing of the records a report walks past.
void TDtmNmDmovs::QryNmDmovsAfterScroll(dataset::DataSet&)
{
    if (!QryNmDmovs->ControlsDisabled())
        RefrescarPantalla();
}

void TDtmNmDmovs::QryNmDmovsAfterCancel(dataset::DataSet&)
{
    RefrescarPantalla();
}

void TDtmNmDmovs::QryNmDmovsAfterClose(dataset::DataSet&)
{
    RefrescarPantalla();
}

void TDtmNmDmovs::QryNmDmovsAfterDelete(dataset::DataSet&)
{
    RefrescarPantalla();
}

void TDtmNmDmovs::QryNmDmovsAfterInsert(dataset::DataSet&)
{
    RefrescarPantalla();
}

void TDtmNmDmovs::QryNmDmovsAfterOpen(dataset::DataSet&)
{
    RefrescarPantalla();
}

void TDtmNmDmovs::QryNmDmovsAfterPost(dataset::DataSet&)
{
    RefrescarPantalla();
}

void TDtmNmDmovs::QryNmDmovsBeforeEdit(dataset::DataSet& DataSet)
{
    refuseImputed(DataSet, QStringLiteral("modificar"));
}

void TDtmNmDmovs::QryNmDmovsBeforeDelete(dataset::DataSet& DataSet)
{
    refuseImputed(DataSet, QStringLiteral("eliminar"));
}

bool TDtmNmDmovs::isImputed(const dataset::DataSet& movements)
{
    return movements.FieldByName(QStringLiteral("EST_MOVI")).AsString() == QLatin1String("S");
}

// A movement being inserted is current even while the dataset has no rows.
void TDtmNmDmovs::RefrescarPantalla()
{
    const bool hasCurrent =
        QryNmDmovs->Active() && (QryNmDmovs->State() == dataset::dsInsert || !QryNmDmovs->IsEmpty());
    emit movementTypeShown(hasCurrent ? movementType() : QString());
}
