// The capture dialog's Accept: each variable line names a column of the
// pick; its value is collected for the picker and, while the target dataset
// is being edited or inserted, written into the destination field. A bad
// line of the picker's set-up stops the rest with a message.

#include "capture/Captura.h"

#include "capture/PickerInvocation.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/TZPField.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Conversions.h"

#include <QMessageBox>

namespace {

QString cleaned(const QString& name)
{
    return rtl::trim(name).toUpper();
}

dataset::Field* columnNamed(const dataset::DataSet& data, const QString& name)
{
    for (dataset::Field* field : data.Fields())
        if (cleaned(field->FieldName()) == name)
            return field;
    return nullptr;
}

// The target field carries its Tag plus 1000 while a picked value is being
// assigned, so that its change handlers know where the value came from.
class PickedValueTag {
public:
    explicit PickedValueTag(dataset::Field& field) : field_(field), tag_(field.Tag()) { field_.SetTag(tag_ + 1000); }
    ~PickedValueTag() { field_.SetTag(tag_); }
    PickedValueTag(const PickedValueTag&) = delete;
    PickedValueTag& operator=(const PickedValueTag&) = delete;

private:
    dataset::Field& field_;
    int tag_;
};

} // namespace

void TCaptura::BitBtnAceptarClick()
{
    const auto stop = [this](const QString& message) { QMessageBox::information(this, windowTitle(), message); };
    for (int i = 0; i < FVariables.size(); ++i) {
        const QString name = cleaned(FVariables.at(i));
        if (name.isEmpty())
            return stop(QStringLiteral("[Error en VARIABLES][Linea (%1) vacia ]").arg(i + 1));
        FVariables[i] = name;
        dataset::Field* column = FDataSet ? columnNamed(*CdsTmp, name) : &CdsTmp->FieldByName(name);
        if (!column)
            return stop(QStringLiteral("[Error en VARIABLES][no existe variable <") + name + QStringLiteral("> en Query ]"));
        FValores << column->AsString();
        if (!FDataSet)
            continue;
        // A Destino shorter than Variables reads as an empty line.
        const QString destination = i < FDestino.size() ? cleaned(FDestino.at(i)) : QString();
        if (i < FDestino.size())
            FDestino[i] = destination;
        if (destination.isEmpty())
            return stop(QStringLiteral("[Error en DESTINO][Linea (%1) vacia ]").arg(i + 1));
        if (FDataSet->State() != dataset::dsEdit && FDataSet->State() != dataset::dsInsert)
            continue;
        writeLookUpValue();
        dataset::Field& target = FDataSet->FieldByName(destination);
        const PickedValueTag picked(target);
        target.SetAsString(column->AsString());
    }
}

void TCaptura::writeLookUpValue()
{
    if (!PickerActual)
        return;
    const QString lookUpField = rtl::trim(PickerActual->LookUpField);
    if (lookUpField.isEmpty()) {
        PickerActual->LookUpValue.clear();
        return;
    }
    if (const dataset::Field* field = CdsTmp->FindField(lookUpField)) {
        PickerActual->LookUpValue = field->AsString();
        return;
    }
    QMessageBox::critical(this, windowTitle(),
                          QStringLiteral(" Error de parametrización de componente [") + PickerActual->objectName()
                              + QStringLiteral("] campo LookUpField [") + PickerActual->LookUpField
                              + QStringLiteral("] no encontrado en query de consulta "),
                          QMessageBox::Ok);
}
