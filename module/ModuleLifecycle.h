#pragma once
// Start, stop and sizing of the module, behind the exports: the texts arrive
// here already copied out of the host's storage.

#include "platform/win/WindowHandle.h"

#include <QString>

class TDtmNmDmovs;
class TFrmNmDmovs;
class TCaptura;

struct StartArguments {
    HWND taskWindow = 0;
    QString protocol;
    QString alias;
    QString server;
    QString user;
    QString password;
    QString company;
    QString parameters;
    QString versionAndDate;   // "version;date"
};

// The module's long-lived objects, alive from start to stop.
extern TDtmNmDmovs* DtmNmDmovs;
extern TFrmNmDmovs* FrmNmDmovs;
extern TCaptura* Captura;

HWND startModule(const StartArguments& arguments);
void stopModule();

void resizeModule(qint32 width, qint32 height);
void resizeModuleHeight(qint32 height);
