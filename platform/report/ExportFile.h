#pragma once
// The file an export writes: an unnamed file in the destination's folder,
// linked into place over the destination only when complete. Until then no
// name reaches it, so a failure, a cancel or a kill leaves nothing behind,
// not even a temporary file. Every format opens its file here, so that all
// treat the destination alike: an open database or one of its side files is
// refused, as is an existing file this process may not write; a new file
// takes the permissions the umask gives, a replaced one keeps its own.

#include <QFile>
#include <QString>

namespace report {

// Refuses a destination that is an open database or one of its side files.
void refuseProtectedFile(const QString& path);

// Refuses an existing file this process may not write (and so may not replace).
void refuseReadOnlyFile(const QString& path);

class ExportFile {
public:
    // Raises ReportError naming the file and the reason.
    explicit ExportFile(const QString& path);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    QIODevice& device() { return file_; }
    void write(const QByteArray& bytes);

    // The complete file in place of the destination, on disk before it returns.
    void commit();

    const QString& path() const { return path_; }

private:
    [[noreturn]] void fail(const QString& reason) const;
    QString path_;        // the destination, links resolved
    QByteArray folder_;
    QByteArray name_;
    int folderFd_ = -1;
    QByteArray namedTemporary_;   // only where the file system has no unnamed files
    QFile file_;
    bool committed_ = false;
};

} // namespace report
