// The key that moves the focus between the grid and the edit area of the
// master form: F6 from the grid goes to the edit of the grid's column (or
// the area's first control Tab reaches), and from anywhere else back to the
// grid. The key answers in the whole window the form is in, so that it works
// when the form is embedded in the host's window and when the control that had
// focus was hidden or disabled (no focus left). The form starts on the grid.

#include "framework/norma/FormaMaestro.h"

#include "framework/kit/TDBEdit.h"
#include "framework/kit/TZelvarDBgrid.h"

#include <QApplication>
#include <QScrollArea>
#include <QShortcut>

namespace {

bool takesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(widget->window()) && widget->isEnabled();
}

// The edit of the grid's current column when Tab reaches it, else the first
// control of the area in its Tab order.
QWidget* areaTarget(QWidget& area, const TZelvarDBgrid& grid)
{
    const kit::GridColumn* column = grid.dataModel()->columnAt(grid.currentIndex().column());
    for (TDBEdit* edit : area.findChildren<TDBEdit*>())
        if (column && takesTab(edit) && edit->DataField().compare(column->FieldName, Qt::CaseInsensitive) == 0)
            return edit;
    QWidget* first = nullptr;
    for (QWidget* widget = area.nextInFocusChain(); widget && widget != &area; widget = widget->nextInFocusChain())
        if (area.isAncestorOf(widget) && takesTab(widget)) {
            first = widget;
            break;
        }
    return first;
}

} // namespace

const QKeySequence TfrmFormaMaestro::kSwitchPaneKey{Qt::Key_F6};

void TfrmFormaMaestro::buildFocusKeys()
{
    setFocusProxy(DBGFrm);
    DBGFrm->setFocus(Qt::OtherFocusReason);
    auto* switchPane = new QShortcut(kSwitchPaneKey, this);
    switchPane->setContext(Qt::WindowShortcut);
    connect(switchPane, &QShortcut::activated, this, [this] {
        const QWidget* focused = QApplication::focusWidget();
        const bool inGrid = focused && (focused == DBGFrm || DBGFrm->isAncestorOf(focused));
        if (!inGrid) {
            DBGFrm->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        if (QWidget* target = areaTarget(*ScBFrm->widget(), *DBGFrm)) {
            target->setFocus(Qt::ShortcutFocusReason);
            ScBFrm->ensureWidgetVisible(target);
        }
    });
}
