#pragma once
// Several clerks editing one company at once. Each clerk process runs
// runClerk: for a number of rounds it edits, inserts or deletes one of the
// movements whose MOV_REFE starts with "Z", applies, and says what happened:
//   A M ref original new    an accepted edit of MOV_DESC
//   A I ref new             an accepted new movement
//   A D ref original        an accepted delete
//   R ref message           a refused change
// after a first line "listo", when signed in.
// Every new MOV_DESC is unique, so the accepted edits of one movement must
// form one chain from its first text to the text the table ends with;
// checkModel says where they do not.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace reliability {

// `ready` is called once signed in and returns when all clerks may start.
int runClerk(const QString& target, const QString& password, int id, int rounds, quint32 seed,
             const std::function<void(const QString&)>& say, const std::function<void()>& ready);

struct ModelCheck {
    int accepted = 0;
    int refused = 0;
    QStringList violations;   // empty when the table is the model of the accepted changes
};

// `first` and `last`: MOV_DESC by MOV_REFE before the clerks started and
// after they ended; `lines`: every clerk's output.
ModelCheck checkModel(const QHash<QString, QString>& first, const QHash<QString, QString>& last, const QStringList& lines);

} // namespace reliability
