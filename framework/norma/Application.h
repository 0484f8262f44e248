#pragma once
// The application object: the owner window of the module's forms (Handle),
// the current company (Tag) and the owner of the long-lived forms and data
// modules, created through CreateForm (with the parts their constructor
// takes), and the clerk's session of the started module.

#include "platform/win/WindowHandle.h"

#include <QList>
#include <QObject>

class QWidget;
namespace session { class ClerkSession; }

class TApplication : public QObject {
    Q_OBJECT

public:
    HWND Handle() const { return handle_; }
    void setHandle(HWND handle) { handle_ = handle; }

    // The window that owns the module's top-level forms and dialogs, when
    // Handle names a live window of this process.
    QWidget* ownerWindow() const;

    int Tag = 0;

    // Creates an owned object. The reference is assigned before the object's
    // creation handler (FormCreate) runs; when creation throws, the object is
    // freed, the reference left empty and the exception goes on.
    template <class T, class... Parts>
    void CreateForm(T*& reference, Parts&... parts)
    {
        reference = nullptr;
        T* created = new T(parts...);
        reference = created;
        try {
            adopt(created);
        } catch (...) {
            reference = nullptr;
            throw;
        }
    }

    const QList<QObject*>& components() const { return components_; }

    // The clerk's session of the started module, for the host's headless
    // modes; null while no module is started. The module sets and clears it.
    session::ClerkSession* Session() const { return session_; }
    void SetSession(session::ClerkSession* session) { session_ = session; }

signals:
    // Emitted after an object joins the application, before its creation handler runs.
    void componentCreated(QObject* component);

private:
    // Takes ownership and runs the creation handler; frees the object when that throws.
    void adopt(QObject* component);

    HWND handle_ = 0;
    session::ClerkSession* session_ = nullptr;
    QList<QObject*> components_;
};

extern TApplication* const Application;
