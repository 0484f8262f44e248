#pragma once
// What a session keeps of the password it signed in with: a keyed digest
// under a random key of this process, so that later calls can be checked
// against the login without holding the clear text.

#include <QByteArray>
#include <QString>

namespace appserver {

class SessionSecret {
public:
    SessionSecret() = default;
    explicit SessionSecret(const QString& password);
    bool matches(const QString& password) const;

private:
    QByteArray digest_;
};

} // namespace appserver
