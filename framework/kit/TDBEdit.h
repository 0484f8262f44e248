#pragma once
// TDBEdit: a data-aware edit. It shows its field in the current record (the
// display format when browsing, the edit format when editing, fixed-width
// text without its padding), starts an edit when the user types, and writes
// the text back on leaving, on Enter and before a post. A value the field
// refuses is reported and the field's previous value shown again. The key
// that starts an edit acts on the text and selection the clerk saw, carried
// over to the edit format. A field only the dataset computes (a name beside
// a code) is read-only: no caret, no typing; a read-only edit looks it and
// Tab passes over it. The edit never holds more than its text field takes: a
// longer paste is refused and the clerk told the field and the length; line
// breaks and tabs become the blanks it shows.

#include "framework/kit/FieldLink.h"
#include "framework/kit/FieldTextValidator.h"

#include <QColor>
#include <QLineEdit>

class TDBEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TDBEdit(QWidget* parent = nullptr);

    dataset::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(dataset::DataSource* source) { link_->SetDataSource(source); }
    const QString& DataField() const { return link_->DataField(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    // 0: no limit of its own (the field's size still applies when it has one).
    void SetMaxLength(int length);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    void writeBack();
    bool changesText(const QKeyEvent* event) const;
    bool startEditKeepingSelection();
    void followField();
    void tellRefusedLength(int length);
    void showReadOnly(bool readOnly);

    kit::FieldLink* link_;
    kit::FieldTextValidator* validator_;
    int maxLength_ = 0;            // the edit's own limit, 0 for none
    bool typed_ = false;
    bool readOnly_ = false;
    QColor editableBase_;
};
