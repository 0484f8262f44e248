#pragma once
// Process-wide framework globals, shared by the framework, the host and every
// module loaded in the process. Start fills them; they keep their values
// after stop.

#include "platform/win/QtTextForms.h"
#include "platform/win/WindowHandle.h"

#include <QString>
#include <QStringList>

extern HWND gHandleTareas;        // the host's task window
extern QString gStProtocolo;
extern QString gStAliasCnx;
extern QString gStParSrv;
extern QString gStParUsu;
extern QString gStParPas;         // never logged, printed or stored
extern QString gStParEmp;
extern QString gStParHpv;         // parameter text; after parsing the AND condition
extern QStringList* gSlParams;    // null until a parameter text is parsed
extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStPublicKeyToken;
extern QString gStVersionCliente;
extern QString gStFechaCliente;
extern BSTR gStNombProg;          // program name of the running screen
extern QString gStCodiUsua;
extern QString gStPassUsua;
extern QString gStCodiEmpr;
extern QString gStTipoUsuario;

// Replaces gSlParams with a new list, releasing the previous one.
void replaceParamList(QStringList* list);

// Stores a program name in gStNombProg, releasing the previous BSTR.
void setNombProg(const QString& name);
