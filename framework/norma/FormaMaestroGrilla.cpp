// The grid's pop-up on the master form: export of what the grid shows to a
// CSV or XLSX file chosen in Exportar, with progress for large grids, and the row and focus colours chosen in
// ColorGrilla, kept per user in the database. Both dialogs are made when first
// opened: most sessions open neither, and the file dialog is slow to make.

#include "framework/norma/FormaMaestro.h"
#include "framework/session/ClerkSession.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/GridColorStore.h"
#include "framework/kit/GridExport.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/norma/FrameworkGlobals.h"
#include "platform/dialogs/FileDialogs.h"
#include "platform/report/WorkProgress.h"
#include "platform/rtl/Exception.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMenu>

// Runs the grid's pop-up menu from its making to the work behind each entry. buildGridMenu also
// creates gridColors_, so it has to run before the colours are loaded or saved. An export first
// has the session settle pending work, then asks for a file and writes the rows under a progress
// window. A colour choice changes the grid's own members, and saveGridColors stores the three
// together from there.
void TfrmFormaMaestro::buildGridMenu()
{
    gridColors_ = new kit::GridColorStore(DCOMCnction, this);
    PpMGrilla = new QMenu(this);
    PpMGrilla->setObjectName(QStringLiteral("PpMGrilla"));
    // Wraps a method without arguments as a menu action run inside kit::guarded, as the export and
    // colour entries below are too.
    const auto guardedly = [this](auto step) { return [this, step] { kit::guarded([this, step] { (this->*step)(); }); }; };
    const struct { const char* caption; GridFormat format; } exports[] = {
        {"&Exportar a CSV...", {"Exportar a CSV", "Archivos CSV (*.csv)", "csv"}},
        {"Exportar a E&xcel (XLSX)...", {"Exportar a Excel", "Libros de Excel (*.xlsx)", "xlsx"}},
    };
    // The format is captured by value because this table is gone when the clerk picks an entry;
    // the texts it points to are literals and last as long as the program.
    for (const auto& choice : exports)
        PpMGrilla->addAction(QString::fromUtf8(choice.caption), this,
                             [this, format = choice.format] { kit::guarded([this, format] { exportGrid(format); }); });
    PpMGrilla->addSeparator();
    // Pointers to members let one method, chooseGridColor, serve the three colours.
    const struct { const char* caption; QColor TZelvarDBgrid::*which; } colors[] = {
        {"Color de las filas &impares...", &TZelvarDBgrid::ColorFilaA},
        {"Color de las filas &pares...", &TZelvarDBgrid::ColorFilaB},
        {"Color de la celda &activa...", &TZelvarDBgrid::ColorFoco},
    };
    for (const auto& color : colors)
        PpMGrilla->addAction(QString::fromUtf8(color.caption), this,
                             [this, which = color.which] { kit::guarded([this, which] { chooseGridColor(which); }); });
    PpMGrilla->addAction(QStringLiteral("Colores &predeterminados"), this, guardedly(&TfrmFormaMaestro::resetGridColors));

    // Qt emits customContextMenuRequested under this policy alone; with the default one the menu
    // would not open.
    DBGFrm->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the signal's position is relative to the viewport, so mapping from
    // DBGFrm itself would shift the menu by the frame and headers.
    connect(DBGFrm, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PpMGrilla->popup(DBGFrm->viewport()->mapToGlobal(at)); });
}

// Creates the dialog at the first call and returns the same one later, so callers must set
// whatever differs between uses.
QFileDialog& TfrmFormaMaestro::exportDialog()
{
    if (!Exportar) {
        Exportar = new QFileDialog(this);
        Exportar->setObjectName(QStringLiteral("Exportar"));
        Exportar->setAcceptMode(QFileDialog::AcceptSave);
        dialogs::listWithoutReading(*Exportar);
    }
    return *Exportar;
}

QColorDialog& TfrmFormaMaestro::colorDialog()
{
    if (!ColorGrilla) {
        ColorGrilla = new QColorDialog(this);
        ColorGrilla->setObjectName(QStringLiteral("ColorGrilla"));
        ColorGrilla->setOption(QColorDialog::DontUseNativeDialog);
    }
    return *ColorGrilla;
}

void TfrmFormaMaestro::exportGrid(const GridFormat& format)
{
    // The file holds what the database holds: work pending is settled and the grid read again.
    if (!session_.readMovementsForOutput(session::PendingOccasion::Exporting))
        return;
    QFileDialog& dialog = exportDialog();
    // Title, filter and suffix are set on each run because both formats share the dialog. The
    // suffix completes a name typed without one: "ventas" becomes "ventas.csv".
    dialog.setWindowTitle(QString::fromUtf8(format.title));
    dialog.setNameFilter(QString::fromUtf8(format.filter));
    dialog.setDefaultSuffix(QString::fromLatin1(format.suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    report::WorkProgress progress(QStringLiteral("Exportando la grilla..."), this);
    // The callback reports every hundredth row: at row 250 it answers true at once, at row 300 it
    // calls progress.step and hands its answer to the exporter. The empty selection leaves the
    // document without a filter text.
    kit::exportGrid(*DBGFrm, dialog.selectedFiles().first(), [&progress](int rowsDone, int rowCount) {
        return rowsDone % 100 != 0 || progress.step(rowsDone, rowCount);
    }, session_.gridDocument({}));
}

void TfrmFormaMaestro::loadGridColors()
{
    const std::optional<kit::GridColors> chosen = gridColors_->load();
    if (!chosen)
        return;
    // Each colour is judged alone: one stored as invalid keeps the grid's present value while the
    // others are applied.
    DBGFrm->SetColors(chosen->rowA.isValid() ? chosen->rowA : DBGFrm->ColorFilaA,
                      chosen->rowB.isValid() ? chosen->rowB : DBGFrm->ColorFilaB,
                      chosen->focus.isValid() ? chosen->focus : DBGFrm->ColorFoco);
}

void TfrmFormaMaestro::chooseGridColor(QColor TZelvarDBgrid::*which)
{
    QColorDialog& dialog = colorDialog();
    dialog.setCurrentColor(DBGFrm->*which);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Writing the member does not repaint anything, hence the update; it goes to the viewport
    // because that is where the cells are drawn.
    DBGFrm->*which = dialog.selectedColor();
    DBGFrm->viewport()->update();
    saveGridColors();
}

void TfrmFormaMaestro::resetGridColors()
{
    // The defaults are saved like any other choice, replacing the colours picked before.
    DBGFrm->SetDefaultColors();
    saveGridColors();
}

void TfrmFormaMaestro::saveGridColors()
{
    gridColors_->save({DBGFrm->ColorFilaA, DBGFrm->ColorFilaB, DBGFrm->ColorFoco}, gStCodiUsua);
}
