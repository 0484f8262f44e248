// The movement report in the data module: made over the session's company
// list when the connection joins, released with that list so that nothing reads it
// after the screen is gone; the user and the company are asked at every run.

#include "data/DtmNmDmovs.h"

#include "data/RptNmDmovs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/norma/Application.h"

void TDtmNmDmovs::attachReport(dataset::DataSet& companies)
{
    const RptNmDmovs::Session session{[this] { return screenUserCode(); },
                                      [] { return Application->Tag; }};
    report_ = std::make_unique<RptNmDmovs>(*QryNmDmovs, companies, session);
    frxRptNmDmovs = &report_->frxRptNmDmovs;
    frxRptNmDmovs->setGetValue([this](const QString& name, QVariant& value) { frxRptNmDmovsGetValue(name, value); });
    connect(&companies, &QObject::destroyed, this, [this] {
        frxRptNmDmovs = nullptr;
        report_.reset();
    });
}

void TDtmNmDmovs::frxRptNmDmovsGetValue(const QString& VarName, QVariant& Value)
{
    if (report_)
        report_->frxRptNmDmovsGetValue(VarName, Value);
}
