#pragma once
// The server method "BuscarPathProgramaArreglo": for a request of related
// program names it answers, in element 0 of the last argument, a comma text
// with each program's entry of the related-programs table, in the requested
// order (empty for a program the table lacks). The credentials must be the
// session's own.

#include "platform/dataset/ServerInterface.h"

#include <functional>

namespace appserver {

class SessionSecret;

using StatementRunner = std::function<void(const QString& sql, dataset::RowSink& sink)>;

void buscarPathProgramaArreglo(QList<dataset::MethodArg>& args, const QString& user,
                               const SessionSecret& secret, const StatementRunner& run);

} // namespace appserver
