#pragma once
// The document information of a PDF that QPdfWriter cannot set (author,
// subject) added as an incremental update: a new information dictionary,
// an xref section for it and a trailer pointing back to the writer's, all
// appended after the writer's last byte, so nothing it wrote moves.

#include "platform/report/PageExporter.h"

#include <QByteArray>
#include <QIODevice>

namespace report {

// A device that passes every byte on to another and keeps the last few
// kilobytes, where the writer's trailer is.
class TailKeepingDevice : public QIODevice {
public:
    explicit TailKeepingDevice(QIODevice& target);

    bool isSequential() const override { return true; }
    qint64 written() const { return written_; }
    const QByteArray& tail() const { return tail_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice& target_;
    QByteArray tail_;
    qint64 written_ = 0;
};

// The bytes to append to a PDF whose last bytes are tail and whose size is
// fileSize; empty when the trailer cannot be read.
QByteArray pdfInfoUpdate(const QByteArray& tail, qint64 fileSize, const DocumentInfo& info, const QString& creator);

} // namespace report
