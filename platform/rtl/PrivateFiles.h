#pragma once
// Databases and their folders are their owner's only: a new folder 0700 and
// a new file 0600, whatever the umask, unless the administrator shares them
// with one group: then 02770 and 0660 with that group, the folder's
// set-group-ID bit giving the group to the -wal and -shm files SQLite makes
// beside the database (which take the database file's own permission bits).
// A folder is trusted only when it is the user's (or root's) and nobody else
// may write it but the shared group; a shared database's folder must be of
// that group, with its set-group-ID bit. A link on the way to a folder is
// followed only where the kernel's rule for links in shared folders allows it
// (FolderPath.h), whatever the machine's sysctl.

#include "platform/rtl/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace rtl {

class FileSharing {
public:
    static FileSharing ownerOnly() { return FileSharing(); }
    // Raises when there is no group of that name, or when this user is
    // neither in it nor root: nothing is made for a group it cannot give.
    static FileSharing withGroup(const QString& name);

    bool isShared() const { return !groupName_.isEmpty(); }
    const QString& groupName() const { return groupName_; }
    gid_t group() const { return group_; }
    mode_t fileMode() const { return isShared() ? 0660 : 0600; }
    mode_t folderMode() const { return isShared() ? 02770 : 0700; }

private:
    QString groupName_;
    gid_t group_ = gid_t(-1);
};

// Raises when `folder` exists and is another user's or others may write it.
void requireOwnFolder(const QString& folder, const FileSharing& sharing);

// A new, empty file at `path`, made in an own folder (the folder and its
// missing parents made with the sharing's mode and group) by an exclusive
// open that follows no link at the name: anything already there, a dangling
// link too, is refused. The file stays open, so that whoever writes it by its
// name next can be checked to have written this file; unless kept, it is
// removed again when this object goes.
class NewPrivateFile {
public:
    NewPrivateFile(const QString& path, const FileSharing& sharing);   // raises rtl::Exception
    ~NewPrivateFile();
    NewPrivateFile(const NewPrivateFile&) = delete;
    NewPrivateFile& operator=(const NewPrivateFile&) = delete;

    // True once anything was written into this very file, by any name.
    bool hasContents() const;
    void keep() { kept_ = true; }

private:
    void removeUnlessKept();
    QString path_;
    FileDescriptor folder_;
    QByteArray name_;
    FileDescriptor file_;
    bool kept_ = false;
};

} // namespace rtl
