#pragma once
// TfrmFormaMaestro: the master form every maintenance screen of the suite
// derives from. It shows the clerk's session it is given (whose connection
// and company datasets are its DCOMCnction, CdsGnEmpre and CdsGnEmpr) in the
// frame the screens share (company selector, navigator, filter bar, grid,
// edit area, audit strip, status, menu) and forwards the clerk's actions to
// it; a descendant replaces a handler by declaring one of the same name that
// calls this one first.

#include "framework/session/ClerkView.h"
#include "platform/dataset/DataSource.h"

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;
class QMenuBar;
class QAction;
class QColor;
class QColorDialog;
class QFileDialog;
class QFrame;
class QPushButton;
class QScrollArea;
class QToolButton;
class SClientDataSet;
class SDCOMConnection;
class TDBEdit;
class TZDatasetLog;
class TZNotas;
class TZNavegador;
class TZSDBQbe;
class TZelvarDBgrid;
class TZsCmbCodigo;
namespace kit {
class GridColorStore;
class ReconcileWindow;
}
namespace session { class ClerkSession; }

class TfrmFormaMaestro : public QWidget, private session::PendingChangesQuestion, private session::RefusedChangesView {
    Q_OBJECT

public:
    // session: the caller's, outliving the form.
    explicit TfrmFormaMaestro(session::ClerkSession& session, QWidget* parent = nullptr);
    ~TfrmFormaMaestro() override;

    session::ClerkSession& Session() const { return session_; }

    // The session's, under the names the screens know them by.
    SDCOMConnection* const DCOMCnction;
    SClientDataSet* const CdsGnEmpre;   // the user's granted companies
    SClientDataSet* const CdsGnEmpr;    // the current company's record, by PSM_COD_EMPR
    dataset::DataSource* dtsFrm;
    QFrame* PnlFrmPrncpal;
    QFrame* Panel2;
    QFrame* GridPanel1;
    QFrame* PnlMenu;
    QFrame* PnlZelvaR;
    QLabel* ImgZelvar;
    TZsCmbCodigo* cmbEmpresa;
    TZNavegador* ZNvgdrFrm;
    QFrame* PnlFiltQbe;
    QFrame* ToolBar1;
    TZSDBQbe* DBQbe1;
    QToolButton* TBtnFiltro;      // the filter bar's own button: opens DBQbe1's editor
    QToolButton* spbReporte;
    QToolButton* spbPreview;
    QFrame* PnlGrdFrm;
    TZelvarDBgrid* DBGFrm;
    QScrollArea* ScBFrm;
    QFrame* pnlAuditor;
    TDBEdit* DBEUsuario;
    TDBEdit* DBEFecha;
    TDBEdit* DBEOperacion;
    QFrame* PnlStatus;
    QLabel* LblRegistro;
    QLabel* LblEstado;
    QLabel* LblPendientes;             // how many changes wait, with the two buttons to settle them
    QPushButton* BtnAplicarPendientes;
    QPushButton* BtnDescartarPendientes;
    QMenuBar* MMnFrm;
    QMenu* Archivo1;
    QAction* Imprimir1;
    QAction* Imprimir3;
    QAction* Salir1;
    QMenu* PpMGrilla;                  // the grid's pop-up: export and row colours
    QFileDialog* Exportar = nullptr;   // both made when first opened
    QColorDialog* ColorGrilla = nullptr;
    TZDatasetLog* ZDtstLgFrm;
    TZNotas* NotasZelvar;              // notes on the form itself

    Q_INVOKABLE void FormCreate(QObject* Sender);
    Q_INVOKABLE void cmbEmpresaChange(QObject* Sender);
    Q_INVOKABLE void AcercadeZelvaR1Click(QObject* Sender);

    // Width, then height; values below the form's minimum are raised to it.
    void CambiarTamano(int width, int height);
    void CambiarAltura(int height);

    // What a choice in the company selector does: the company change
    // handler, bound by name so that a descendant's runs.
    void runCompanyChange();

    // The window of the changes the server refused, over the session's
    // reconcile step; opened after a refused apply, in place of an error box.
    void reconcileRefusedChanges();

    // Moves the focus between the grid and the edit area.
    static const QKeySequence kSwitchPaneKey;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    session::PendingAnswer askAboutPendingChanges(session::PendingOccasion occasion) override;
    void showRefusedChanges() override;
    void updatePendingChanges();
    void applyPendingChanges();
    void discardPendingChanges();
    void chooseCompany();
    void buildFrame();
    void fillCompanySelector();
    void followCompany(int company);
    void updateStatus();
    void buildGridMenu();
    void buildFocusKeys();
    void loadGridColors();
    // A file format of the grid's export: the save dialog's title and filter, the suffix.
    struct GridFormat {
        const char* title;
        const char* filter;
        const char* suffix;
    };
    QFileDialog& exportDialog();
    QColorDialog& colorDialog();
    void exportGrid(const GridFormat& format);
    void chooseGridColor(QColor TZelvarDBgrid::*which);
    void saveGridColors();
    void resetGridColors();

    session::ClerkSession& session_;
    kit::GridColorStore* gridColors_;
    QPointer<kit::ReconcileWindow> reconcileWindow_;
};
