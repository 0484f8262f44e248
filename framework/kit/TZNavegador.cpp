// The navigator. One table gives each button its glyph, hint, shortcut,
// action and the states in which it is enabled.

#include "framework/kit/TZNavegador.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/Glyphs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QShortcut>
#include <QToolButton>

namespace {

using dataset::DataSet;

// Drives a bar of record buttons from one table: the constructor makes a tool button and a
// shortcut per row, in lists that share the table's index. Signals from the data source lead to
// updateButtons, which asks enabledIn about each row and then lets followButtons bring the
// shortcuts into line. A mouse click and a key both end in BtnClick, which tests the state again,
// runs the row's action on the dataset and emits clicked if it succeeded.
enum class When { Browsing, Changeable, NotAtStart, NotAtEnd, Editing };

struct ButtonDeclaration {
    TZNavegador::TNavigateBtn which;
    kit::Glyph glyph;
    const char* hint;
    QKeySequence::StandardKey standardKey;
    QKeyCombination key;           // used when standardKey is UnknownKey
    When when;
    void (*run)(DataSet&);
};

// Row order is a contract: buttons_, keys_ and shortcuts_ are filled in this order and read back
// by the same index, and SetHints matches its list to it. The actions capture nothing, so they
// convert to plain function pointers.
const ButtonDeclaration declarations[] = {
    {TZNavegador::nbFirst, kit::Glyph::First, "Primer registro", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_Home, When::NotAtStart, [](DataSet& d) { d.First(); }},
    {TZNavegador::nbPrior, kit::Glyph::Prior, "Registro anterior", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_PageUp, When::NotAtStart, [](DataSet& d) { d.Prior(); }},
    {TZNavegador::nbNext, kit::Glyph::Next, "Registro siguiente", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_PageDown, When::NotAtEnd, [](DataSet& d) { d.Next(); }},
    {TZNavegador::nbLast, kit::Glyph::Last, "Último registro", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_End, When::NotAtEnd, [](DataSet& d) { d.Last(); }},
    {TZNavegador::nbInsert, kit::Glyph::Insert, "Insertar registro", QKeySequence::New, {}, When::Browsing, [](DataSet& d) { d.Insert(); }},
    {TZNavegador::nbDelete, kit::Glyph::Delete, "Borrar registro", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_Delete, When::Changeable, [](DataSet& d) { d.Delete(); }},
    {TZNavegador::nbEdit, kit::Glyph::Edit, "Modificar registro", QKeySequence::UnknownKey, Qt::Key_F2, When::Changeable, [](DataSet& d) { d.Edit(); }},
    {TZNavegador::nbPost, kit::Glyph::Post, "Grabar cambios", QKeySequence::Save, {}, When::Editing, [](DataSet& d) { d.Post(); }},
    {TZNavegador::nbCancel, kit::Glyph::Cancel, "Cancelar cambios", QKeySequence::Cancel, {}, When::Editing, [](DataSet& d) { d.Cancel(); }},
    {TZNavegador::nbRefresh, kit::Glyph::Refresh, "Refrescar datos", QKeySequence::Refresh, {}, When::Browsing, [](DataSet& d) { d.Refresh(); }},
};

// Decides from the dataset's present state alone. On record 1 of 3 while browsing, NotAtStart is
// false and NotAtEnd true; on record 3 it is the reverse. An empty dataset fails both, and
// Changeable too, but still passes Browsing, so a first record can be inserted.
bool enabledIn(When when, const DataSet* data)
{
    if (!data || !data->Active())
        return false;
    const bool browsing = data->State() == dataset::dsBrowse;
    switch (when) {
    case When::Browsing: return browsing;
    case When::Changeable: return browsing && !data->IsEmpty() && !data->CurrentRecordLocked();
    case When::NotAtStart: return browsing && !data->IsEmpty() && data->RecNo() > 1;
    case When::NotAtEnd: return browsing && !data->IsEmpty() && data->RecNo() < data->RecordCount();
    // Any active state other than browse counts as editing, an insert included.
    case When::Editing: return !browsing;
    }
    return false;
}

} // namespace

TZNavegador::TZNavegador(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const ButtonDeclaration& declaration : declarations) {
        auto* button = new QToolButton(this);
        button->setIcon(kit::glyphIcon(declaration.glyph));
        // Without focus of its own, a button leaves the focus in the control the clerk was using.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(25, 25);
        connect(button, &QToolButton::clicked, this, [this, which = declaration.which] { BtnClick(which); });
        const QKeySequence key = declaration.standardKey != QKeySequence::UnknownKey ? QKeySequence(declaration.standardKey)
                                                                              : QKeySequence(declaration.key);
        // The key goes through the button's click, so it takes the same path as the mouse, and a
        // disabled button ignores it.
        auto* shortcut = new QShortcut(key, this, [button] { button->click(); });
        keys_.append(key);
        shortcuts_.append(shortcut);
        shortcut->setContext(Qt::WindowShortcut);
        row->addWidget(button);
        buttons_.append(button);
        // visible_ starts empty and gathers each row's flag; followButtons would leave every
        // shortcut disabled without it.
        visible_ |= declaration.which;
    }
    row->addStretch();
    // Both calls index the lists by table row, so they must come after the loop has filled them.
    SetHints({});
    updateButtons();
}

void TZNavegador::SetDataSource(dataset::DataSource* source)
{
    // The former source must be let go first, or its signals would go on updating this bar.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        connect(source, &dataset::DataSource::stateChanged, this, &TZNavegador::updateButtons);
        connect(source, &dataset::DataSource::recordMoved, this, &TZNavegador::updateButtons);
        // A change that names one field is passed over; only a null field, which names none,
        // updates the buttons.
        connect(source, &dataset::DataSource::dataChanged, this, [this](dataset::Field* field) { if (!field) updateButtons(); });
    }
    updateButtons();
}

QToolButton* TZNavegador::button(TNavigateBtn which) const
{
    for (int i = 0; i < int(std::size(declarations)); ++i)
        if (declarations[i].which == which)
            return buttons_.at(i);
    return nullptr;
}

void TZNavegador::SetVisibleButtons(TButtonSet buttons)
{
    visible_ = buttons;
    for (int i = 0; i < int(std::size(declarations)); ++i)
        buttons_.at(i)->setVisible(buttons.testFlag(declarations[i].which));
    followButtons();
}

// A key belongs to its button only while the button is shown and enabled;
// otherwise it reaches the window, as Esc reaches a dialog's Cancel.
void TZNavegador::followButtons()
{
    for (int i = 0; i < int(std::size(declarations)); ++i)
        shortcuts_.at(i)->setEnabled(visible_.testFlag(declarations[i].which) && buttons_.at(i)->isEnabled());
}

void TZNavegador::SetFlat(bool flat)
{
    flat_ = flat;
    for (QToolButton* button : buttons_)
        button->setAutoRaise(flat);
}

// Hints are matched by position, and rows past the end of the list keep their own: with three
// given, the fourth button still says "Último registro". The key is appended in either case.
void TZNavegador::SetHints(const QStringList& hints)
{
    hints_ = hints;
    for (int i = 0; i < int(std::size(declarations)); ++i) {
        const QString hint = i < hints.size() ? hints.at(i) : QString::fromUtf8(declarations[i].hint);
        buttons_.at(i)->setToolTip(hint + QStringLiteral(" (") + keys_.at(i).toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
}

void TZNavegador::updateButtons()
{
    const DataSet* data = source_ ? source_->DataSet() : nullptr;
    for (int i = 0; i < int(std::size(declarations)); ++i)
        buttons_.at(i)->setEnabled(enabledIn(declarations[i].when, data));
    // Comes last because followButtons reads the enabled state just set.
    followButtons();
}

bool TZNavegador::confirmDelete()
{
    // No is the default button, so Enter pressed on the question keeps the record.
    return !ConfirmDelete
        || QMessageBox::question(window(), QStringLiteral("Confirmar"), QStringLiteral("¿Desea borrar el registro actual?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TZNavegador::BtnClick(TNavigateBtn which)
{
    DataSet* data = source_ ? source_->DataSet() : nullptr;
    if (!data)
        return;
    for (const ButtonDeclaration& declaration : declarations) {
        // Tested again here because BtnClick is public and can be called without the button being
        // enabled; it also keeps the delete question from appearing when there is nothing to
        // delete.
        if (declaration.which != which || !enabledIn(declaration.when, data))
            continue;
        if (which == nbDelete && !confirmDelete())
            return;
        const bool ownRefresh = which == nbRefresh && RunRefresh;
        // clicked is emitted only when guarded returns true; the buttons are updated after the
        // loop either way.
        if (kit::guarded([&] { ownRefresh ? RunRefresh() : declaration.run(*data); }))
            emit clicked(which);
    }
    updateButtons();
}
