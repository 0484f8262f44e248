// The master form's frame: every component by name, laid out as the screens
// expect (upper band with menu panel and product mark, filter bar, grid over
// the edit area, audit strip and status line).

#include "framework/norma/FormaMaestro.h"
#include "framework/norma/KeyboardHelp.h"

#include "framework/kit/Glyphs.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TDBEdit.h"
#include "framework/kit/TZDatasetLog.h"
#include "framework/kit/TZNavegador.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "framework/session/ClerkSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the widget tree of the master form and sets the form's members to the widgets it makes.
// The small helpers create widgets, name them and give the panels a horizontal layout; buildFrame
// then works from the top of the window down, making each container before its children. It passes
// on DCOMCnction, dtsFrm and ZDtstLgFrm, so those must exist before it is called. The grid menu,
// the focus keys and the binding to dtsFrm come last, since they use widgets made earlier in the
// same method.
template <class T, class... Args>
T* named(const char* name, Args&&... args)
{
    T* object = new T(std::forward<Args>(args)...);
    object->setObjectName(QLatin1String(name));
    return object;
}

// The parent owns the frame, as Qt does with child widgets, so no panel is deleted by hand.
QFrame* panel(const char* name, QWidget* parent)
{
    auto* frame = named<QFrame>(name, parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// The constructor installs the layout on owner, and Qt accepts one layout per widget, so call this
// once for each panel.
QHBoxLayout* row(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(2, 2, 2, 2);
    return layout;
}

} // namespace

void TfrmFormaMaestro::buildFrame()
{
    auto* outer = new QVBoxLayout(this);
    // Zero margins and spacing let the band and the main panel touch the window's edges; the
    // panels bring their own small margins.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    MMnFrm = named<QMenuBar>("MMnFrm", this);
    Archivo1 = MMnFrm->addMenu(QStringLiteral("&Archivo"));
    // addMenu and addAction create their objects themselves, so these get their names afterwards
    // instead of through named().
    Archivo1->setObjectName(QStringLiteral("Archivo1"));
    Imprimir1 = Archivo1->addAction(QStringLiteral("&Imprimir"));
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));
    Imprimir3 = Archivo1->addAction(QStringLiteral("&Vista previa"));
    Imprimir3->setObjectName(QStringLiteral("Imprimir3"));
    Archivo1->addSeparator();
    Salir1 = Archivo1->addAction(QStringLiteral("&Salir"));
    Salir1->setObjectName(QStringLiteral("Salir1"));
    QMenu* help = MMnFrm->addMenu(QStringLiteral("A&yuda"));
    help->addAction(QStringLiteral("&Teclas"), this, [this] {
        // The text is made anew at each opening, from the navigator's hints at that moment.
        // ZNvgdrFrm is created further down, which is fine because this runs on a click, after
        // buildFrame has set it.
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Teclas"), keyboardHelpText(*ZNvgdrFrm), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("TeclasAyuda"));
        box.exec();
    });
    help->addAction(QStringLiteral("&Acerca de ZelvaR"), this, [this] { AcercadeZelvaR1Click(this); });
    // The layout keeps the menu bar above its contents, outside the rows added with addWidget.
    outer->setMenuBar(MMnFrm);

    GridPanel1 = panel("GridPanel1", this);
    auto* band = row(GridPanel1);
    PnlMenu = panel("PnlMenu", GridPanel1);
    auto* menuRow = row(PnlMenu);
    cmbEmpresa = named<TZsCmbCodigo>("cmbEmpresa", PnlMenu);
    // A narrow window shortens the company's name (the list shows it whole).
    cmbEmpresa->setMinimumWidth(120);
    // The preferred width comes from 24 characters and not from the longest item, so a long
    // company name does not widen the whole band. The minimum of 120 pixels still lets the
    // selector shrink below that width.
    cmbEmpresa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbEmpresa->setMinimumContentsLength(24);
    ZNvgdrFrm = named<TZNavegador>("ZNvgdrFrm", PnlMenu);
    spbReporte = named<QToolButton>("spbReporte", PnlMenu);
    spbReporte->setText(QStringLiteral("&Imprimir"));
    spbPreview = named<QToolButton>("spbPreview", PnlMenu);
    spbPreview->setText(QStringLiteral("&Vista previa"));
    NotasZelvar = named<TZNotas>("NotasZelvar", PnlMenu);
    NotasZelvar->RemoteServer = DCOMCnction;
    auto* companyLabel = new QLabel(QStringLiteral("&Empresa"), PnlMenu);
    // The buddy makes Alt+E on the label move the focus to the selector.
    companyLabel->setBuddy(cmbEmpresa);
    menuRow->addWidget(companyLabel);
    menuRow->addWidget(cmbEmpresa);
    // The navigator has the row's one stretch factor, so spare width goes to it and the buttons
    // keep their size.
    menuRow->addWidget(ZNvgdrFrm, 1);
    menuRow->addWidget(spbReporte);
    menuRow->addWidget(spbPreview);
    menuRow->addWidget(NotasZelvar);
    PnlZelvaR = panel("PnlZelvaR", GridPanel1);
    ImgZelvar = named<QLabel>("ImgZelvar", PnlZelvaR);
    ImgZelvar->setPixmap(kit::glyphIcon(kit::Glyph::ProductMark, 48).pixmap(48, 48));
    row(PnlZelvaR)->addWidget(ImgZelvar);
    // The menu panel stretches while the product mark keeps its own width at the right.
    band->addWidget(PnlMenu, 1);
    band->addWidget(PnlZelvaR);
    outer->addWidget(GridPanel1);

    PnlFrmPrncpal = panel("PnlFrmPrncpal", this);
    auto* main = new QVBoxLayout(PnlFrmPrncpal);
    main->setContentsMargins(1, 1, 1, 1);
    Panel2 = panel("Panel2", PnlFrmPrncpal);
    auto* inner = new QVBoxLayout(Panel2);
    inner->setContentsMargins(1, 1, 1, 1);
    PnlFiltQbe = panel("PnlFiltQbe", Panel2);
    ToolBar1 = named<QFrame>("ToolBar1", PnlFiltQbe);
    // The filter bar edits the session's filter of the movements; the
    // clerk's criteria run through the session, which posts first.
    DBQbe1 = named<TZSDBQbe>("DBQbe1", ToolBar1, &session_.filter());
    DBQbe1->setText(QStringLiteral("Fi&ltro"));   // Alt+F is the filter's
    // filterMovements answers false when the clerk chooses to keep pending changes. That answer is
    // dropped here: the filter simply does not run and the movements stay as they were.
    DBQbe1->RunCriteria = [this](const QList<kit::QbeCriterion>& criteria) { session_.filterMovements(criteria); };
    TBtnFiltro = named<QToolButton>("TBtnFiltro", ToolBar1);
    TBtnFiltro->setText(QStringLiteral("&Filtro"));
    TBtnFiltro->setToolTip(QStringLiteral("Filtrar los registros"));
    // The click is passed on, so both buttons open the same editor. While DBQbe1 is disabled,
    // click() does nothing and this button has no effect either.
    connect(TBtnFiltro, &QToolButton::clicked, DBQbe1, &QToolButton::click);
    QHBoxLayout* toolBar = row(ToolBar1);
    toolBar->addWidget(TBtnFiltro);
    toolBar->addWidget(DBQbe1);
    auto* filterRow = row(PnlFiltQbe);
    filterRow->addWidget(ToolBar1);
    filterRow->addStretch();
    PnlGrdFrm = panel("PnlGrdFrm", Panel2);
    auto* gridArea = new QVBoxLayout(PnlGrdFrm);
    DBGFrm = named<TZelvarDBgrid>("DBGFrm", PnlGrdFrm);
    ScBFrm = named<QScrollArea>("ScBFrm", PnlGrdFrm);
    // The scroll area takes ownership of the inner widget. It must be set before buildFocusKeys is
    // of use, because F6 looks for its target among this widget's children.
    ScBFrm->setWidget(new QWidget);
    // When the visible area is smaller than this, scroll bars appear instead of the controls being
    // squeezed.
    ScBFrm->widget()->setMinimumSize(720, 360);
    // The stretch factors 1 and 2 share the height: of 300 free pixels the grid gets about 100 and
    // the edit area about 200, as far as their size limits allow.
    gridArea->addWidget(DBGFrm, 1);
    gridArea->addWidget(ScBFrm, 2);
    pnlAuditor = panel("pnlAuditor", Panel2);
    auto* audit = row(pnlAuditor);
    DBEUsuario = named<TDBEdit>("DBEUsuario", pnlAuditor);
    DBEFecha = named<TDBEdit>("DBEFecha", pnlAuditor);
    DBEOperacion = named<TDBEdit>("DBEOperacion", pnlAuditor);
    // The captions are read as UTF-8 further down because "Operación" has an accented letter; the
    // field names are plain ASCII, so Latin-1 is enough for them.
    const struct { const char* caption; TDBEdit* edit; const char* field; } auditFields[] = {
        {"Usuario", DBEUsuario, "ACT_USUA"}, {"Fecha y hora", DBEFecha, "ACT_HORA"}, {"Operación", DBEOperacion, "ACT_ESTA"}};
    for (const auto& item : auditFields) {
        item.edit->SetReadOnly(true);
        // Without a focus policy Tab and the mouse pass over the audit edits, so the clerk's focus
        // stays among controls that can be used.
        item.edit->setFocusPolicy(Qt::NoFocus);
        item.edit->SetDataSource(dtsFrm);
        item.edit->SetDataField(QLatin1String(item.field));
        audit->addWidget(new QLabel(QString::fromUtf8(item.caption), pnlAuditor));
        audit->addWidget(item.edit);
    }
    PnlStatus = panel("PnlStatus", Panel2);
    LblRegistro = named<QLabel>("LblRegistro", PnlStatus);
    LblEstado = named<QLabel>("LblEstado", PnlStatus);
    LblPendientes = named<QLabel>("LblPendientes", PnlStatus);
    BtnAplicarPendientes = named<QPushButton>("BtnAplicarPendientes", PnlStatus);
    BtnAplicarPendientes->setText(QStringLiteral("A&plicar"));
    BtnAplicarPendientes->setToolTip(QStringLiteral("Aplica los cambios que quedaron sin aplicar"));
    BtnDescartarPendientes = named<QPushButton>("BtnDescartarPendientes", PnlStatus);
    BtnDescartarPendientes->setText(QStringLiteral("Descar&tar"));
    BtnDescartarPendientes->setToolTip(QStringLiteral("Descarta los cambios que quedaron sin aplicar"));
    auto* status = row(PnlStatus);
    status->addWidget(LblRegistro);
    // The stretch keeps the record label at the left and pushes the pending changes, their buttons
    // and the state to the right.
    status->addStretch();
    status->addWidget(LblPendientes);
    status->addWidget(BtnAplicarPendientes);
    status->addWidget(BtnDescartarPendientes);
    status->addWidget(LblEstado);
    // The order of these calls is the order on screen from top to bottom. The stretch on PnlGrdFrm
    // gives it the extra height when the window grows.
    inner->addWidget(PnlFiltQbe);
    inner->addWidget(PnlGrdFrm, 1);
    inner->addWidget(pnlAuditor);
    inner->addWidget(PnlStatus);
    main->addWidget(Panel2);
    outer->addWidget(PnlFrmPrncpal, 1);

    // Both calls use DBGFrm, and the focus keys ScBFrm too, so they cannot move above the creation
    // of those widgets.
    buildGridMenu();
    buildFocusKeys();

    // Navigator, grid and log share the audit edits' source, so they work on whichever dataset
    // dtsFrm holds.
    ZNvgdrFrm->SetDataSource(dtsFrm);
    DBGFrm->SetDataSource(dtsFrm);
    ZDtstLgFrm->SetDataSource(dtsFrm);
}
