#pragma once
// What the database and the screen must hold after each of a clerk's
// actions, as plain values: the stored description of every movement, what
// the clerk's session read of each, the clerk's changes not yet applied
// (left for later or refused) and the edit in progress, the company and the
// movement the cursor is on. Movements are named by their reference
// (MOV_REFE), which the test makes unique. The rules are those the clerk is
// promised: nothing the clerk did is lost unless the clerk discards it, and
// a change is applied only over the values the clerk read.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace clerkmodel {

enum class Answer { Apply, Discard, Keep };
enum class Choice { KeepMine, TakeTheirs, EditAgain, LeaveForLater };

struct Edit {
    QString movement;
    QString text;
};

struct Model {
    QMap<QString, int> companyOf;        // every movement's company
    QMap<QString, QString> stored;       // the database's description of each
    QMap<QString, QString> read;         // what the session read, for the company shown
    QMap<QString, QString> pending;      // the clerk's changes in the log, not applied
    std::optional<Edit> edit;            // typed and not yet posted
    int company = 3;
    QList<QString> order;                // the movements as the grid shows them
    int position = 0;                    // the cursor, into order

    QString current() const { return order.value(position); }
    bool hasWork() const { return edit.has_value() || !pending.isEmpty(); }
    // What the description edit shows for the current movement.
    QString shown() const;

    // The session read the company's movements again; the cursor on the first.
    void readAgain(const QList<QString>& shownOrder);
    // The edit goes to the log and is sent; with wholeLog (the clerk's
    // Aplicar) the rest of the log follows when it is applied. Each change
    // sent whose read value is still the stored one is applied, the others
    // stay, refused; a change refused before is not sent by a mere save.
    // Returns the movements the window of refused changes lists: every
    // refused change in the log, when this post had one refused; else none.
    QList<QString> post(bool wholeLog);
    void discard();
    // What the question about pending work leads to: false when the action
    // must not go on (kept, or the apply refused).
    bool settle(Answer answer, QList<QString>* refused);
    // The clerk's choice in the window of refused changes for one of them.
    void choose(const QString& movement, Choice choice);
    // Another user writes a movement's description, or deletes it.
    void anotherUserWrites(const QString& movement, const QString& text) { stored[movement] = text; }
    void anotherUserDeletes(const QString& movement);
};

} // namespace clerkmodel
