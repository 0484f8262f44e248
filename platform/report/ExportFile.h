#pragma once
// Opening and committing an export's file, with the engine's error texts.

class QByteArray;
class QString;
class QSaveFile;

namespace report {

// Refuses a destination that is an open database or one of its side files.
void refuseProtectedFile(const QString& path);

// Raise ReportError naming the file and the system's reason.
void openForWriting(QSaveFile& file);
void writeAll(QSaveFile& file, const QByteArray& bytes);
void commitFile(QSaveFile& file);

} // namespace report
