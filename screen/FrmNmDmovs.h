#pragma once
// TFrmNmDmovs: the maintenance screen of the payroll accounting movements,
// the window the host embeds. It shows the data module it is given: to the
// master form it adds the movement edit area and grid, the pickers'
// handlers, the related-program labels that the session's company change
// fills, and the operations the framework finds by name (CodiUsua,
// Refrescar, SentWhereCuen and the handlers of its design).

#include "data/MovementScreen.h"
#include "framework/norma/FormaMaestro.h"

class SClientDataSet;
class TDtmNmDmovs;
class TDBEdit;
class TLabel;
class TZInfoAyuda;
class TZNotas;
class TZPField;
class TZsFecha;

class TFrmNmDmovs : public TfrmFormaMaestro, public MovementScreen, public session::CompanyView {
    Q_OBJECT

public:
    // data and session: the caller's, outliving the screen.
    TFrmNmDmovs(TDtmNmDmovs& data, session::ClerkSession& session, QWidget* parent = nullptr);
    ~TFrmNmDmovs() override;

    TLabel* Label4;
    TLabel* Label5;
    TLabel* Lblcod_conc;
    TLabel* Lblcod_cuen;
    TLabel* Lblcod_terc;
    TDBEdit* DBEcod_empl;
    TZsFecha* ZsFecha1;
    TZNotas* ZNotas1;
    TZPField* ZPFldEmpleado;
    TZPField* ZPFldCOD_CONC;
    TZPField* ZPFldCUE_CODI;
    TZPField* ZPFldARB_CCEC;
    TZPField* ZPFldARB_CSUC;
    TZPField* ZPFldARB_CPRO;
    TZPField* ZPFldARB_CARE;
    TZPField* ZPFldCOD_TERC;
    SClientDataSet* qryError;
    SClientDataSet* QryGnUempr;
    TZInfoAyuda* ZInfoAyuda1;

    Q_INVOKABLE void FormCreate(QObject* Sender);
    Q_INVOKABLE void cmbEmpresaChange(QObject* Sender);
    Q_INVOKABLE void BitBtnReporte(QObject* Sender);

    Q_INVOKABLE void ZPFldCOD_CONCClick(QObject* Sender);
    Q_INVOKABLE void ZPFldCUE_CODIClick(QObject* Sender);
    Q_INVOKABLE void ZPFldARB_CCECClick(QObject* Sender);
    Q_INVOKABLE void ZPFldARB_CSUCClick(QObject* Sender);
    Q_INVOKABLE void ZPFldARB_CPROClick(QObject* Sender);
    Q_INVOKABLE void ZPFldARB_CAREClick(QObject* Sender);
    Q_INVOKABLE void ZPFldCOD_TERCClick(QObject* Sender);
    Q_INVOKABLE void ZPFldEmpleadoClick(QObject* Sender);
    Q_INVOKABLE void DBEcod_emplExit(QObject* Sender);

    Q_INVOKABLE QString CodiUsua() override;
    Q_INVOKABLE void Refrescar(const QString& pStTipApli);
    Q_INVOKABLE QString SentWhereCuen();

    // The company change's steps that show on this screen.
    void showRelatedPrograms() override;
    void registerInformationKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Design: FrmNmDmovsDesign.cpp.
    void buildDesign();
    void applyInheritedSettings();
    void bindHandlers();
    void addNonVisualComponents();
    template <class T> T* designControl(const char* name) const;

    void bindMovements();
    QLabel* relatedLabel(const char* name) const;
    void keepGridRows();

    TDtmNmDmovs& data_;
};
