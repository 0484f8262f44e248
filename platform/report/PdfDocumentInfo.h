#pragma once
// What QPdfWriter cannot write itself, added as an incremental update: the
// document information (author, subject), the subset tags of the fonts and
// the text of what was drawn as outlines.
// The update holds the new and the renamed objects, an xref section for them
// and a trailer pointing back to the writer's, all appended after the
// writer's last byte, so nothing it wrote moves.

#include "platform/report/PageExporter.h"
#include "platform/report/PdfSubsetFonts.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <functional>
#include <vector>

namespace report {

// A device that passes every byte on to another, keeps the last few
// kilobytes, where the writer's trailer is, and the objects to replace.
class PdfWriterDevice : public QIODevice {
public:
    explicit PdfWriterDevice(QIODevice& target);

    bool isSequential() const override { return true; }
    qint64 written() const { return written_; }
    const QByteArray& tail() const { return tail_; }
    const PdfObjectScanner& objects() const { return objects_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice& target_;
    QByteArray tail_;
    PdfObjectScanner objects_;
    qint64 written_ = 0;
};

// New objects numbered from the first number the writer left free.
using NewPdfObjects = std::function<std::vector<PdfObject>(qint64 firstFree)>;

// The bytes to append to a PDF whose last bytes are tail and whose size is
// fileSize: the objects given in place of the writer's, a new information
// dictionary (the program as creator and producer, the time it was made)
// and the objects added makes. Empty when the trailer cannot be read.
QByteArray pdfUpdate(const QByteArray& tail, qint64 fileSize, std::vector<PdfObject> replaced, const DocumentInfo& info,
                     const QString& creator, const QDateTime& created, const NewPdfObjects& added = {});

} // namespace report
