// The capture dialog's searches: by typing (each change of the search text
// moves to the first row whose selected column begins with it) and by value.
// Rows are found through the dataset's locate index, not by a scan.

#include "capture/Captura.h"

#include "capture/PickerInvocation.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"

#include <QLineEdit>

void TCaptura::edtBusquedaKeyPress()
{
    TextoAnterior = edtBusqueda->text();
}

void TCaptura::edtBusquedaChange()
{
    const QString text = edtBusqueda->text();
    if (text.isEmpty() || !CdsTmp->Active() || CdsTmp->IsEmpty())
        return;
    const QString column = CmbCampos->Codigo();
    if (column.isEmpty())
        return;
    const dataset::Field& field = CdsTmp->FieldByName(column);
    // The engine keeps a column's values in the field's own type, so the
    // declared type is the current value's type, and also holds where the
    // current value is null.
    QVariant key;
    try {
        key = dataset::values::toFieldType(field.DataType(), text);
    } catch (const dataset::DatabaseError&) {   // out of the type's range
        return revertSearch(TextoAnterior);
    } catch (const rtl::EConvertError&) {
        // A number being typed ("-", "12,") stays as typed until its digits come.
        if (dataset::values::isNumber(field.DataType()) && rtl::beginsNumber(text))
            return;
        return revertSearch(TextoAnterior);
    }
    CdsTmp->Locate(column, key, dataset::loCaseInsensitive | dataset::loPartialKey);
}

// Puts the text from before the refused key back, silently.
void TCaptura::revertSearch(const QString& text)
{
    if (!reverting_) {   // a text put back that is refused too stays as it is
        reverting_ = true;
        edtBusqueda->setText(text);
        reverting_ = false;
    }
    edtValor->clear();
}

void TCaptura::SpeedButton1Click()
{
    TextoAnterior = edtBusqueda->text();
    edtBusqueda->setText(edtValor->text());
}
