/*
 * Keeps the module library loaded for as long as the loader lives and pairs its start with its
 * stop. The started_ flag ties the calls together: start sets it, resize and stop do nothing
 * without it, and stop clears it so that start can be called again.
 */
#include "host/ModuleLoader.h"

#include "host/HostOptions.h"
#include "framework/norma/ExceptionDisplay.h"
#include "platform/rtl/Exception.h"

namespace {
const char16_t* wide(const QString& text)
{
    // Points into the string's own null-terminated buffer without copying, so the string must stay
    // alive and unchanged while the pointer is used.
    return reinterpret_cast<const char16_t*>(text.utf16());
}
}

ModuleLoader::ModuleLoader(const QString& path) : library_(path)
{
    if (!library_.load())
        throw rtl::Exception(QStringLiteral("No se pudo cargar el módulo %1: %2").arg(path, library_.errorString()));
    load_ = reinterpret_cast<LoadFn>(library_.resolve("ZOpLoadDllW"));
    unload_ = reinterpret_cast<UnloadFn>(library_.resolve("ZOpUnLoadDll"));
    resize_ = reinterpret_cast<ResizeFn>(library_.resolve("CambiarTamano"));
    if (!load_ || !unload_ || !resize_)
        throw rtl::Exception(QStringLiteral("El módulo %1 no tiene las funciones de inicio, tamaño y cierre").arg(path));
}

ModuleLoader::~ModuleLoader()
{
    try {
        // Must come before unload, since the function it calls lives in the library. An exception
        // leaving a destructor would end the program, so it is shown instead.
        stop();
    } catch (const std::exception& error) {
        showException(error);
    }
    library_.unload();
}

HWND ModuleLoader::start(HWND taskWindow, const HostOptions& options, const QString& password)
{
    // Objects made before a failure are freed by the stop that follows.
    started_ = true;
    return load_(taskWindow, wide(options.protocol), wide(options.alias), wide(options.server),
                 wide(options.user), wide(password), wide(options.company), wide(options.parameters),
                 wide(options.clientVersion));
}

void ModuleLoader::resize(int width, int height)
{
    if (started_)
        resize_(width, height);
}

void ModuleLoader::stop()
{
    if (!started_)
        return;
    // Cleared before the call, so that if unload_ raises, the destructor does not call it again.
    started_ = false;
    unload_();
}
