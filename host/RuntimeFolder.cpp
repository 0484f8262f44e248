#include "host/RuntimeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder only its owner, this user, can reach.
bool isPrivateFolderOfThisUser(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

RuntimeFolder::RuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray sessionFolder = "/run/user/" + QByteArray::number(::geteuid());
    if (isPrivateFolderOfThisUser(sessionFolder)) {
        qputenv("XDG_RUNTIME_DIR", sessionFolder);
        return;
    }
    // QTemporaryDir makes it with a name nobody can guess, readable by its owner only.
    own_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zelvar-host-XXXXXX"));
    if (own_->isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own_->path()));
}
