// Calls into the screen through Qt's meta-object system.

#include "data/ScreenCalls.h"

#include "platform/rtl/Exception.h"

#include <QMetaObject>
#include <QObject>

namespace dmovs {

// Calls the screen's operations by name through Qt's meta-object system, directly in the caller's
// thread; the user code is required and raises on failure, while the refresh is optional.
QString screenUserCode(QObject* screen)
{
    QString code;
    if (!screen || !QMetaObject::invokeMethod(screen, "CodiUsua", Qt::DirectConnection, Q_RETURN_ARG(QString, code)))
        throw rtl::Exception(QStringLiteral("No se pudo obtener el usuario: la pantalla FrmNmDmovs no ofrece la operación CodiUsua"));
    return code;
}

void refreshScreen(QObject* screen, const QString& type)
{
    // Looking the method up first lets a screen without it be skipped quietly, where invokeMethod
    // would log a warning.
    if (screen && screen->metaObject()->indexOfMethod("Refrescar(QString)") >= 0)
        QMetaObject::invokeMethod(screen, "Refrescar", Qt::DirectConnection, Q_ARG(QString, type));
}

} // namespace dmovs
