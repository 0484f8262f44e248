#pragma once
// TfrmFormaMaestro: the master form every maintenance screen of the suite
// derives from. It owns the connection to the application server and the
// frame the screens share (company selector, navigator, filter bar, grid,
// edit area, audit strip, status, menu); a descendant replaces a handler by
// declaring one of the same name that calls this one first.

#include "platform/dataset/DataSource.h"

#include <QWidget>

class QLabel;
class QMenu;
class QMenuBar;
class QAction;
class QColor;
class QColorDialog;
class QFileDialog;
class QFrame;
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
namespace kit { class GridColorStore; }

class TfrmFormaMaestro : public QWidget {
    Q_OBJECT

public:
    explicit TfrmFormaMaestro(QWidget* parent = nullptr);
    ~TfrmFormaMaestro() override;

    SDCOMConnection* DCOMCnction;
    dataset::DataSource* dtsFrm;
    SClientDataSet* CdsGnEmpre;         // the user's granted companies
    SClientDataSet* CdsGnEmpr;          // the current company's record, by PSM_COD_EMPR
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
    QMenuBar* MMnFrm;
    QMenu* Archivo1;
    QAction* Imprimir1;
    QAction* Imprimir3;
    QAction* Salir1;
    QMenu* PpMGrilla;                  // the grid's pop-up: export and row colours
    QFileDialog* Exportar;
    QColorDialog* ColorGrilla;
    TZDatasetLog* ZDtstLgFrm;
    TZNotas* NotasZelvar;              // notes on the form itself

    Q_INVOKABLE void FormCreate(QObject* Sender);
    Q_INVOKABLE void cmbEmpresaChange(QObject* Sender);
    Q_INVOKABLE void AcercadeZelvaR1Click(QObject* Sender);

    // Width, then height; values below the form's minimum are raised to it.
    void CambiarTamano(int width, int height);
    void CambiarAltura(int height);

    // What a choice in the company selector does: the company change, bound
    // by name so a descendant's handler runs, then the movements reopened for
    // the new company once its catalog is loaded.
    void runCompanyChange();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    void openCompanies();
    void reopenMovements();
    void applyPosted();
    void updateStatus();
    void buildGridMenu();
    void loadGridColors();
    // A file format of the grid's export: the save dialog's title and filter, the suffix.
    struct GridFormat {
        const char* title;
        const char* filter;
        const char* suffix;
    };
    void exportGrid(const GridFormat& format);
    void chooseGridColor(QColor TZelvarDBgrid::*which);
    void saveGridColors();
    void resetGridColors();

    kit::GridColorStore* gridColors_;

    QString designStatement_;
};
