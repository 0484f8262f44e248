#pragma once
// Where the host finds the module file CNmDmovs.odzl when --module is not given.

#include <QString>

// ZELVAR_LIBDIR when set; else beside the host's executable (the build tree);
// else the private library folder of the installed tree (lib/<arch>/zelvar
// beside bin/).
QString defaultModulePath();
