// What a clerk sees on the movement screen of the demo company: each label
// above the edit it names, no control running into another, the edit area
// inside the window, the tab walk, what typing into each edit and the
// calendar beside the date change in the movement, and the grid's columns
// with their titles and the current movement's values.

#include "screen/FrmNmDmovs.h"

#include "capture/Captura.h"
#include "data/DtmNmDmovs.h"
#include "framework/kit/DataSetModel.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/TDBEdit.h"
#include "framework/kit/TLabel.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/kit/TZsFecha.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "module/ModuleJoints.h"
#include "platform/dataset/Field.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/screen/DemoScreenTest.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The edit area as the clerk reads it: a label's caption, the field the edit
// under it changes, and whether that edit takes typing.
struct LabelledEdit {
    const char16_t* caption;
    const char* field;
    bool takesTyping;
};

const LabelledEdit kLabelledEdits[] = {
    {u"Nro. Contrato", "NRO_CONT", false},
    {u"Identificación", "COD_EMPL", true},
    {u"Nombres", "DtfNomEmpl", false},
    {u"Apellidos", "DtfApeEmpl", false},
    {u"Concepto", "COD_CONC", true},
    {u"Fecha", "FEC_PROC", true},
    {u"Valor", "VAL_TRAN", true},
    {u"Cuenta Contable", "CUE_CODI", true},
    {u"Valor Base", "VAL_BASE", true},
    {u"Centro de Costo", "COD_CCOS", true},
    {u"Consecutivo", "ARB_SUCU", false},
    {u"Sucursal", "ARB_CSUC", true},
    {u"Consecutivo", "ARB_PROY", false},
    {u"Proyecto", "ARB_CPRO", true},
    {u"Consecutivo", "ARB_AREA", false},
    {u"Area", "ARB_CARE", true},
    {u"Tercero", "COD_TERC", true},
    {u"Referencia", "MOV_REFE", true},
    {u"Descripción", "MOV_DESC", true},
    {u"Relacionado", "TER_CODA", true},
};

// The grid's columns, left to right: the field each shows and its title.
struct GridColumnCase {
    const char* field;
    const char16_t* title;
};

const GridColumnCase kGridColumns[] = {
    {"NRO_CONT", u"Nro. Contrato"}, {"COD_EMPL", u"Identificación"}, {"DtfNomEmpl", u"Nombres"},
    {"DtfApeEmpl", u"Apellidos"}, {"FEC_PROC", u"Fecha"}, {"COD_CONC", u"Concepto"},
    {"DtfNmbConc", u"Nombre Concepto"}, {"CUE_CODI", u"Cuenta Contable"}, {"DtfNmbCuent", u"Nombre Cuenta Contable"},
    {"COD_CCOS", u"Centro de Costo"}, {"DtfNmbCCos", u"Nombre Centro de Costo"},
    {"ARB_SUCU", u"Consecutivo Sucursal"}, {"ARB_CSUC", u"Sucursal"}, {"DtfNmbSucur", u"Nombre Sucursal"},
    {"ARB_PROY", u"Consecutivo Proyecto"}, {"ARB_CPRO", u"Proyecto"}, {"DtfNmbProye", u"Nombre Proyecto"},
    {"ARB_AREA", u"Consecutivo Area"}, {"ARB_CARE", u"Area"}, {"DtfNmbArea", u"Nombre Area"},
    {"TIP_APLI", u"Tipo"}, {"COD_TERC", u"Tercero"}, {"DtfNmbTerce", u"Nombre Tercero"}, {"VAL_TRAN", u"Valor"},
    {"NAT_TRAN", u"Naturaleza"}, {"MOV_DESC", u"Descripción"}, {"MOV_REFE", u"Referencia"},
    {"PRO_NECH", u"Fecha Numerica"}, {"EST_MOVI", u"Estado"},
};

const QStringList kConsecutives{"ARB_SUCU", "ARB_PROY", "ARB_AREA"};
const QColor kReadOnlyGrey(0xE9E9E9);

class ScreenLayoutTest : public DemoScreenTest {
protected:
    void SetUp() override
    {
        signInToDemo(40);
        createParts();
        screen->runCompanyChange();
        movements = dynamic_cast<SClientDataSet*>(data->findChild<QObject*>(QStringLiteral("QryNmDmovs")));
        ASSERT_TRUE(movements);
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        area = screen->ScBFrm->widget();
    }

    // A pending payroll movement: the caption over the code reads
    // "Concepto" and the movement may be edited.
    int pendingPayrollMovement()
    {
        for (int recNo = 1; recNo <= movements->RecordCount(); ++recNo) {
            movements->SetRecNo(recNo);
            if (movements->FieldByName(QStringLiteral("TIP_APLI")).AsString().trimmed() == u"N"
                && movements->FieldByName(QStringLiteral("EST_MOVI")).AsString() == u"N")
                return recNo;
        }
        return -1;
    }

    // A value of the field, as it is edited, that another movement holds and
    // the given one does not.
    QString valueElsewhere(const dataset::Field& field, int recNo)
    {
        movements->SetRecNo(recNo);
        const QString own = field.Text().trimmed();
        QString found;
        for (int other = 1; other <= movements->RecordCount() && found.isEmpty(); ++other) {
            movements->SetRecNo(other);
            if (field.Text().trimmed() != own)
                found = field.Text().trimmed();
        }
        movements->SetRecNo(recNo);
        return found;
    }

    // The edit standing right under a label: its top just below the label's
    // bottom, the label's left edge over it.
    TDBEdit* editUnder(const QLabel* label) const
    {
        for (TDBEdit* edit : area->findChildren<TDBEdit*>()) {
            const QRect below = edit->geometry();
            const int gap = below.top() - label->geometry().bottom();
            if (edit->isVisible() && gap >= 0 && gap <= 6 && label->x() >= below.left() - 4 && label->x() < below.right())
                return edit;
        }
        return nullptr;
    }

    SClientDataSet* movements = nullptr;
    QWidget* area = nullptr;
};

// Every caption stands whole above an edit, and that edit is the label's
// focus control; typing another movement's value into it and pressing Enter
// changes the labelled field, and only where the edit takes typing.
TEST_F(ScreenLayoutTest, EachLabelStandsAboveTheEditOfItsFieldAndTypingThereChangesThatField)
{
    const int edited = pendingPayrollMovement();
    ASSERT_GT(edited, 0);
    const QList<TLabel*> labels = area->findChildren<TLabel*>();
    QList<const TDBEdit*> claimed;
    for (const LabelledEdit& expected : kLabelledEdits) {
        const QString caption = QString::fromUtf16(expected.caption);
        const QString fieldName = QLatin1String(expected.field);
        SCOPED_TRACE(fieldName.toStdString());
        dataset::Field& field = movements->FieldByName(fieldName);
        const QString typed = valueElsewhere(field, edited);
        ASSERT_FALSE(typed.isEmpty()) << "every movement holds the same value";
        const QString before = field.AsString();

        TDBEdit* edit = nullptr;
        const TLabel* label = nullptr;
        for (const TLabel* candidate : labels) {
            TDBEdit* under = candidate->isVisible() && candidate->text() == caption ? editUnder(candidate) : nullptr;
            if (!under || claimed.contains(under))
                continue;
            // Of the labels with one caption, the one over the edit showing this field.
            if (under->text() == field.DisplayText().trimmed() || under->text() == field.Text().trimmed()) {
                edit = under;
                label = candidate;
                break;
            }
        }
        ASSERT_TRUE(edit) << "no edit under \"" << caption.toStdString() << "\" shows the field";
        claimed << edit;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(caption)) << "caption cut";
        EXPECT_EQ(label->FocusControl(), edit);

        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        edit->clearFocus();
        if (expected.takesTyping)
            EXPECT_EQ(field.Text().trimmed().toStdString(), typed.toStdString());
        else
            EXPECT_EQ(field.AsString().toStdString(), before.toStdString());
        movements->Cancel();
    }
}

// The calendar button stands right beside the date's edit, on its line, and
// the day chosen in it becomes the movement's date.
TEST_F(ScreenLayoutTest, TheCalendarBesideTheDateWritesTheMovementsDate)
{
    const int edited = pendingPayrollMovement();
    ASSERT_GT(edited, 0);
    const QList<TZsFecha*> buttons = area->findChildren<TZsFecha*>();
    ASSERT_EQ(buttons.size(), 1);
    TZsFecha* calendar = buttons.front();
    const TLabel* dateLabel = nullptr;
    for (const TLabel* label : area->findChildren<TLabel*>())
        if (label->text() == u"Fecha")
            dateLabel = label;
    ASSERT_TRUE(dateLabel);
    const TDBEdit* dateEdit = editUnder(dateLabel);
    ASSERT_TRUE(dateEdit);
    const int gap = calendar->x() - dateEdit->geometry().right();
    EXPECT_TRUE(gap >= 0 && gap <= 4) << gap;
    EXPECT_LE(std::abs(calendar->geometry().center().y() - dateEdit->geometry().center().y()), 2);

    dataset::Field& date = movements->FieldByName(QStringLiteral("FEC_PROC"));
    const QDate chosen = date.AsDateTime().date().addDays(1);
    ASSERT_TRUE(calendar->choose(chosen));
    EXPECT_EQ(date.AsDateTime().date(), chosen);
    EXPECT_EQ(dateEdit->text().toStdString(), date.Text().trimmed().toStdString());
    movements->Cancel();
}

// Tab from the contract number walks the edits by their captions, row by
// row (the date button right after the date), skipping the descriptions and
// the consecutives, then the three groups on the right.
TEST_F(ScreenLayoutTest, TabWalksTheCaptionsRowByRowThenTheGroups)
{
    QHash<const QWidget*, QString> captionOf;
    TDBEdit* contract = nullptr;
    for (const TLabel* label : area->findChildren<TLabel*>())
        if (TDBEdit* edit = editUnder(label)) {
            captionOf.insert(edit, label->text());
            if (label->text() == u"Nro. Contrato")
                contract = edit;
        }
    for (const QGroupBox* group : area->findChildren<QGroupBox*>())
        captionOf.insert(group, group->title().trimmed());
    if (const QWidget* dateButton = area->findChild<QWidget*>(u"ZsFecha1"_s))
        captionOf.insert(dateButton, u"(el botón de la fecha)"_s);
    ASSERT_TRUE(contract);
    // The names beside the codes only show what the codes find: Tab passes over them.
    const QStringList expected{u"Identificación"_s, u"Concepto"_s, u"Fecha"_s,
                               u"(el botón de la fecha)"_s, u"Valor"_s, u"Cuenta Contable"_s, u"Valor Base"_s, u"Centro de Costo"_s,
                               u"Sucursal"_s, u"Proyecto"_s, u"Area"_s, u"Tercero"_s, u"Referencia"_s,
                               u"Descripción"_s, u"Relacionado"_s, u"Estado"_s, u"Naturaleza"_s, u"Tipo"_s};
    contract->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QString caption = u"(outside the edit area)"_s;
        for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
            if (captionOf.contains(widget)) {
                caption = captionOf.value(widget);
                break;
            }
        visited << caption;
    }
    EXPECT_EQ(visited.join(u" / ").toStdString(), expected.join(u" / ").toStdString());
}

// Edits, labels and groups never cover one another; a flat button may only
// lean its blank border (its glyph is centred in it) on its neighbours, by
// three pixels at most. The edit area's view lies inside the window (what
// it does not show, it scrolls to: see below).
TEST_F(ScreenLayoutTest, NoControlRunsIntoAnotherAndTheEditAreaLiesInsideTheWindow)
{
    QList<QWidget*> controls;
    for (QWidget* child : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            controls << child;
    ASSERT_GE(controls.size(), 60);
    const QRect window = screen->rect();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget* one = controls.at(i);
        SCOPED_TRACE(one->objectName().toStdString());
        EXPECT_TRUE(area->rect().contains(one->geometry())) << "outside the edit area";
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget* another = controls.at(j);
            const QRect common = one->geometry().intersected(another->geometry());
            if (common.isEmpty())
                continue;
            const bool aFlatButton = qobject_cast<const QToolButton*>(one) || qobject_cast<const QToolButton*>(another);
            EXPECT_TRUE(aFlatButton && std::min(common.width(), common.height()) <= 3)
                << "runs into " << another->objectName().toStdString();
        }
    }
    const QRect shown(screen->ScBFrm->viewport()->mapTo(screen, QPoint(0, 0)), screen->ScBFrm->viewport()->size());
    EXPECT_TRUE(window.contains(shown));
}

// In a window smaller than the design the edit area scrolls: each of its
// controls can be brought into view inside the window, and the grid keeps
// rows to show.
TEST_F(ScreenLayoutTest, ASmallerWindowScrollsTheEditAreaToEachControl)
{
    const QSize design = screen->size();
    for (const QSize size : {design, QSize(design.width(), 460), QSize(design.width(), 400), QSize(620, 440)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        screen->CambiarTamano(size.width(), size.height());
        QCoreApplication::processEvents();
        ASSERT_LE(screen->height(), size.height()) << "the window takes the size it is given";
        const QRect window = screen->rect();
        QWidget* viewport = screen->ScBFrm->viewport();
        EXPECT_TRUE(window.contains(QRect(viewport->mapTo(screen, QPoint(0, 0)), viewport->size())));
        EXPECT_GE(screen->DBGFrm->viewport()->height(), screen->DBGFrm->verticalHeader()->defaultSectionSize())
            << "the grid's view keeps a row's height";
        EXPECT_EQ(screen->ScBFrm->verticalScrollBar()->isVisible(), viewport->height() < area->height());
        for (QWidget* control : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible())
                continue;
            const QRect inArea = control->geometry();
            screen->ScBFrm->ensureVisible(inArea.center().x(), inArea.center().y(), inArea.width() / 2 + 1,
                                          inArea.height() / 2 + 1);
            const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
            EXPECT_TRUE(viewport->rect().contains(shown)) << control->objectName().toStdString();
        }
    }
}

// Left to right the grid shows each field under its title, the current
// movement's value as the field displays it; the three consecutive numbers
// are grey and, with the calculated descriptions, refuse typing.
TEST_F(ScreenLayoutTest, TheGridShowsEachFieldUnderItsTitleInTheLayoutsOrder)
{
    movements->First();
    TZelvarDBgrid* grid = screen->DBGFrm;
    kit::DataSetModel* model = grid->dataModel();
    ASSERT_EQ(model->columnCount(), int(std::size(kGridColumns)));
    ASSERT_GE(model->rowCount(), 2);
    for (int column = 0; column < model->columnCount(); ++column) {
        const GridColumnCase& expected = kGridColumns[column];
        const QString fieldName = QLatin1String(expected.field);
        SCOPED_TRACE(fieldName.toStdString());
        const dataset::Field& field = movements->FieldByName(fieldName);
        EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
                  QString::fromUtf16(expected.title).toStdString());
        EXPECT_EQ(model->data(model->index(0, column), Qt::DisplayRole).toString().toStdString(),
                  field.DisplayText().toStdString());

        const bool consecutive = kConsecutives.contains(fieldName);
        const bool description = fieldName.startsWith(u"Dtf");
        EXPECT_EQ(bool(model->flags(model->index(0, column)) & Qt::ItemIsEditable), !consecutive && !description);
        // The colour as drawn, on a row that is not the current one.
        const QModelIndex cell = model->index(1, column);
        grid->scrollTo(cell);
        QCoreApplication::processEvents();
        const QImage drawn = grid->viewport()->grab().toImage();
        const QRect rect = grid->visualRect(cell);
        ASSERT_TRUE(drawn.rect().contains(rect.topLeft() + QPoint(2, 2)));
        EXPECT_EQ(drawn.pixelColor(rect.topLeft() + QPoint(2, 2)) == kReadOnlyGrey, consecutive);
    }
}

} // namespace
