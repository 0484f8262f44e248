#pragma once
// TCaptura: the one pick-list dialog shared by every picker of the screen.
// It lists the rows of the picker's query, narrows them by example, finds a
// row by typing or by value, and on Accept copies the chosen row's columns
// into the target dataset and into the values handed back to the picker.
// It is driven only through EjecutarCaptura (capture/PickerInvocation.h).

#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SClientDataSet;
class TZNavegador;
class TZSDBQbe;
class TZelvarDBgrid;
class TZsCmbCodigo;
class TZPField;
class SDCOMConnection;
namespace dataset { class DataSet; class DataSource; }

class TCaptura : public QDialog {
    Q_OBJECT

public:
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;

    QLabel* Label3;
    TZsCmbCodigo* CmbCampos;
    QLabel* Label4;
    QLineEdit* edtBusqueda;
    QLabel* Label5;
    QLineEdit* edtValor;
    QToolButton* SpeedButton1;
    TZelvarDBgrid* DBGrid1;
    TZNavegador* ZNavegador1;
    QFrame* Panel2;
    QPushButton* BitBtnAceptar;
    QPushButton* BitBtn2;
    TZSDBQbe* ZSDBQbe1;
    QPushButton* BitBtn3;
    QFrame* sistemas;
    QLabel* ImgZelvar;
    QLabel* Label1;
    QLabel* LblVersion;
    QLabel* LblNmVersion;
    dataset::DataSource* Datos1;
    SClientDataSet* CdsTmp;

    void FormShow();
    void CdsTmpAfterOpen();
    void Datos1DataChange();
    void CmbCamposClick();
    void edtBusquedaKeyPress();
    void edtBusquedaChange();
    void SpeedButton1Click();
    void DBGrid1DblClick();
    // Raises the target dataset's errors; the button shows them.
    void BitBtnAceptarClick();

    // The names the last Accept cleaned, until the next pick.
    const QStringList& variables() const { return FVariables; }
    const QStringList& destino() const { return FDestino; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend bool AbrirCaptura(TZPField* picker);
    friend bool EjecutarCaptura(SDCOMConnection* remoteServer, dataset::DataSet* dataSet, const QStringList& SQL,
                                const QStringList& Variables, const QStringList& Destino, QStringList& Valores,
                                QStringList& Titulos, const QString& Titulo);

    void buildSearchRow();
    void buildGrid();
    void buildButtons();
    void buildCredits();
    void fillFieldSelector();
    void writeLookUpValue();
    void revertSearch(const QString& text);

    bool FBoAbrir = true;
    QStringList FValores;
    QStringList FVariables;
    QStringList FDestino;
    dataset::DataSet* FDataSet = nullptr;
    bool reverting_ = false;
};

// The module's one capture dialog, created at start and freed at stop.
extern TCaptura* Captura;
