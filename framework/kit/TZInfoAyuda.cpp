// The information component. Key values come from the field of the label's
// focus control's data source; keys are re-registered on each company switch.

#include "framework/kit/TZInfoAyuda.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/FieldLink.h"
#include "framework/kit/TLabel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

// Shows a box about a related program when a label is pressed. AsignarEventosMouseDown() stores an
// entry for each label and installs this object as its event filter, while
// CrearLlavesInformacion() stores the fields behind its keys. A press reaches eventFilter(), then
// show(), which reads the keys from the current record and, given a hostOpener and an entry,
// offers to hand both to the host.
std::function<void(const QString&, const QStringList&)> TZInfoAyuda::hostOpener;

TZInfoAyuda::TZInfoAyuda(QObject* owner) : QObject(owner) {}

// The first field registered for a variable stays; repeating the call neither duplicates nor
// replaces it.
void TZInfoAyuda::CrearLlavesInformacion(const QString& variable, const QString& field, QLabel* label)
{
    QList<Key>& keys = keys_[label];
    for (const Key& key : keys)
        if (key.variable == variable)
            return;
    keys.append({variable, field});
}

void TZInfoAyuda::AsignarEventosMouseDown(const QList<QLabel*>& labels, const QVariantList& entries)
{
    for (int i = 0; i < labels.size(); ++i) {
        QLabel* label = labels.at(i);
        if (!label)
            continue;
        // A list of entries shorter than the labels gives the remaining labels an empty entry,
        // shown as having no path.
        entries_[label] = entries.value(i).toString();
        if (!wired_.contains(label)) {
            label->installEventFilter(this);
            wired_.append(label);
        }
    }
}

QString TZInfoAyuda::entryOf(QLabel* label) const
{
    return entries_.value(label);
}

QStringList TZInfoAyuda::keyValues(QLabel* label) const
{
    const auto* own = qobject_cast<TLabel*>(label);
    const kit::FieldLink* link = own && own->FocusControl() ? own->FocusControl()->findChild<kit::FieldLink*>() : nullptr;
    const dataset::DataSet* data = link ? link->dataSet() : nullptr;
    QStringList values;
    for (const Key& key : keys_.value(label)) {
        // When the link, the open dataset or the field is not found, the key still gets its line,
        // with nothing after the equals sign.
        const dataset::Field* field = data && data->Active() ? data->FindField(key.field) : nullptr;
        values << key.variable + QLatin1Char('=') + (field ? field->AsString().trimmed() : QString());
    }
    return values;
}

bool TZInfoAyuda::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* label = qobject_cast<QLabel*>(watched); label && entries_.contains(label))
            kit::guarded([&] { show(label); });
    }
    // The base filter returns false, so the label still receives the press once the box is closed.
    return QObject::eventFilter(watched, event);
}

void TZInfoAyuda::show(QLabel* label)
{
    const QString entry = entryOf(label);
    const QStringList keys = keyValues(label);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Información"),
                    QStringLiteral("Programa relacionado: %1").arg(entry.isEmpty() ? QStringLiteral("(sin ruta)") : entry),
                    QMessageBox::Close, label->window());
    if (!keys.isEmpty())
        box.setInformativeText(keys.join(QLatin1Char('\n')));
    QPushButton* open = hostOpener && !entry.isEmpty() ? box.addButton(QStringLiteral("Abrir"), QMessageBox::AcceptRole) : nullptr;
    box.exec();
    if (open && box.clickedButton() == open)
        hostOpener(entry, keys);
}
