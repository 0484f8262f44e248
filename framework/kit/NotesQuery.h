#pragma once
// NotesQuery: the notes of one screen and key value, read from and written
// to the notes table through the provider "DtsPGnNotas". Every save stamps
// the note with its user and time and is applied at once; a refused apply
// keeps the note in the change log and raises the server's message.

#include "framework/kit/SClientDataSet.h"

namespace kit {

// What a set of notes belongs to: the company, the form and, for notes on a
// record, the key field and its value (both empty for notes on the form).
struct NotesKey {
    int company = 0;
    QString form;
    QString field;
    QString value;
};

class NotesQuery : public QObject {
    Q_OBJECT

public:
    explicit NotesQuery(SDCOMConnection* connection, QObject* owner = nullptr);

    SClientDataSet& dataSet() { return notes_; }
    const NotesKey& key() const { return key_; }

    void open(const NotesKey& key);
    void add(const QString& text, const QString& user);
    void change(const QString& text, const QString& user);   // the current note

private:
    void save(const QString& text, const QString& user);
    void apply();

    SClientDataSet notes_;
    NotesKey key_;
};

} // namespace kit
