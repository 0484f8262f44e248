#pragma once
// Loads the module file and calls its exports, resolved by name.

#include "platform/win/WindowHandle.h"

#include <QLibrary>
#include <QString>

struct HostOptions;

class ModuleLoader {
public:
    // Loads the library and resolves the exports; raises when either fails.
    explicit ModuleLoader(const QString& path);
    ~ModuleLoader();

    HWND start(HWND taskWindow, const HostOptions& options, const QString& password);
    void resize(int width, int height);
    void stop();   // harmless when not started

private:
    QLibrary library_;
    bool started_ = false;
    using LoadFn = HWND (*)(HWND, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                            const char16_t*, const char16_t*, const char16_t*, const char16_t*);
    using UnloadFn = void (*)();
    using ResizeFn = void (*)(qint32, qint32);
    LoadFn load_ = nullptr;
    UnloadFn unload_ = nullptr;
    ResizeFn resize_ = nullptr;
};
