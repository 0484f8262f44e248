// Appending a PDF's information dictionary and renamed objects as an incremental update.
#include "platform/report/PdfDocumentInfo.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

namespace report {
namespace {

// Passes a PDF through to its target while noting its length, its last bytes and the objects of
// interest, and then builds the block that is appended to it. pdfUpdate() reads the writer's
// trailer out of the noted tail, numbers the new objects after the writer's and works out each
// offset from the noted length. The writer must therefore have finished, trailer included, before
// tail() and written() are handed over, and the update must follow directly after the last byte
// counted.
constexpr qsizetype tailKept = 8192;

// A text string as UTF-16BE with its byte order mark, in hexadecimal.
QByteArray pdfText(const QString& text)
{
    // The high byte of each unit goes first, so "A" becomes <FEFF0041>. Hexadecimal needs no
    // escaping of parentheses or backslashes.
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// A date as PDF writes it: D:YYYYMMDDHHmmSS and the offset from UTC.
QByteArray pdfDate(const QDateTime& when)
{
    // The sign is written separately, so the hours and minutes come from the absolute offset:
    // -12600 seconds are 210 minutes and give -03'30'.
    const int offset = when.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return "(D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+') +
           QByteArray::number(minutes / 60).rightJustified(2, '0') + '\'' + QByteArray::number(minutes % 60).rightJustified(2, '0') +
           "')";
}

// Takes the last match, because the trailer stands at the end and earlier bytes in the tail may
// look alike. Latin-1 maps each byte to one character, so binary data does no harm. No match gives
// -1.
qint64 lastNumber(const QByteArray& tail, const char* pattern)
{
    const QString text = QString::fromLatin1(tail);
    QRegularExpressionMatch last;
    for (auto match = QRegularExpression(QLatin1String(pattern)).globalMatch(text); match.hasNext();)
        last = match.next();
    return last.hasMatch() ? last.captured(1).toLongLong() : -1;
}

} // namespace

PdfWriterDevice::PdfWriterDevice(QIODevice& target) : target_(target)
{
    open(QIODevice::WriteOnly);
}

qint64 PdfWriterDevice::writeData(const char* data, qint64 size)
{
    const qint64 done = target_.write(data, size);
    // Only bytes the target took are counted; written_ has to equal the file's length or the
    // offsets in the update would be off.
    if (done > 0) {
        tail_.append(data, done);
        // Trimming waits until the tail passes 16384 bytes and then cuts it to 8192, which saves
        // moving the bytes on each small write.
        if (tail_.size() > 2 * tailKept)
            tail_.remove(0, tail_.size() - tailKept);
        objects_.scan(data, done);
        written_ += done;
    }
    return done;
}

QByteArray pdfUpdate(const QByteArray& tail, qint64 fileSize, std::vector<PdfObject> replaced, const DocumentInfo& info,
                     const QString& creator, const QDateTime& created, const NewPdfObjects& added)
{
    const qint64 size = lastNumber(tail, "/Size\\s+(\\d+)");
    const qint64 root = lastNumber(tail, "/Root\\s+(\\d+)\\s+0\\s+R");
    const qint64 previous = lastNumber(tail, "startxref\\s+(\\d+)");
    if (size <= 0 || root <= 0 || previous < 0)
        return {};
    // /Size is one more than the highest number in use, so it is the first free one and goes to
    // the information dictionary; added() numbers from the next.
    replaced.push_back({size, "<<\n/Title " + pdfText(info.title) + "\n/Author " + pdfText(info.author) + "\n/Subject " +
                                  pdfText(info.subject) + "\n/Creator " + pdfText(creator) + "\n/Producer " +
                                  pdfText(creator + QStringLiteral(" (Qt ") + QString::fromLatin1(qVersion()) + QLatin1Char(')')) +
                                  "\n/CreationDate " + pdfDate(created) + "\n>>\n"});
    if (added) {
        for (PdfObject& object : added(size + 1))
            replaced.push_back(std::move(object));
    }
    // The subsections below need ascending numbers, and newSize takes the highest from the back.
    std::sort(replaced.begin(), replaced.end(), [](const PdfObject& a, const PdfObject& b) { return a.number < b.number; });
    const qint64 newSize = std::max(size, replaced.back().number) + 1;

    QByteArray update = "\n";   // the writer's last line may lack its break
    QByteArray xref = "xref\n";
    for (size_t i = 0; i < replaced.size(); ++i) {
        const PdfObject& object = replaced[i];
        if (i == 0 || replaced[i - 1].number + 1 != object.number) {   // a subsection per run of numbers
            size_t run = i + 1;
            while (run < replaced.size() && replaced[run].number == replaced[run - 1].number + 1)
                ++run;
            xref += QByteArray::number(object.number) + ' ' + QByteArray::number(qint64(run - i)) + '\n';
        }
        // The offset is taken before the object is appended: with a fileSize of 50000 the first
        // object starts at 50001, after the line break. Each entry must be exactly 20 bytes, hence
        // the padding and the space before the break.
        xref += QByteArray::number(fileSize + update.size()).rightJustified(10, '0') + " 00000 n \n";
        update += QByteArray::number(object.number) + " 0 obj\n" + object.body + "endobj\n";
    }
    const qint64 xrefAt = fileSize + update.size();
    update += xref + "trailer\n<<\n/Size " + QByteArray::number(newSize) + "\n/Root " + QByteArray::number(root) +
              " 0 R\n/Info " + QByteArray::number(size) + " 0 R\n/Prev " + QByteArray::number(previous) +
              "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return update;
}

} // namespace report
