#pragma once
// FieldTextValidator: what a data-aware edit may hold of its field. Line
// breaks, tabs and other control characters become blanks as they arrive,
// since an edit shows them as blanks and what is stored must be what was
// shown; invisible direction and zero-width marks are left out, for the
// same reason; and a text longer than the field takes is refused whole,
// never cut.
// A refusal of more than one character at once (a paste) is announced with
// the length refused, so that the edit can tell the clerk; a key typed into
// a full edit is only refused, as in any edit with a limit.

#include <QValidator>

namespace kit {

class FieldTextValidator : public QValidator {
    Q_OBJECT

public:
    explicit FieldTextValidator(QObject* parent = nullptr) : QValidator(parent) {}

    // 0: no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int maxLength() const { return maxLength_; }

    State validate(QString& input, int& position) const override;
    // What the clerk is told of a refused text of that length.
    QString refusal(const QString& fieldLabel, int length) const;

signals:
    void refusedLength(int length) const;

private:
    int maxLength_ = 0;
    mutable qsizetype acceptedLength_ = 0;   // of the last text let through
};

} // namespace kit
