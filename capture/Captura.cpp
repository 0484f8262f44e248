// The capture dialog's layout and the handlers of its showing and opening:
// the fixed form, the version label, the load of the rows, the column
// titles and the field selector.

#include "capture/Captura.h"

#include "capture/PickerInvocation.h"
#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/Glyphs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/TZNavegador.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/BuildVersion.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

// Builds one dialog by hand at fixed pixel positions and wires its widgets to a dataset and data
// source that the dialog itself holds. The constructor makes that pair first, then the search row,
// the grid, the buttons and the credits, because the grid and the navigator bind to the source as
// they are built. Each showing queues FormShow, which loads the rows and only then reads their
// columns into the field selector. Each opening of the dataset retitles its columns, and each data
// change decides whether Accept can be pressed. A pick ends through the Accept button or a double
// click on the grid, which report success to EjecutarCaptura in different ways.
TCaptura* Captura = nullptr;

namespace {

// The geometry numbers below all assume this size. Panel2, for example, ends at 563 + 145 = 708,
// which leaves the same 13 pixels at the right as the grid has at the left.
const QSize kClientSize(721, 409);

QLabel* label(const QString& caption, QWidget* parent, int left, int top)
{
    auto* shown = new QLabel(caption, parent);
    shown->move(left, top);
    // No layout manager sizes these labels, so each takes the size of its caption here, in the
    // font inherited from the parent.
    shown->adjustSize();
    return shown;
}

// A question mark in a circle for the help button.
QIcon helpGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.3));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    // Painting must end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace

TCaptura::TCaptura(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Datos1(new dataset::DataSource(this)),
      CdsTmp(new SClientDataSet(this))
{
    setObjectName(QStringLiteral("Captura"));
    setFixedSize(kClientSize);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    // Set before the builders run, since label() measures its captions in this font.
    setFont(font);

    CdsTmp->setObjectName(QStringLiteral("CdsTmp"));
    CdsTmp->SetProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmp->AfterOpen = [this](dataset::DataSet&) { CdsTmpAfterOpen(); };
    Datos1->setObjectName(QStringLiteral("Datos1"));
    Datos1->SetDataSet(CdsTmp);
    // The handler uses BitBtnAceptar, which has no value until buildButtons has run, so the
    // dataset must not be opened before then.
    Datos1->OnDataChange = [this](dataset::DataSource&, dataset::Field*) { Datos1DataChange(); };

    buildSearchRow();
    buildGrid();
    buildButtons();
    buildCredits();
    // Speed buttons and the navigator take no focus, as on the suite's forms.
    setTabOrder(CmbCampos, edtBusqueda);
    setTabOrder(edtBusqueda, edtValor);
    setTabOrder(edtValor, DBGrid1);
    setTabOrder(DBGrid1, BitBtnAceptar);
    setTabOrder(BitBtnAceptar, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    // Sets the starting state: with the dataset still closed, Accept is disabled.
    Datos1DataChange();
}

TCaptura::~TCaptura() = default;

void TCaptura::buildSearchRow()
{
    Label3 = label(QStringLiteral("Campo"), this, 13, 7);
    CmbCampos = new TZsCmbCodigo(this);
    CmbCampos->setObjectName(QStringLiteral("CmbCampos"));
    CmbCampos->setGeometry(13, 23, 190, 21);
    CmbCampos->setMaxVisibleItems(15);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex(0) in
    // FormShow does not run this handler.
    connect(CmbCampos, &QComboBox::activated, this, [this] { CmbCamposClick(); });

    Label4 = label(QStringLiteral("Busqueda Incremental"), this, 203, 7);
    edtBusqueda = new QLineEdit(this);
    edtBusqueda->setObjectName(QStringLiteral("edtBusqueda"));
    edtBusqueda->setGeometry(203, 23, 356, 21);
    // The filter sees a key press before the line edit does, so edtBusquedaKeyPress can save the
    // text as it was before the key changed it.
    edtBusqueda->installEventFilter(this);
    // textChanged also fires for text set by code. SpeedButton1Click relies on this: it copies
    // edtValor here and the search follows.
    connect(edtBusqueda, &QLineEdit::textChanged, this, [this] { kit::guarded([this] { edtBusquedaChange(); }); });

    Label5 = label(QStringLiteral("Busqueda por Valor"), this, 560, 7);
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setGeometry(560, 23, 121, 21);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(683, 22, 23, 23);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setIcon(kit::glyphIcon(kit::Glyph::Magnifier));
    SpeedButton1->setToolTip(QStringLiteral("Buscar el valor"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { kit::guarded([this] { SpeedButton1Click(); }); });
}

void TCaptura::buildGrid()
{
    DBGrid1 = new TZelvarDBgrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(13, 50, 546, 327);
    DBGrid1->SetDataSource(Datos1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->SetColors(Qt::white, palette().color(QPalette::ToolTipBase), palette().color(QPalette::Highlight));
    // Mouse events of an item view arrive at its viewport, so a filter on the grid itself would
    // miss the double clicks.
    DBGrid1->viewport()->installEventFilter(this);

    ZNavegador1 = new TZNavegador(this);
    ZNavegador1->setObjectName(QStringLiteral("ZNavegador1"));
    ZNavegador1->setGeometry(13, 380, 268, 25);
    ZNavegador1->SetVisibleButtons(TZNavegador::nbFirst | TZNavegador::nbPrior | TZNavegador::nbNext | TZNavegador::nbLast);
    ZNavegador1->SetFlat(true);
    ZNavegador1->SetDataSource(Datos1);
}

void TCaptura::buildButtons()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(563, 50, 145, 148);
    // Positions are relative to Panel2. The tops 8, 43, 78 and 113 are 35 apart, a height of 27
    // plus a gap of 8; the slot at 78 belongs to ZSDBQbe1, which is not made by this helper.
    const auto button = [this](const QString& name, const QString& caption, const QIcon& glyph, int top) {
        auto* created = new QPushButton(glyph, caption, Panel2);
        created->setObjectName(name);
        created->setGeometry(10, top, 125, 27);
        return created;
    };
    BitBtnAceptar = button(QStringLiteral("BitBtnAceptar"), QStringLiteral("Aceptar"), kit::glyphIcon(kit::Glyph::Post), 8);
    BitBtnAceptar->setDefault(true);
    // The OK result holds after every Accept, also one stopped by a message.
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] {
        kit::guarded([this] { BitBtnAceptarClick(); });
        done(QDialog::Accepted);
    });
    BitBtn2 = button(QStringLiteral("BitBtn2"), QStringLiteral("Cancelar"), kit::glyphIcon(kit::Glyph::Cancel), 43);
    // Cancel collects nothing, so FValores stays as it was and EjecutarCaptura overwrites the
    // picker's values only if that list is not empty.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    ZSDBQbe1 = new TZSDBQbe(Panel2);
    ZSDBQbe1->setObjectName(QStringLiteral("ZSDBQbe1"));
    ZSDBQbe1->setGeometry(10, 78, 125, 27);
    ZSDBQbe1->setText(QStringLiteral("Query     "));
    ZSDBQbe1->setToolTip(QStringLiteral("Query By Example"));
    ZSDBQbe1->setFocusPolicy(Qt::NoFocus);
    ZSDBQbe1->setAutoRaise(true);
    ZSDBQbe1->PermiteFiltro = false;
    ZSDBQbe1->Refrescar = true;
    ZSDBQbe1->SQLUpperCase = true;

    BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("Ayuda"), helpGlyph(), 113);
}

void TCaptura::buildCredits()
{
    sistemas = new QFrame(this);
    sistemas->setObjectName(QStringLiteral("sistemas"));
    sistemas->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sistemas->setGeometry(563, 199, 145, 117);

    ImgZelvar = new QLabel(sistemas);
    ImgZelvar->setObjectName(QStringLiteral("ImgZelvar"));
    ImgZelvar->setGeometry(52, 6, 40, 40);
    ImgZelvar->setScaledContents(true);
    ImgZelvar->setPixmap(kit::glyphIcon(kit::Glyph::ProductMark, 40).pixmap(40, 40));
    ImgZelvar->setToolTip(QStringLiteral("Acerca de ZelvaR"));

    const auto line = [this](const QString& name, const QString& text, int top, int height) {
        auto* shown = new QLabel(text, sistemas);
        shown->setObjectName(name);
        shown->setGeometry(2, top, 141, height);
        shown->setAlignment(Qt::AlignCenter);
        shown->setWordWrap(true);
        return shown;
    };
    Label1 = line(QStringLiteral("Label1"), QStringLiteral("Zelvar Sistemas de Gestión Humana"), 50, 30);
    // Stays empty until FormShow fills in the version.
    LblVersion = line(QStringLiteral("LblVersion"), QString(), 84, 14);
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(7);
    LblVersion->setFont(small);
    QPalette navy = LblVersion->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    LblVersion->setPalette(navy);
    LblNmVersion = line(QStringLiteral("LblNmVersion"), QStringLiteral("Interfaz Contable"), 98, 16);
    QFont emphasis = LblNmVersion->font();
    emphasis.setBold(true);
    emphasis.setItalic(true);
    LblNmVersion->setFont(emphasis);
}

void TCaptura::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Run inside the dialog's own modal loop, so that the query-by-example
    // editor FormShow may open stacks over a dialog already shown.
    QMetaObject::invokeMethod(this, [this] { kit::guarded([this] { FormShow(); }); }, Qt::QueuedConnection);
}

// The query comes first because the selector is filled from the fields of the dataset it opens. An
// exception from the query skips everything after it.
void TCaptura::FormShow()
{
    ZSDBQbe1->setAutoRaise(false);
    LblVersion->setText(rtl::versionText());
    // FBoAbrir is true for a picker whose Tag is 0: all its rows load at once, with no added
    // condition. Otherwise the button is clicked for the clerk, to ask for an example first.
    if (FBoAbrir)
        ZSDBQbe1->Zquery(QString());
    else
        ZSDBQbe1->click();
    fillFieldSelector();
    CmbCampos->setCurrentIndex(0);
    edtBusqueda->clear();
    edtValor->clear();
}

// Codigos and the visible items must stay parallel, because the search takes the column name from
// Codigos while the clerk sees the title. With fields A and B and the single title "First", the
// items read "First" and "B", and the codes remain A and B.
void TCaptura::fillFieldSelector()
{
    CmbCampos->clear();
    CmbCampos->Codigos.clear();
    QStringList items;
    const QList<dataset::Field*>& fields = CdsTmp->Fields();
    for (int i = 0; i < fields.size(); ++i) {
        CmbCampos->Codigos << fields.at(i)->FieldName();
        const bool titled = TitulosActuales && i < TitulosActuales->size();
        items << (titled ? TitulosActuales->at(i) : fields.at(i)->FieldName());
    }
    CmbCampos->SetItems(items);
}

// Runs at each opening, including the empty one EjecutarCaptura makes before the dialog shows.
// With no titles the columns keep their labels; with, say, three titles for four fields, a message
// appears and no label is changed.
void TCaptura::CdsTmpAfterOpen()
{
    const QStringList titles = TitulosActuales ? *TitulosActuales : QStringList();
    if (!titles.isEmpty() && titles.size() != CdsTmp->FieldCount())
        QMessageBox::information(this, windowTitle(), QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
    else
        for (int i = 0; i < titles.size(); ++i)
            CdsTmp->Fields().at(i)->SetDisplayLabel(titles.at(i));
    // One pixel wider and back: the grid lays out its columns with the new titles.
    DBGrid1->resize(DBGrid1->width() + 1, DBGrid1->height());
    DBGrid1->resize(DBGrid1->width() - 1, DBGrid1->height());
}

void TCaptura::Datos1DataChange()
{
    // Active is tested first, so the record count is asked only of an open dataset.
    BitBtnAceptar->setEnabled(CdsTmp->Active() && CdsTmp->RecordCount() > 0);
}

void TCaptura::CmbCamposClick()
{
    // The old text belonged to the previous column. Clearing it fires edtBusquedaChange, which
    // returns on empty text, so the current row does not move.
    edtBusqueda->clear();
    edtValor->clear();
}

// The key press is only observed and goes on to the line edit, whereas the double click is
// consumed here and never reaches the grid.
bool TCaptura::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtBusqueda && event->type() == QEvent::KeyPress)
        edtBusquedaKeyPress();
    else if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        kit::guarded([this] { DBGrid1DblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// An exception from the accept leaves before reject(), so the dialog stays open. A set-up message
// only returns early from it, and the dialog still closes as accepted.
void TCaptura::DBGrid1DblClick()
{
    if (CdsTmp->IsEmpty())
        return;
    BitBtnAceptarClick();
    reject();   // a form closed this way ends with the Cancel result
    // EjecutarCaptura clears this flag before exec() and reads it afterwards, so it turns the
    // rejected result into a success. Setting it after reject() is in time, because exec() returns
    // only once this handler has finished.
    AceptadoPorDobleClic = true;
}
