#pragma once
// What the capture tests share: a small SQLite pick list behind a
// connection, the dialog installed as the module's Captura, a picker on the
// list, a movement-like target dataset, and a driver that works the modal
// windows from timers while a pick runs.

#include "capture/Captura.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TZPField.h"
#include "tests/framework/kit/SqliteServer.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kit { class QbeEditor; }

// Lets the test output show texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace capturetest {

// Works the modal windows of a pick: every message box is recorded and
// closed; the query-by-example editor and the capture dialog each get their
// step, and are cancelled after it if the step left them open.
class ModalDriver {
public:
    ModalDriver();
    void newPick();   // the dialog gets its step again

    std::function<void(kit::QbeEditor&)> onEditor;
    std::function<void(TCaptura&)> onDialog;
    QStringList messages;
    int editorsShown = 0;
    int dialogsShown = 0;

private:
    void closeMessageBox();
    void step();

    QTimer boxes_;
    QTimer steps_;
    QWidget* seen_ = nullptr;    // the dialog, once seen on a tick
    bool handled_ = false;       // its step ran during this showing
};

class CaptureTest : public ::testing::Test {
protected:
    CaptureTest();
    ~CaptureTest() override;

    // Opens the target on its one row, in edit state when editing.
    void openTarget(bool editing);
    QString targetValue(const char* field) const;
    bool pick();   // AbrirCaptura on the picker

    kit_testing::SqliteServer* server;   // owned by the connection
    SDCOMConnection connection;
    TCaptura dialog;
    TZPField picker;
    kit_testing::SqliteDataSet target;
    ModalDriver driver;
};

// Names a parameterized test after its case's name.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

} // namespace capturetest
