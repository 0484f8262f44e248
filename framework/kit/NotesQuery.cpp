// The notes query. Form, field and value go in as parameters, never as text
// of the statement.

#include "framework/kit/NotesQuery.h"

#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"

#include <QDateTime>

namespace kit {

namespace {

// Loads the notes of one key and writes a new or changed note back at once. open() binds the key
// to the statement's parameters and remembers it, so that add() can put the same key on the row it
// appends; change() edits the row the data set stands on. Both finish in save(), which stamps,
// posts and applies. open() has to come first, since the other two work on its rows and key.
const QStringList kStatement{
    QStringLiteral("SELECT * FROM GN_NOTAS"),
    QStringLiteral("WHERE COD_EMPR = :CODEMPR"),
    QStringLiteral("  AND NOT_FORM = :NOTFORM"),
    QStringLiteral("  AND NOT_CAMP = :NOTCAMP"),
    QStringLiteral("  AND NOT_VALO = :NOTVALO"),
    QStringLiteral("ORDER BY ACT_HORA, ID_NOTA"),
};

} // namespace

NotesQuery::NotesQuery(SDCOMConnection* connection, QObject* owner) : QObject(owner), notes_(this)
{
    notes_.setObjectName(QStringLiteral("QryGnNotas"));
    notes_.SetProviderName(QStringLiteral("DtsPGnNotas"));
    notes_.RemoteServer = connection;
    notes_.SetSQL(kStatement);
    // The names must match those in the statement, as open() looks the parameters up by name.
    notes_.Params().CreateParam(dataset::FieldType::SmallInt, QStringLiteral("CODEMPR"));
    for (const char* name : {"NOTFORM", "NOTCAMP", "NOTVALO"})
        notes_.Params().CreateParam(dataset::FieldType::String, QLatin1String(name));
}

void NotesQuery::open(const NotesKey& key)
{
    notes_.Close();
    key_ = key;
    notes_.ParamByName(QStringLiteral("CODEMPR")).SetAsSmallInt(qint16(key.company));
    notes_.ParamByName(QStringLiteral("NOTFORM")).SetAsString(key.form);
    notes_.ParamByName(QStringLiteral("NOTCAMP")).SetAsString(key.field);
    notes_.ParamByName(QStringLiteral("NOTVALO")).SetAsString(key.value);
    notes_.Open();
}

void NotesQuery::add(const QString& text, const QString& user)
{
    notes_.Append();
    notes_.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(key_.company);
    notes_.FieldByName(QStringLiteral("NOT_FORM")).SetAsString(key_.form);
    notes_.FieldByName(QStringLiteral("NOT_CAMP")).SetAsString(key_.field);
    notes_.FieldByName(QStringLiteral("NOT_VALO")).SetAsString(key_.value);
    save(text, user);
}

void NotesQuery::change(const QString& text, const QString& user)
{
    // Edit() needs a row to work on, so an empty set is refused before the state changes.
    if (notes_.IsEmpty())
        throw rtl::Exception(QStringLiteral("No hay una nota seleccionada"));
    notes_.Edit();
    save(text, user);
}

// Expects the data set to be in the insert or edit state already, as add() and change() leave it.
void NotesQuery::save(const QString& text, const QString& user)
{
    if (text.trimmed().isEmpty() || user.trimmed().isEmpty()) {
        // Leaves that state before raising: an appended row is dropped, an edited one keeps its
        // old values, and the set is ready for the next attempt.
        notes_.Cancel();
        throw rtl::Exception(text.trimmed().isEmpty() ? QStringLiteral("La nota está vacía")
                                                      : QStringLiteral("No se indicó el usuario de las notas"));
    }
    notes_.FieldByName(QStringLiteral("NOT_TEXT")).SetAsString(text);
    notes_.FieldByName(QStringLiteral("ACT_USUA")).SetAsString(user.trimmed());
    notes_.FieldByName(QStringLiteral("ACT_HORA")).SetAsDateTime(QDateTime::currentDateTime());
    notes_.Post();
    apply();
}

void NotesQuery::apply()
{
    // The result counts the updates that failed, so zero means the note was stored.
    if (notes_.ApplyUpdates(-1) == 0)
        return;
    const QString reason = notes_.UpdateError();
    throw rtl::Exception(reason.isEmpty() ? QStringLiteral("El servidor rechazó la nota") : reason);
}

} // namespace kit
