// The movement screen's design: the window, the edit area and the grid
// columns, the settings it changes on the master form's components, the
// non-visual components it adds, and its handlers bound by name as a form
// description binds them.

#include "screen/FrmNmDmovs.h"

#include "data/DtmNmDmovs.h"
#include "framework/session/ClerkSession.h"
#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TDBEdit.h"
#include "framework/kit/TLabel.h"
#include "framework/kit/TZInfoAyuda.h"
#include "framework/kit/TZNavegador.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZPField.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/kit/TZsFecha.h"
#include "platform/rtl/Exception.h"
#include "screen/EditArea.h"
#include "screen/GridColumns.h"
#include "screen/ModuleIcon.h"
#include "screen/ScreenScale.h"

#include <QAction>
#include <QEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace {

// Builds the whole screen inside the constructor and routes its events to handlers found by name.
// buildEditArea creates the controls, designControl finds them again by object name to fill the
// members, and bindHandlers connects those members, so buildDesign has to run before it. Clicks,
// menu items and the two filtered events all end in runHandler, which looks the method up in the
// meta-object and shows what it raises. The picker names here are also the stems of their
// handlers' names.
constexpr const char* kPickers[] = {
    "ZPFldEmpleado", "ZPFldCOD_CONC", "ZPFldCUE_CODI", "ZPFldARB_CCEC",
    "ZPFldARB_CSUC", "ZPFldARB_CPRO", "ZPFldARB_CARE", "ZPFldCOD_TERC",
};

constexpr int kEditAreaMargin = 4;
// The design height of the edit area's first two rows of edits.
constexpr int kEditAreaShortest = 76;

// Runs a published handler by its name, as the form description binds it;
// what it raises goes to the exception display.
void runHandler(QObject* form, const QByteArray& handler, QObject* sender)
{
    kit::guarded([&] {
        const QMetaObject* meta = form->metaObject();
        // The lookup needs the full signature, for example "BitBtnReporte(QObject*)". A handler
        // that is not invokable, or takes other arguments, gives -1 and so the exception below.
        const int index = meta->indexOfMethod(handler + "(QObject*)");
        if (index < 0)
            throw rtl::Exception(QStringLiteral("La pantalla no tiene el manejador %1").arg(QLatin1String(handler)));
        // The direct connection runs the handler before invoke returns, which eventFilter relies
        // on to finish the exit step before it answers.
        meta->method(index).invoke(form, Qt::DirectConnection, Q_ARG(QObject*, sender));
    });
}

// The data sets made here share the form's connection and differ in object name and provider.
SClientDataSet* providerDataSet(QObject* owner, const char* name, const char* provider, SDCOMConnection* connection)
{
    auto* data = new SClientDataSet(owner);
    data->setObjectName(QLatin1String(name));
    data->SetProviderName(QLatin1String(provider));
    data->RemoteServer = connection;
    data->Company = 0;
    data->SAuditFields = false;
    return data;
}

} // namespace

TFrmNmDmovs::TFrmNmDmovs(TDtmNmDmovs& data, session::ClerkSession& session, QWidget* parent)
    : TfrmFormaMaestro(session, parent), data_(data)
{
    setObjectName(QStringLiteral("FrmNmDmovs"));
    setWindowTitle(QStringLiteral("GESTION ADMON. DE REC. HUMANOS - Nómina - Movimiento Detallado Contable Interfaz Orvan"));
    setWindowIcon(moduleIcon());
    DCOMCnction->ServerGUID = QStringLiteral("{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}");
    DCOMCnction->ServerName = QStringLiteral("ZNmDmovs.ZNmDmovsDmr");
    // The design names the data module's movements; start-up binds them again.
    dtsFrm->SetDataSet(data_.QryNmDmovs);
    buildDesign();
    applyInheritedSettings();
    addNonVisualComponents();
    bindHandlers();
    // Registered last, because the session's callbacks use the labels and ZInfoAyuda1, which exist
    // only after the steps above.
    session.setCompanyView(this);
}

// Only direct children of the scroll area's widget are searched, so a control nested deeper counts
// as missing. A missing name or a wrong type raises at once, and the members filled from here are
// never null.
template <class T>
T* TFrmNmDmovs::designControl(const char* name) const
{
    T* control = ScBFrm->widget()->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!control)
        throw rtl::Exception(QStringLiteral("Falta el control %1 en la pantalla").arg(QLatin1String(name)));
    return control;
}

// FrmNmDmovs.cpp looks up labels too: an optimised build inlines the uses
// here and would otherwise leave that one unresolved.
template TLabel* TFrmNmDmovs::designControl<TLabel>(const char* name) const;

void TFrmNmDmovs::buildDesign()
{
    const double scale = layoutScale(*this);
    setFont(screenFont(scale));
    move(scaledRect(266, 148, 0, 0, scale).topLeft());
    resize(scaledRect(0, 0, 746, 527, scale).size());

    QWidget* area = ScBFrm->widget();
    buildEditArea(*area, {dtsFrm, data_.QryNmDmovs}, scale);
    const QRect used = area->childrenRect();
    area->setMinimumSize(used.right() + kEditAreaMargin, used.bottom() + kEditAreaMargin);
    area->resize(area->minimumSize());
    // The edit area shows whole when it fits and the grid takes what is left;
    // in a smaller window the edit area gives way, down to its first rows,
    // and scrolls, and the grid keeps its titles, two rows and its scroll bar.
    const int frame = ScBFrm->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ScBFrm);
    ScBFrm->setMaximumHeight(area->minimumHeight() + 2 * frame);
    ScBFrm->setMinimumHeight(scaledRect(0, 0, 0, kEditAreaShortest, scale).height() + 2 * frame);
    // The grid asks for its minimum and expands into what the edit area,
    // grown first, leaves.
    auto* panel = static_cast<QBoxLayout*>(PnlGrdFrm->layout());
    panel->setStretchFactor(DBGFrm, 0);
    panel->setStretchFactor(ScBFrm, 1);
    PnlGrdFrm->installEventFilter(this);
    keepGridRows();
    area->installEventFilter(this);

    Label4 = designControl<TLabel>("Label4");
    Label5 = designControl<TLabel>("Label5");
    Lblcod_conc = designControl<TLabel>("Lblcod_conc");
    Lblcod_cuen = designControl<TLabel>("Lblcod_cuen");
    Lblcod_terc = designControl<TLabel>("Lblcod_terc");
    DBEcod_empl = designControl<TDBEdit>("DBEcod_empl");
    DBEcod_empl->installEventFilter(this);
    ZsFecha1 = designControl<TZsFecha>("ZsFecha1");
    ZNotas1 = designControl<TZNotas>("ZNotas1");
    TZPField** pickers[] = {&ZPFldEmpleado, &ZPFldCOD_CONC, &ZPFldCUE_CODI, &ZPFldARB_CCEC,
                            &ZPFldARB_CSUC, &ZPFldARB_CPRO, &ZPFldARB_CARE, &ZPFldCOD_TERC};
    for (int i = 0; i < 8; ++i)
        *pickers[i] = designControl<TZPField>(kPickers[i]);

    DBGFrm->SetColumns(movementGridColumns());
}

void TFrmNmDmovs::applyInheritedSettings()
{
    DBEUsuario->SetMaxLength(0);
    DBQbe1->SQLUpperCase = true;
    ZNvgdrFrm->SetHints({});
    NotasZelvar->TituloForma = QStringLiteral("Movimiento Detallado Contable Interfaz Orvan");
    NotasZelvar->Forma = QStringLiteral("FrmNmDmovs");
}

void TFrmNmDmovs::addNonVisualComponents()
{
    qryError = providerDataSet(this, "qryError", "DtsPError", DCOMCnction);
    QryGnUempr = providerDataSet(this, "QryGnUempr", "DtsPGnUempr", DCOMCnction);
    ZInfoAyuda1 = new TZInfoAyuda(this);
    ZInfoAyuda1->setObjectName(QStringLiteral("ZInfoAyuda1"));
}

void TFrmNmDmovs::bindHandlers()
{
    for (TZPField* picker : {ZPFldEmpleado, ZPFldCOD_CONC, ZPFldCUE_CODI, ZPFldARB_CCEC, ZPFldARB_CSUC,
                             ZPFldARB_CPRO, ZPFldARB_CARE, ZPFldCOD_TERC}) {
        // The handler's name is derived from the control's: ZPFldCOD_CONC gives
        // ZPFldCOD_CONCClick. Renaming one without the other still compiles and shows the
        // missing-handler message at the click.
        const QByteArray handler = picker->objectName().toLatin1() + "Click";
        connect(picker, &QToolButton::clicked, this, [this, picker, handler] { runHandler(this, handler, picker); });
    }
    // The two buttons and the two menu items lead to the same report handler; they differ only in
    // the sender they pass.
    for (QToolButton* button : {spbReporte, spbPreview})
        connect(button, &QToolButton::clicked, this, [this, button] { runHandler(this, "BitBtnReporte", button); });
    for (QAction* item : {Imprimir3, Imprimir1})
        connect(item, &QAction::triggered, this, [this, item] { runHandler(this, "BitBtnReporte", item); });
}

// The grid's least height: its titles, a row and its scroll bar, as its
// header and rows are drawn now.
void TFrmNmDmovs::keepGridRows()
{
    const int gridRow = std::max(DBGFrm->verticalHeader()->defaultSectionSize(), DBGFrm->rowHeight(0));
    DBGFrm->setMinimumHeight(DBGFrm->horizontalHeader()->sizeHint().height() + gridRow
                             + DBGFrm->horizontalScrollBar()->sizeHint().height() + 2 * DBGFrm->frameWidth());
}

bool TFrmNmDmovs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PnlGrdFrm && event->type() == QEvent::Resize)
        keepGridRows();
    if (watched == DBEcod_empl && event->type() == QEvent::FocusOut) {
        // The edit writes its text back first, so the handler reads the new employee.
        static_cast<QObject*>(DBEcod_empl)->event(event);
        runHandler(this, "DBEcod_emplExit", DBEcod_empl);
        return true;
    }
    if (watched == ScBFrm->widget() && event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && !ScBFrm->widget()->childAt(click->position().toPoint()))
            runHandler(this, "AcercadeZelvaR1Click", ScBFrm);
    }
    return TfrmFormaMaestro::eventFilter(watched, event);
}
