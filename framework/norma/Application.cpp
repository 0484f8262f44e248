/*
 * Holds the single application object and completes what CreateForm starts. A new component is
 * listed, announced through componentCreated and only then given its creation handler, found by
 * name through the meta-object. When that handler throws, the component is deleted and the
 * exception goes on to CreateForm, which empties the reference.
 */
#include "framework/norma/Application.h"

#include <QMetaMethod>
#include <QWidget>

namespace {
TApplication theApplication;

// Handlers are bound by name: the most derived class's FormCreate wins.
void runCreationHandler(QObject* component)
{
    const QMetaObject* meta = component->metaObject();
    // A component without such a method gives -1 and is simply adopted.
    const int index = meta->indexOfMethod("FormCreate(QObject*)");
    if (index >= 0)
        meta->method(index).invoke(component, Qt::DirectConnection, Q_ARG(QObject*, component));
}
}

TApplication* const Application = &theApplication;

QWidget* TApplication::ownerWindow() const
{
    return handle_ ? QWidget::find(WId(handle_)) : nullptr;
}

void TApplication::adopt(QObject* component)
{
    components_.append(component);
    // Only the pointer is compared, since the derived parts of the object are already gone when
    // destroyed is emitted.
    connect(component, &QObject::destroyed, this, [this](QObject* gone) { components_.removeOne(gone); });
    emit componentCreated(component);
    try {
        runCreationHandler(component);
    } catch (...) {
        delete component;
        throw;
    }
}
