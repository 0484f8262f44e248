// The text of the keyboard help.

#include "framework/norma/KeyboardHelp.h"

#include "framework/kit/ListKeys.h"
#include "framework/kit/TZNavegador.h"
#include "framework/norma/FormaMaestro.h"

#include <QToolButton>

namespace {

// Makes the help text one line per key, with a tab between the key and its meaning. The
// navigator's lines are taken apart from its buttons' hints, and the others are fixed texts around
// key sequences shared with the code that uses them.
QString keyText(const QKeySequence& key)
{
    return key.toString(QKeySequence::NativeText);
}

} // namespace

QString keyboardHelpText(const TZNavegador& navigator)
{
    QStringList lines;
    for (const TZNavegador::TNavigateBtn which :
         {TZNavegador::nbFirst, TZNavegador::nbPrior, TZNavegador::nbNext, TZNavegador::nbLast, TZNavegador::nbInsert,
          TZNavegador::nbDelete, TZNavegador::nbEdit, TZNavegador::nbPost, TZNavegador::nbCancel, TZNavegador::nbRefresh}) {
        // A button's hint is "what it does (key)".
        const QString hint = navigator.button(which)->toolTip();
        // For "Grabar (F10)", 12 characters long, open is 7: mid(8, 3) gives "F10" and left(7),
        // trimmed, gives "Grabar". A hint that does not end in parentheses gets no line.
        const qsizetype open = hint.lastIndexOf(QLatin1Char('('));
        if (open > 0 && hint.endsWith(QLatin1Char(')')))
            lines << QStringLiteral("%1\t%2").arg(hint.mid(open + 1, hint.size() - open - 2), hint.left(open).trimmed());
    }
    lines << QStringLiteral("%1\tPasar de la grilla al formulario y volver").arg(keyText(TfrmFormaMaestro::kSwitchPaneKey));
    // value() returns an empty sequence past the end, so a shorter list leaves a gap in the text
    // instead of failing.
    const QList<QKeySequence> listKeys = kit::listKeys();
    lines << QStringLiteral("%1 o %2\tAbrir la lista de valores del código, o el calendario de la fecha")
                 .arg(keyText(listKeys.value(0)), keyText(listKeys.value(1)));
    lines << QStringLiteral("Tab, Mayús+Tab\tPasar al campo siguiente o al anterior");
    lines << QStringLiteral("Alt+letra subrayada\tPulsar el botón o ir al campo de esa letra");
    return lines.join(QLatin1Char('\n'));
}
