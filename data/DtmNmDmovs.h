#pragma once
// TDtmNmDmovs: the movement data module. It holds every dataset of the
// screen: the movements with their record rules and description fields, the
// company-scoped lookup catalog, the employee query and the datasets kept
// declared for the suite's other programs, and the movement report. The
// module joins it by type: to the session's connection and company list
// (joinConnection), which also makes the report, and to the screen it asks
// the user of (joinScreen, MovementScreen.h). It tells what the screen shows
// through typed signals.

#include "platform/report/Report.h"

#include <QList>
#include <QObject>
#include <memory>

class MovementScreen;
class RptNmDmovs;
class SClientDataSet;
class SDCOMConnection;
namespace dataset {
class DataSet;
class Field;
class KeyLocator;
}
namespace dmovs {
struct DescribedCode;
struct DescriptionFields;
}

class TDtmNmDmovs : public QObject {
    Q_OBJECT

public:
    explicit TDtmNmDmovs(QObject* owner = nullptr);
    ~TDtmNmDmovs() override;

    // The movements.
    SClientDataSet* QryNmDmovs = nullptr;

    // The lookup catalog.
    SClientDataSet* QryNmConce = nullptr;
    SClientDataSet* QryGnCcost = nullptr;
    SClientDataSet* QryGnTerce = nullptr;
    SClientDataSet* QryIcArbPr = nullptr;
    SClientDataSet* QryIcArbSu = nullptr;
    SClientDataSet* QryIcArbAr = nullptr;
    SClientDataSet* QryIcArbCc = nullptr;
    SClientDataSet* QryNmCtaco = nullptr;
    SClientDataSet* QryNmParIC = nullptr;
    SClientDataSet* QryNmSapCo = nullptr;
    SClientDataSet* QryNmBepro = nullptr;

    // The employee query, shared with the screen.
    SClientDataSet* QryBiEmple = nullptr;

    // Declared for the suite; nothing here opens them.
    SClientDataSet* QryNmEntid = nullptr;
    SClientDataSet* QryRepConc = nullptr;
    SClientDataSet* QryRepCuen = nullptr;
    SClientDataSet* QryNmConce1 = nullptr;
    SClientDataSet* QryNmBepro1 = nullptr;
    SClientDataSet* QryNmCtaco1 = nullptr;
    SClientDataSet* QryIcArbCc1 = nullptr;
    SClientDataSet* QryGnCcost1 = nullptr;
    SClientDataSet* QryNmSapCo1 = nullptr;
    SClientDataSet* QryIcArbSu1 = nullptr;
    SClientDataSet* QryIcArbPr1 = nullptr;
    SClientDataSet* QryGnTerce1 = nullptr;
    SClientDataSet* QryIcArbAr1 = nullptr;

    // The movement report; there while the company list it was made over is.
    report::Report* frxRptNmDmovs = nullptr;

    // The connection serves every dataset; the company list names the
    // movement's company and heads the report. Both are dropped when they go.
    void joinConnection(SDCOMConnection& connection, dataset::DataSet& companies);
    // The screen must outlive the data module or be joined again with null.
    void joinScreen(MovementScreen* screen) { screen_ = screen; }

    // Every dataset, in declaration order.
    QList<SClientDataSet*> DataSets() const;
    // The eleven catalog datasets in the order a company switch reloads them.
    QList<SClientDataSet*> LookupCatalog() const;

    // Event handlers of QryNmDmovs.
    void QryNmDmovsNewRecord(dataset::DataSet& DataSet);
    void QryNmDmovsAfterEdit(dataset::DataSet& DataSet);
    void QryNmDmovsCalcFields(dataset::DataSet& DataSet);
    void QryNmDmovsFEC_PROCValidate(dataset::Field& Sender);
    void QryNmDmovsAfterScroll(dataset::DataSet& DataSet);
    void QryNmDmovsAfterCancel(dataset::DataSet& DataSet);
    void QryNmDmovsAfterClose(dataset::DataSet& DataSet);
    void QryNmDmovsAfterDelete(dataset::DataSet& DataSet);
    void QryNmDmovsAfterInsert(dataset::DataSet& DataSet);
    void QryNmDmovsAfterOpen(dataset::DataSet& DataSet);
    void QryNmDmovsAfterPost(dataset::DataSet& DataSet);
    void QryNmDmovsBeforeEdit(dataset::DataSet& DataSet);
    void QryNmDmovsBeforeDelete(dataset::DataSet& DataSet);
    // An imputed movement ("S") is kept as it is: neither edited nor deleted.
    static bool isImputed(const dataset::DataSet& movements);

    // The report's get-value event.
    void frxRptNmDmovsGetValue(const QString& VarName, QVariant& Value);

signals:
    // TIP_APLI of the movement in front of the clerk, trimmed; empty when the
    // movements are closed or empty or the type is null (the screen's Refrescar).
    void movementTypeShown(const QString& type);

private:
    void RefrescarPantalla();

    void bindMovementEvents();
    void attachReport(dataset::DataSet& companies);
    // The screen's CodiUsua; raises when no screen is joined.
    QString screenUserCode() const;

    // Steps of QryNmDmovsCalcFields.
    void calcConceptName();
    void calcAccountName();
    void calcCostCentreName();
    void calcTreeName(const dmovs::DescribedCode& fields, const dataset::KeyLocator& search, const dataset::Field& treeName);
    void calcThirdPartyName();
    void calcEmployeeNames();

    dataset::Field& movementField(const char* name) const;
    // TIP_APLI without the padding of its second character.
    QString movementType() const;

    MovementScreen* screen_ = nullptr;
    std::unique_ptr<dmovs::DescriptionFields> descriptionFields_;
    std::unique_ptr<RptNmDmovs> report_;
};
