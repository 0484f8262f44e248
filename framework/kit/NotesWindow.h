#pragma once
// NotesWindow: the notes of one screen and key value. The list shows each
// note with its user and time; the text below is the selected note, or the
// new one after "Nueva"; "Guardar" stores it under the window's user. A note
// typed and not saved is not dropped without the clerk's answer.

#include "framework/kit/NotesQuery.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TZelvarDBgrid;

namespace kit {

class NotesWindow : public QDialog {
    Q_OBJECT

public:
    NotesWindow(SDCOMConnection* connection, const NotesKey& key, const QString& title, const QString& user,
                QWidget* parent = nullptr);

    NotesQuery& query() { return query_; }
    TZelvarDBgrid* list() const { return list_; }
    QPlainTextEdit* editor() const { return editor_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* saveButton() const { return save_; }

    void startNew();
    bool saveNote();   // false when refused (the reason is shown)
    void reject() override;

private:
    void showCurrent();
    bool settleTypedNote();

    NotesQuery query_;
    dataset::DataSource* source_;
    QString user_;
    bool adding_ = false;
    TZelvarDBgrid* list_;
    QLabel* caption_;
    QPlainTextEdit* editor_;
    QPushButton* new_;
    QPushButton* save_;
};

} // namespace kit
