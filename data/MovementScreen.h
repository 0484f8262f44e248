#pragma once
// What the movement data module needs of the screen that shows it, without
// widgets: the signed-in user for the audit stamp and the report. The
// screen implements it; the module joins the two (module/ModuleJoints).
// Change notices go the other way as the data module's typed signals.

#include <QString>

class MovementScreen {
public:
    virtual ~MovementScreen() = default;
    virtual QString CodiUsua() = 0;
};
