#pragma once
// The file an export writes: an unnamed file in the destination's folder,
// renamed into place over the destination only when complete. Until then no
// name reaches it, so a failure, a cancel or a kill leaves nothing behind,
// not even a temporary file. Every output the clerk names (the report's
// formats, the grid's, the host's screenshot) opens its file here, so that
// all treat the destination alike:
//   1. The name is replaced, never written through: a symbolic link there is
//      replaced by the new file and its target is left as it was. A link on
//      the way to the folder is followed only where the kernel's rule for
//      links in shared folders allows it, whatever the machine's sysctl.
//   2. A link or file at the name that another user owns, in a sticky folder
//      such as /tmp, is refused and left as it is (the kernel's rule for
//      following a link there, applied to replacing any entry).
//   3. An open database or one of its side files is refused, as are a folder,
//      a device or pipe, and an existing file this process may not write.
//   4. A new file is the owner's only (0600) whatever the umask: exports hold
//      payroll data. A replaced file of this user's keeps its permission
//      bits and its group (or, where it cannot have that group, loses the
//      group's bits); one of another user's, in a folder this user may
//      write, does not, nor one with other names (hard links).

#include "platform/rtl/FileDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace report {

// Refuses a destination that is an open database or one of its side files.
void refuseProtectedFile(const QString& path);

// Raises ReportError when an export may not replace whatever is at `path`
// (rules 2 and 3), without writing anything.
void refuseUnreplaceable(const QString& path);

class ExportFile {
public:
    // Raises ReportError naming the file and the reason.
    explicit ExportFile(const QString& path);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    QIODevice& device() { return file_; }
    void write(const QByteArray& bytes);

    // Why writing to device() failed, in the system's words (a full disk, a
    // file too large), after a write through it has failed.
    QString writeFailure();

    // The complete file in place of the destination, on disk before it returns:
    // prepare, place and syncFolder.
    void commit();

    // The steps of commit, for a set of files put in place together: each is
    // prepared (written to disk, its name checked) before any is placed, and
    // the folder synced once after the last.
    void prepare();
    void place();
    void syncFolder();

    const QString& path() const { return path_; }

private:
    [[noreturn]] void fail(const QString& reason) const;
    QString path_;        // the destination as given, made absolute
    QByteArray name_;     // its last part, inside folder_
    rtl::FileDescriptor folder_;
    QByteArray namedTemporary_;   // only where the file system has no unnamed files
    QFile file_;
    bool committed_ = false;
};

} // namespace report
