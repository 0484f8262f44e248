// The grid's pop-up on the master form: export of what the grid shows to a
// CSV file chosen in Exportar, and the row and focus colours chosen in
// ColorGrilla, kept per user in the database.

#include "framework/norma/FormaMaestro.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/GridColorStore.h"
#include "framework/kit/GridCsv.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/norma/FrameworkGlobals.h"
#include "platform/dialogs/FileDialogs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProtectedFiles.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMenu>
#include <QSaveFile>

void TfrmFormaMaestro::buildGridMenu()
{
    gridColors_ = new kit::GridColorStore(DCOMCnction, this);
    PpMGrilla = new QMenu(this);
    PpMGrilla->setObjectName(QStringLiteral("PpMGrilla"));
    Exportar = new QFileDialog(this, QStringLiteral("Exportar a CSV"));
    Exportar->setObjectName(QStringLiteral("Exportar"));
    Exportar->setAcceptMode(QFileDialog::AcceptSave);
    Exportar->setNameFilter(QStringLiteral("Archivos CSV (*.csv)"));
    Exportar->setDefaultSuffix(QStringLiteral("csv"));
    dialogs::listWithoutReading(*Exportar);
    ColorGrilla = new QColorDialog(this);
    ColorGrilla->setObjectName(QStringLiteral("ColorGrilla"));
    ColorGrilla->setOption(QColorDialog::DontUseNativeDialog);

    const auto guardedly = [this](auto step) { return [this, step] { kit::guarded([this, step] { (this->*step)(); }); }; };
    PpMGrilla->addAction(QStringLiteral("&Exportar a CSV..."), this, guardedly(&TfrmFormaMaestro::exportGrid));
    PpMGrilla->addSeparator();
    const struct { const char* caption; QColor TZelvarDBgrid::*which; } colors[] = {
        {"Color de las filas &impares...", &TZelvarDBgrid::ColorFilaA},
        {"Color de las filas &pares...", &TZelvarDBgrid::ColorFilaB},
        {"Color de la celda &activa...", &TZelvarDBgrid::ColorFoco},
    };
    for (const auto& color : colors)
        PpMGrilla->addAction(QString::fromUtf8(color.caption), this,
                             [this, which = color.which] { kit::guarded([this, which] { chooseGridColor(which); }); });
    PpMGrilla->addAction(QStringLiteral("Colores &predeterminados"), this, guardedly(&TfrmFormaMaestro::resetGridColors));

    DBGFrm->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGFrm, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PpMGrilla->popup(DBGFrm->viewport()->mapToGlobal(at)); });
}

void TfrmFormaMaestro::exportGrid()
{
    if (Exportar->exec() != QDialog::Accepted || Exportar->selectedFiles().isEmpty())
        return;
    const QString path = Exportar->selectedFiles().first();
    if (rtl::isProtectedFile(path))
        throw rtl::Exception(rtl::protectedFileRefusal(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw rtl::Exception(QStringLiteral("No se pudo crear el archivo %1: %2").arg(path, file.errorString()));
    kit::writeCsv(*DBGFrm, file);
    if (!file.commit())
        throw rtl::Exception(QStringLiteral("No se pudo guardar el archivo %1: %2").arg(path, file.errorString()));
}

void TfrmFormaMaestro::loadGridColors()
{
    const std::optional<kit::GridColors> chosen = gridColors_->load();
    if (!chosen)
        return;
    DBGFrm->SetColors(chosen->rowA.isValid() ? chosen->rowA : DBGFrm->ColorFilaA,
                      chosen->rowB.isValid() ? chosen->rowB : DBGFrm->ColorFilaB,
                      chosen->focus.isValid() ? chosen->focus : DBGFrm->ColorFoco);
}

void TfrmFormaMaestro::chooseGridColor(QColor TZelvarDBgrid::*which)
{
    ColorGrilla->setCurrentColor(DBGFrm->*which);
    if (ColorGrilla->exec() != QDialog::Accepted)
        return;
    DBGFrm->*which = ColorGrilla->selectedColor();
    DBGFrm->viewport()->update();
    saveGridColors();
}

void TfrmFormaMaestro::resetGridColors()
{
    DBGFrm->SetDefaultColors();
    saveGridColors();
}

void TfrmFormaMaestro::saveGridColors()
{
    gridColors_->save({DBGFrm->ColorFilaA, DBGFrm->ColorFilaB, DBGFrm->ColorFoco}, gStCodiUsua);
}
