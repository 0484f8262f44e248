#pragma once
// The messages a clerk sees when the server refuses or cannot run something;
// both backends raise the same texts for the same faults.

#include "platform/rtl/Exception.h"

namespace appserver {

// A statement that is not one read-only query.
class EStatementRefused : public rtl::Exception {
public:
    EStatementRefused() : rtl::Exception(QStringLiteral(
        "Solo se admite una única sentencia de consulta (SELECT); la sentencia fue rechazada")) {}
};

// The database cannot be reached now; a later attempt may succeed.
class EDatabaseUnavailable : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

class ELoginRefused : public rtl::Exception {
public:
    ELoginRefused() : rtl::Exception(QStringLiteral("Usuario o contraseña incorrectos")) {}
};

inline QString databaseError(const QString& detail)
{
    return QStringLiteral("Error de la base de datos: %1").arg(detail);
}

} // namespace appserver
