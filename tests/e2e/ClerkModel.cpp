// The model's rules.

#include "tests/e2e/ClerkModel.h"

#include <algorithm>

namespace clerkmodel {

// Plays the clerk's session as moves between maps: typed text goes from edit to pending, and from
// there to stored once read and stored agree on that movement. Another user's write or delete
// leaves read as it was, which is how the two come to differ. The text shown is the edit's on its
// own movement, else the pending one, else the one read, so another user's text stays unseen until
// read is renewed.
QString Model::shown() const
{
    const QString movement = current();
    if (edit && edit->movement == movement)
        return edit->text;
    return pending.contains(movement) ? pending.value(movement) : read.value(movement);
}

void Model::anotherUserDeletes(const QString& movement)
{
    stored.remove(movement);
    companyOf.remove(movement);
}

void Model::readAgain(const QList<QString>& shownOrder)
{
    read.clear();
    for (const QString& movement : shownOrder)
        read[movement] = stored.value(movement);
    order = shownOrder;
    position = 0;
}

// With 'INICIAL 4' read and 'OTRO 1' stored, the change stays pending and is listed. A refused
// edit short-circuits the second send, so the rest of the log is not tried.
QList<QString> Model::post(bool wholeLog)
{
    QList<QString> sent;
    if (edit) {
        pending[edit->movement] = edit->text;
        sent << edit->movement;
        edit.reset();
    }
    const auto send = [this](const QList<QString>& movements) {
        bool refused = false;
        for (const QString& movement : movements) {
            // A deleted movement's value would be an empty string, equal to an empty description
            // read; contains tells them apart.
            if (!stored.contains(movement) || read.value(movement) != stored.value(movement)) {
                refused = true;
                continue;
            }
            stored[movement] = pending.value(movement);
            read[movement] = stored.value(movement);
            pending.remove(movement);
        }
        return refused;
    };
    // The clerk's Aplicar posts the edit first and sends the log only when that went through.
    const bool refused = send(sent) || (wholeLog && send(pending.keys()));
    return refused ? pending.keys() : QList<QString>{};
}

void Model::discard()
{
    edit.reset();
    pending.clear();
}

bool Model::settle(Answer answer, QList<QString>* refused)
{
    if (!hasWork())
        return true;
    switch (answer) {
    case Answer::Keep:
        return false;
    case Answer::Discard:
        discard();
        return true;
    case Answer::Apply:
        *refused = post(true);
        return refused->isEmpty();
    }
    return false;
}

void Model::choose(const QString& movement, Choice choice)
{
    switch (choice) {
    case Choice::KeepMine:
        stored[movement] = pending.value(movement);
        read[movement] = stored.value(movement);
        pending.remove(movement);
        break;
    case Choice::TakeTheirs:
        pending.remove(movement);
        if (stored.contains(movement)) {
            read[movement] = stored.value(movement);
            break;
        }
        read.remove(movement);
        if (const int gone = int(order.indexOf(movement)); gone >= 0) {
            order.removeAt(gone);
            // With four movements and the cursor at 3, removing the last leaves three and moves
            // the cursor to 2.
            if (position > gone || position == order.size())
                position = std::max(0, position - 1);
        }
        break;
    case Choice::EditAgain:
        edit = Edit{movement, pending.value(movement)};
        // Bringing read up to stored lets the next post pass its check.
        read[movement] = stored.value(movement);
        pending.remove(movement);
        position = int(order.indexOf(movement));
        break;
    case Choice::LeaveForLater:
        break;
    }
}

} // namespace clerkmodel
