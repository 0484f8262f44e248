#pragma once
// frxRptNmDmovs, the movement report, with its two report datasets: the
// movements as the screen holds them (QryNmDmovs) and the row of the company
// being reported in the company list (QryGnEmpre). The data module supplies
// the variables through frxRptNmDmovsGetValue; MasterData1OnBeforePrint fills
// the employee's name and the nature, type and state texts of each movement.

#include "data/DataSetReportSource.h"
#include "data/KeyedRecordSource.h"
#include "platform/report/Report.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace dataset {
class DataSet;
}

class RptNmDmovs {
public:
    // What the report reads of the session, asked at every run.
    struct Session {
        std::function<QString()> userCode;   // the signed-in user
        std::function<int()> companyCode;    // the current company
    };

    // movements: QryNmDmovs with its description fields; companies: the
    // company list with COD_EMPR, NOM_EMPR, NIT_EMPR and BMP_REPO. Both stay
    // the caller's and must outlive the report.
    RptNmDmovs(dataset::DataSet& movements, dataset::DataSet& companies, Session session);
    RptNmDmovs(const RptNmDmovs&) = delete;
    RptNmDmovs& operator=(const RptNmDmovs&) = delete;

    report::Report frxRptNmDmovs;

    void frxRptNmDmovsGetValue(const QString& VarName, QVariant& Value) const;
    void MasterData1OnBeforePrint();

private:
    struct NamedValue {
        QString name;
        std::function<QVariant()> value;
    };

    QString movementCode(const QString& field) const;
    QString variableText(const QString& name) const;

    dataset::DataSet& movements_;
    Session session_;
    DataSetReportSource frxDBNmDmovs;
    KeyedRecordSource frxDBGnEmpre;
    std::vector<NamedValue> getValues_;
};
