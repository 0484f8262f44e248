// The window of refused changes.

#include "framework/kit/ReconcileWindow.h"

#include "framework/kit/ErrorDisplay.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kit {
namespace {

using dataset::ChangeKind;
using dataset::FieldComparison;
using dataset::ReconcileChoice;
using dataset::RefusedChange;

// Shared by the marked cells and the legend, so that the legend shows the very colour it explains.
const QColor kDiffering(255, 230, 153);

QString kindText(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Insert: return QStringLiteral("Registro nuevo");
    case ChangeKind::Modify: return QStringLiteral("Modificación");
    case ChangeKind::Delete: return QStringLiteral("Eliminación");
    }
    return {};
}

QString reasonText(const RefusedChange& change)
{
    QString text = change.error;
    // A new record has no stored counterpart to begin with, so only a missing record behind a
    // modification or deletion is reported as gone.
    if (!change.stored && change.kind != ChangeKind::Insert)
        text += QStringLiteral("\nEl registro ya no existe en la base de datos.");
    else if (change.kind == ChangeKind::Delete)
        text += QStringLiteral("\nUsted eliminó este registro; los campos marcados los cambió otro usuario.");
    return text;
}

// Whether the choice can do anything for this record.
bool offers(const RefusedChange& change, ReconcileChoice choice)
{
    // Example: a Modify whose record is gone offers only TakeTheirs and LeaveForLater, as there is
    // no row left to apply or edit over. A Delete whose record is gone still offers KeepMine.
    const bool gone = !change.stored && change.kind != ChangeKind::Insert;
    switch (choice) {
    case ReconcileChoice::KeepMine: return !gone || change.kind == ChangeKind::Delete;
    case ReconcileChoice::EditAgain: return !gone;
    default: return true;
    }
}

} // namespace

// The window keeps a reference to the reconciliation, which must outlive it. The widgets are wired
// up before the first reload, which fills the list and selects a record.
ReconcileWindow::ReconcileWindow(dataset::Reconciliation& reconciliation, QWidget* parent)
    : QDialog(parent), reconciliation_(reconciliation), records_(new QListWidget(this)), reason_(new QLabel(this)),
      fields_(new QTableWidget(this)), onlyDiffering_(new QCheckBox(QStringLiteral("&Solo los campos distintos"), this))
{
    setWindowTitle(QStringLiteral("Cambios rechazados"));
    resize(960, 620);

    auto* intro = new QLabel(QStringLiteral("Otro usuario modificó o eliminó estos registros después de que usted los "
                                            "leyó, y sus cambios no se aplicaron. Compare sus valores con los que hay "
                                            "ahora en la base de datos y elija qué hacer con cada registro."),
                             this);
    intro->setWordWrap(true);
    reason_->setWordWrap(true);
    records_->setMinimumWidth(260);
    records_->setWordWrap(true);
    fields_->setColumnCount(4);
    fields_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Su valor"),
                                        QStringLiteral("En la base de datos"),
                                        QStringLiteral("Valor al empezar")});
    fields_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fields_->verticalHeader()->hide();
    fields_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fields_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    fields_->setWordWrap(false);
    fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fields_->setSelectionMode(QAbstractItemView::NoSelection);
    fields_->setFocusPolicy(Qt::NoFocus);
    auto* legend = new QLabel(QStringLiteral("Marcados: los campos en que su valor y el de la base de datos difieren."), this);
    QPalette marked = legend->palette();
    // A label does not paint its palette's Window colour by itself; without the automatic fill the
    // legend would stay unmarked.
    legend->setAutoFillBackground(true);
    marked.setColor(QPalette::Window, kDiffering);
    legend->setPalette(marked);

    auto* detail = new QWidget(this);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(reason_);
    detailLayout->addWidget(fields_, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(legend, 1);
    options->addWidget(onlyDiffering_);
    detailLayout->addLayout(options);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(records_);
    splitter->addWidget(detail);
    splitter->setStretchFactor(1, 1);

    auto* choices = new QHBoxLayout;
    buttons_.reserve(4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(splitter, 1);
    layout->addLayout(choices);
    // The order of these calls is the order of the buttons on screen, because the loop below lays
    // them out as they were appended.
    addButton(ReconcileChoice::KeepMine, QStringLiteral("&Conservar el mío"),
              QStringLiteral("Aplica de nuevo su cambio sobre el registro actual"));
    addButton(ReconcileChoice::TakeTheirs, QStringLiteral("&Tomar el de la base de datos"),
              QStringLiteral("Descarta su cambio y muestra el registro actual"));
    addButton(ReconcileChoice::EditAgain, QStringLiteral("&Editar y aplicar de nuevo"),
              QStringLiteral("Abre el registro actual con sus valores para corregirlo en la pantalla"));
    addButton(ReconcileChoice::LeaveForLater, QStringLiteral("&Dejar para después"),
              QStringLiteral("Deja el cambio pendiente, sin aplicar"));
    for (const auto& [choice, button] : std::as_const(buttons_))
        choices->addWidget(button);
    choices->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Ce&rrar"), this);
    close->setToolTip(QStringLiteral("Deja para después los cambios que quedan"));
    // As the default button, Cerrar takes Enter pressed in the list, so a stray key settles no
    // record.
    close->setDefault(true);
    choices->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(records_, &QListWidget::currentRowChanged, this, &ReconcileWindow::showSelected);
    connect(onlyDiffering_, &QCheckBox::toggled, this, &ReconcileWindow::showSelected);
    // Reading the refused changes can raise; guarded keeps that from escaping the constructor.
    guarded([this] { reload(); });
}

void ReconcileWindow::addButton(ReconcileChoice choice, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text, this);
    button->setToolTip(hint);
    // Enter presses the focused choice; elsewhere it presses Cerrar.
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, [this, choice] { this->choose(choice); });
    buttons_.append({choice, button});
}

QPushButton* ReconcileWindow::button(ReconcileChoice choice) const
{
    for (const auto& [offered, button] : buttons_)
        if (offered == choice)
            return button;
    return nullptr;
}

// Rebuilds the list from what the reconciliation still reports, less the records left for later in
// this window, and keeps the selection near where it was. offered_ and the list's items are filled
// in the same order, so a list row is also an index into offered_.
void ReconcileWindow::reload()
{
    // Read before clear(), which resets the current row to -1.
    const int kept = records_->currentRow();
    offered_.clear();
    for (const RefusedChange& change : reconciliation_.read())
        if (!leftForLater_.contains(change.row))
            offered_ << change;
    // Clearing and refilling would emit currentRowChanged and draw the detail halfway through;
    // signals stay off until the end, and showSelected is called once by hand.
    const QSignalBlocker quiet(records_);
    records_->clear();
    for (const RefusedChange& change : std::as_const(offered_))
        records_->addItem(QStringLiteral("%1\n%2").arg(kindText(change.kind), change.summary));
    // Settling the last of three records leaves kept at 2 and two offered, so row 1 is selected.
    // On the first load kept is -1 and becomes 0. The empty list is handled apart because clamp
    // needs an upper bound not below the lower one.
    records_->setCurrentRow(offered_.isEmpty() ? -1 : std::clamp(kept, 0, int(offered_.size()) - 1));
    showSelected();
}

// Draws the detail of the current record: enables the choices that apply to it, explains the
// refusal and rebuilds the field table. It runs on a change of selection, on toggling the filter
// and at the end of reload.
void ReconcileWindow::showSelected()
{
    const int selected = records_->currentRow();
    // Without a valid selection the pointer is null, which disables every choice, blanks the
    // reason and leaves the table empty.
    const RefusedChange* change = selected >= 0 && selected < offered_.size() ? &offered_.at(selected) : nullptr;
    for (const auto& [choice, button] : std::as_const(buttons_))
        button->setEnabled(change && offers(*change, choice));
    reason_->setText(change ? reasonText(*change) : QString());
    fields_->setRowCount(0);
    if (!change)
        return;
    for (const FieldComparison& field : change->fields) {
        if (onlyDiffering_->isChecked() && !field.differs)
            continue;
        const int row = fields_->rowCount();
        fields_->insertRow(row);
        // The order must follow the table's headers: field, the clerk's value, the database's
        // value, the value at the start.
        const QStringList texts{field.label, field.mine, field.stored, field.original};
        for (int column = 0; column < texts.size(); ++column) {
            auto* item = new QTableWidgetItem(texts.at(column));
            item->setToolTip(field.name);
            if (field.differs) {
                item->setBackground(kDiffering);
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            fields_->setItem(row, column, item);
        }
    }
}

// Settles the selected record through the reconciliation, then either closes for editing or
// reloads and closes once nothing is offered.
void ReconcileWindow::choose(ReconcileChoice choice)
{
    const int selected = records_->currentRow();
    if (selected < 0 || selected >= offered_.size())
        return;
    const RefusedChange change = offered_.at(selected);
    // A change left for later stays pending and can be read again, so its row is remembered for
    // reload to skip it.
    if (choice == ReconcileChoice::LeaveForLater)
        leftForLater_.insert(change.row);
    const bool done = guarded([&] { reconciliation_.choose(change, choice); });
    // A successful EditAgain closes at once, even with other records still refused, so that the
    // clerk can correct this one on the screen. If it fails, the window stays and the list is read
    // again.
    if (done && choice == ReconcileChoice::EditAgain) {
        accept();
        return;
    }
    // Runs after a failed choice too, so the list shows what is really still refused.
    guarded([this] { reload(); });
    if (offered_.isEmpty())
        accept();
}

} // namespace kit
