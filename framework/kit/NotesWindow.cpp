// The notes window.

#include "framework/kit/NotesWindow.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "platform/dataset/Field.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kit {

// Shows the notes of one key in a list and edits one of them, or a new one, in the text below. The
// query opens before the signals are connected, so the constructor fills the editor itself; after
// that, moves in the list reach showCurrent() through the data source. adding_ decides whether
// saveNote() appends or changes, and the editor's modified flag tells whether there is typed text
// to settle. Starting a new note with the button and closing the window both go through
// settleTypedNote() first.
NotesWindow::NotesWindow(SDCOMConnection* connection, const NotesKey& key, const QString& title,
                         const QString& user, QWidget* parent)
    : QDialog(parent), query_(connection, this), source_(new dataset::DataSource(this)), user_(user),
      list_(new TZelvarDBgrid(this)), caption_(new QLabel(this)), editor_(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Notas - %1").arg(title));
    resize(560, 420);
    query_.open(key);
    source_->SetDataSet(&query_.dataSet());
    list_->SetDataSource(source_);
    list_->SetColumns({{QStringLiteral("ACT_HORA"), QStringLiteral("Fecha y hora"), true, {}},
                       {QStringLiteral("ACT_USUA"), QStringLiteral("Usuario"), true, {}},
                       {QStringLiteral("NOT_TEXT"), QStringLiteral("Nota"), true, {}}});
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* buttons = new QDialogButtonBox(this);
    new_ = buttons->addButton(QStringLiteral("&Nueva"), QDialogButtonBox::ActionRole);
    save_ = buttons->addButton(QStringLiteral("&Guardar"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("&Cerrar"), QDialogButtonBox::RejectRole);
    connect(new_, &QPushButton::clicked, this, [this] {
        if (settleTypedNote())
            startNew();
    });
    connect(save_, &QPushButton::clicked, this, &NotesWindow::saveNote);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(source_, &dataset::DataSource::recordMoved, this, &NotesWindow::showCurrent);
    connect(source_, &dataset::DataSource::dataChanged, this, [this](dataset::Field* field) {
        // A change of a single field is ignored; a notice without a field concerns the record as a
        // whole, and only that one refreshes the text.
        if (!field)
            showCurrent();
    });

    auto* layout = new QVBoxLayout(this);
    if (!key.field.isEmpty())
        layout->addWidget(new QLabel(QStringLiteral("%1 = %2").arg(key.field, key.value), this));
    layout->addWidget(list_, 1);
    layout->addWidget(caption_);
    layout->addWidget(editor_, 1);
    layout->addWidget(buttons);
    // With no notes there is no row to show, so the window starts on a new one.
    query_.dataSet().IsEmpty() ? startNew() : showCurrent();
}

void NotesWindow::startNew()
{
    adding_ = true;
    caption_->setText(QStringLiteral("Nota nueva de %1").arg(user_));
    editor_->clear();
    // Only what the clerk types from here on counts as unsaved, so an untouched new note closes
    // without a question.
    editor_->document()->setModified(false);
    editor_->setFocus();
}

void NotesWindow::showCurrent()
{
    SClientDataSet& notes = query_.dataSet();
    // While a row is being appended or edited its fields are not final; showing them would
    // overwrite the text in the editor.
    if (!notes.Active() || notes.IsEmpty() || notes.State() != dataset::dsBrowse)
        return;
    // Showing a stored note ends the adding mode, so the next save changes this note instead of
    // appending another.
    adding_ = false;
    caption_->setText(QStringLiteral("Nota de %1, %2")
                          .arg(notes.FieldByName(QStringLiteral("ACT_USUA")).AsString().trimmed(),
                               notes.FieldByName(QStringLiteral("ACT_HORA")).DisplayText()));
    editor_->setPlainText(notes.FieldByName(QStringLiteral("NOT_TEXT")).AsString());
    editor_->document()->setModified(false);
}

bool NotesWindow::saveNote()
{
    // Text and mode are copied before the save, because the data set's notices can run
    // showCurrent() meanwhile, and that resets both.
    const QString text = editor_->toPlainText();
    const bool adding = adding_;
    const bool saved = guarded([&] { adding ? query_.add(text, user_) : query_.change(text, user_); });
    if (saved)
        editor_->document()->setModified(false);
    return saved;
}

// A note typed and not saved is kept, saved or dropped as the clerk answers;
// false when the clerk stays on it or its saving is refused.
bool NotesWindow::settleTypedNote()
{
    if (!editor_->document()->isModified())
        return true;
    const auto answer = QMessageBox::question(this, QStringLiteral("Notas"),
                                              QStringLiteral("La nota escrita no se ha guardado. ¿Desea guardarla?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    // A refused save gives false here, so the caller neither clears the editor nor closes the
    // window.
    if (answer == QMessageBox::Save)
        return saveNote();
    return answer == QMessageBox::Discard;
}

// Esc, Cerrar and the window's close button all come here.
void NotesWindow::reject()
{
    if (settleTypedNote())
        QDialog::reject();
}

} // namespace kit
