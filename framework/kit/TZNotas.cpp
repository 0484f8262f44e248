// The notes button.

#include "framework/kit/TZNotas.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/Glyphs.h"
#include "framework/kit/NotesWindow.h"
#include "framework/kit/SClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/win/QtTextForms.h"

// A click runs Mostrar(), which works out the connection and the key at that moment and opens the
// notes window modally with them. The public members are read at each click, so the screen can
// change them between clicks.
TZNotas::TZNotas(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(kit::glyphIcon(kit::Glyph::Notes));
    setToolTip(QStringLiteral("Notas Zelvar"));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { kit::guarded([this] { Mostrar(); }); });
}

TZNotas::~TZNotas()
{
    zSysFreeString(Usuario);
}

SDCOMConnection* TZNotas::connection() const
{
    if (RemoteServer)
        return RemoteServer;
    // The cast gives null both for an unset DataSet and for one of another class, and the result
    // is then null.
    const auto* own = dynamic_cast<const SClientDataSet*>(DataSet);
    return own ? own->RemoteServer : nullptr;
}

kit::NotesKey TZNotas::key() const
{
    kit::NotesKey key{Empresa, Forma, {}, {}};
    if (Campo.isEmpty())
        return key;
    // A record still being inserted is refused like an empty dataset; a form without Campo has
    // already returned and needs no record.
    if (!DataSet || !DataSet->Active() || DataSet->IsEmpty() || DataSet->State() == dataset::dsInsert)
        throw rtl::Exception(QStringLiteral("No hay un registro seleccionado para consultar sus notas"));
    key.field = Campo;
    key.value = DataSet->FieldByName(Campo).AsString().trimmed();
    return key;
}

void TZNotas::Mostrar()
{
    kit::NotesWindow window(connection(), key(), TituloForma, bstrToQString(Usuario), this->window());
    window.exec();
}
