// Appending a PDF's information dictionary as an incremental update.
#include "platform/report/PdfDocumentInfo.h"

#include <QRegularExpression>

namespace report {
namespace {

constexpr qsizetype tailKept = 8192;

// A text string as UTF-16BE with its byte order mark, in hexadecimal.
QByteArray pdfText(const QString& text)
{
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

qint64 lastNumber(const QByteArray& tail, const char* pattern)
{
    const QString text = QString::fromLatin1(tail);
    QRegularExpressionMatch last;
    for (auto match = QRegularExpression(QLatin1String(pattern)).globalMatch(text); match.hasNext();)
        last = match.next();
    return last.hasMatch() ? last.captured(1).toLongLong() : -1;
}

} // namespace

TailKeepingDevice::TailKeepingDevice(QIODevice& target) : target_(target)
{
    open(QIODevice::WriteOnly);
}

qint64 TailKeepingDevice::writeData(const char* data, qint64 size)
{
    const qint64 done = target_.write(data, size);
    if (done > 0) {
        tail_.append(data, done);
        if (tail_.size() > 2 * tailKept)
            tail_.remove(0, tail_.size() - tailKept);
        written_ += done;
    }
    return done;
}

QByteArray pdfInfoUpdate(const QByteArray& tail, qint64 fileSize, const DocumentInfo& info, const QString& creator)
{
    const qint64 size = lastNumber(tail, "/Size\\s+(\\d+)");
    const qint64 root = lastNumber(tail, "/Root\\s+(\\d+)\\s+0\\s+R");
    const qint64 previous = lastNumber(tail, "startxref\\s+(\\d+)");
    if (size <= 0 || root <= 0 || previous < 0)
        return {};
    const QByteArray number = QByteArray::number(size);
    QByteArray update = "\n" + number + " 0 obj\n<<\n/Title " + pdfText(info.title) + "\n/Author " + pdfText(info.author) +
                        "\n/Subject " + pdfText(info.subject) + "\n/Creator " + pdfText(creator) + "\n>>\nendobj\n";
    const qint64 objectAt = fileSize + 1;   // after the line break that opens the update
    const qint64 xrefAt = fileSize + update.size();
    update += "xref\n" + number + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(size + 1) + "\n/Root " + QByteArray::number(root) + " 0 R\n/Info " +
              number + " 0 R\n/Prev " + QByteArray::number(previous) + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) +
              "\n%%EOF\n";
    return update;
}

} // namespace report
