#pragma once
// Opening and committing an export's file, with the engine's error texts.

class QByteArray;
class QSaveFile;

namespace report {

// Raise ReportError naming the file and the system's reason.
void openForWriting(QSaveFile& file);
void writeAll(QSaveFile& file, const QByteArray& bytes);
void commitFile(QSaveFile& file);

} // namespace report
