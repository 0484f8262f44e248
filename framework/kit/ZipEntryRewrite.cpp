// Rewriting one entry of a ZIP archive while copying it, with zlib.
#include "framework/kit/ZipEntryRewrite.h"

#include "platform/rtl/Exception.h"

#include <QIODevice>
#include <algorithm>
#include <vector>
#include <zlib.h>

namespace kit {
namespace {

// Signatures are compared as little-endian numbers, so 0x04034b50 is the byte sequence 50 4B 03 04
// in the archive.
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr quint32 centralHeaderSignature = 0x02014b50;
constexpr quint32 endRecordSignature = 0x06054b50;
// The three sizes cover only the fixed part of each record; names, extra fields and comments
// follow it with lengths of their own.
constexpr qint64 localHeaderSize = 30;
constexpr qint64 centralHeaderSize = 46;
constexpr qint64 endRecordSize = 22;
constexpr qint64 longestComment = 0xFFFF;
constexpr quint16 dataDescriptorFlag = 0x0008;
constexpr quint16 deflateMethod = 8;
constexpr qint64 copyChunk = 1 << 20;

[[noreturn]] void fail(const QString& reason)
{
    throw rtl::Exception(QStringLiteral("No se pudo reescribir el archivo ZIP: %1").arg(reason));
}

// Returns 32 bits so that read32 can shift the upper half without overflowing a signed int. A read
// past the end throws, so callers can parse a cut record without checking its length first.
quint32 read16(const QByteArray& bytes, qint64 at)
{
    if (at < 0 || at + 2 > bytes.size())
        fail(QStringLiteral("un registro está cortado"));
    return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8;
}

quint32 read32(const QByteArray& bytes, qint64 at)
{
    return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

// Has no bounds check of its own: callers write only at offsets inside headers already read in
// full.
void write16(QByteArray& bytes, qint64 at, quint32 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8 & 0xFF);
}

void write32(QByteArray& bytes, qint64 at, quint32 value)
{
    write16(bytes, at, value & 0xFFFF);
    write16(bytes, at + 2, value >> 16);
}

QByteArray readAt(QIODevice& archive, qint64 at, qint64 size)
{
    if (!archive.seek(at))
        fail(archive.errorString());
    const QByteArray bytes = archive.read(size);
    if (bytes.size() != size)
        fail(QStringLiteral("el archivo termina antes de lo que dice su directorio"));
    return bytes;
}

void put(QIODevice& out, const QByteArray& bytes)
{
    if (out.write(bytes) != bytes.size())
        throw rtl::Exception(QStringLiteral("No se pudo escribir el archivo: %1").arg(out.errorString()));
}

// Copies the half-open range from..to in pieces of at most 1 MiB, so memory stays bounded whatever
// the archive's size; an empty range writes nothing.
void copyRange(QIODevice& archive, QIODevice& out, qint64 from, qint64 to)
{
    for (qint64 at = from; at < to; at += copyChunk)
        put(out, readAt(archive, at, std::min(copyChunk, to - at)));
}

quint32 checksum(const QByteArray& bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Raw deflate streams, as ZIP holds them (no zlib header or trailer).
QByteArray inflated(const QByteArray& packed, qint64 size)
{
    QByteArray plain(size, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        fail(QStringLiteral("zlib no se pudo preparar"));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_out = uInt(plain.size());
    // One call must finish the stream, as the output buffer has exactly the declared size. A
    // longer stream does not reach Z_STREAM_END and a shorter one fails the total_out comparison;
    // the verdict is kept so that zlib's state is freed before throwing.
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == uLong(size);
    inflateEnd(&stream);
    if (!whole)
        fail(QStringLiteral("una entrada comprimida está dañada"));
    return plain;
}

QByteArray deflated(const QByteArray& plain)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail(QStringLiteral("zlib no se pudo preparar"));
    // deflateBound gives the worst-case size for these settings, which lets a single deflate call
    // finish; the buffer is then cut to the bytes produced.
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        fail(QStringLiteral("zlib no pudo comprimir"));
    return packed;
}

// The two offsets have different origins: at counts from the start of the directory, localOffset
// from the start of the archive.
struct CentralEntry {
    qint64 at;            // where its record starts in the central directory
    QByteArray name;
    qint64 localOffset;
};

// The end record: the last signature with exactly its comment after it.
qint64 findEndRecord(const QByteArray& tail)
{
    // Searches backwards and also checks the comment length, so signature bytes that happen to lie
    // inside the comment are not enough to match. A tail under 22 bytes skips the loop and fails.
    for (qint64 at = tail.size() - endRecordSize; at >= 0; --at)
        if (read32(tail, at) == endRecordSignature && at + endRecordSize + read16(tail, at + 20) == tail.size())
            return at;
    fail(QStringLiteral("no tiene registro final"));
}

} // namespace

// Works in two stages: everything is located, checked, edited and recompressed in memory first,
// and only then is anything written. An exception from edit or from a check therefore leaves out
// untouched; a read or write error during the final copy can leave it partly written.
void copyZipWithEntryEdited(QIODevice& archive, QIODevice& out, const QByteArray& entryName,
                            const std::function<QByteArray(const QByteArray&)>& edit)
{
    const qint64 size = archive.size();
    const qint64 tailAt = std::max<qint64>(0, size - endRecordSize - longestComment);
    const QByteArray tail = readAt(archive, tailAt, size - tailAt);
    QByteArray end = tail.mid(findEndRecord(tail));
    const qint64 endAt = size - end.size();
    const quint32 entryCount = read16(end, 10);
    const qint64 directorySize = read32(end, 12);
    const qint64 directoryAt = read32(end, 16);
    // The directory must end exactly where the end record begins, which also excludes archives
    // with other data between them or before the first entry that the offsets do not count.
    if (read16(end, 4) != 0 || read16(end, 6) != 0 || read16(end, 8) != entryCount || entryCount == 0xFFFF ||
        directoryAt == 0xFFFFFFFF || directoryAt + directorySize != endAt)
        fail(QStringLiteral("su directorio no es el de un ZIP de un solo volumen sin ZIP64"));

    QByteArray directory = readAt(archive, directoryAt, directorySize);
    std::vector<CentralEntry> entries;
    for (qint64 at = 0; entries.size() < entryCount; ) {
        if (read32(directory, at) != centralHeaderSignature)
            fail(QStringLiteral("su directorio está dañado"));
        const qint64 nameLength = read16(directory, at + 28);
        const qint64 recordSize = centralHeaderSize + nameLength + read16(directory, at + 30) + read16(directory, at + 32);
        // mid would silently return a shortened name, so the whole record is checked first; the
        // later writes into the directory rely on this too.
        if (at + recordSize > directory.size())
            fail(QStringLiteral("su directorio está cortado"));
        entries.push_back({at, directory.mid(at + centralHeaderSize, nameLength), read32(directory, at + 42)});
        at += recordSize;
    }
    const auto named = [&entryName](const CentralEntry& entry) { return entry.name == entryName; };
    const auto target = std::find_if(entries.begin(), entries.end(), named);
    if (target == entries.end() || std::count_if(entries.begin(), entries.end(), named) != 1)
        fail(QStringLiteral("no tiene una sola entrada %1").arg(QString::fromUtf8(entryName)));

    // The entry's bytes run from its local header to the next entry's, or to the directory.
    const qint64 entryAt = target->localOffset;
    qint64 entryEnd = directoryAt;
    // Directory order need not be file order, so the nearest larger offset is sought. With entries
    // at 0, 500 and 1200 and the directory at 2000, the entry at 500 ends at 1200 and the one at
    // 1200 ends at 2000.
    for (const CentralEntry& entry : entries)
        if (entry.localOffset > entryAt)
            entryEnd = std::min(entryEnd, entry.localOffset);
    const qint64 record = target->at;
    // Sizes and checksum come from the directory because a local header may hold zeros when a data
    // descriptor follows the data.
    const quint32 method = read16(directory, record + 10);
    const qint64 packedSize = read32(directory, record + 20);
    const qint64 plainSize = read32(directory, record + 24);
    QByteArray local = readAt(archive, entryAt, localHeaderSize);
    if (read32(local, 0) != localHeaderSignature)
        fail(QStringLiteral("la entrada %1 no empieza donde dice su directorio").arg(QString::fromUtf8(entryName)));
    // The name and extra lengths are taken from the local header itself, since its extra field can
    // differ from the directory's.
    local += readAt(archive, entryAt + localHeaderSize, read16(local, 26) + read16(local, 28));
    const qint64 dataAt = entryAt + local.size();
    if (dataAt + packedSize > entryEnd || (method != 0 && method != deflateMethod))
        fail(QStringLiteral("la entrada %1 no es legible").arg(QString::fromUtf8(entryName)));
    const QByteArray packed = readAt(archive, dataAt, packedSize);
    const QByteArray plain = method == deflateMethod ? inflated(packed, plainSize) : packed;
    if (checksum(plain) != read32(directory, record + 16))
        fail(QStringLiteral("la entrada %1 no coincide con su suma de control").arg(QString::fromUtf8(entryName)));

    const QByteArray edited = edit(plain);
    const QByteArray repacked = deflated(edited);
    // The old descriptor, if there was one, lies before entryEnd and is dropped with the old data,
    // so the flag must be cleared in both headers.
    const quint32 flags = read16(directory, record + 8) & ~dataDescriptorFlag;   // sizes now in the header
    // From the flags onward both headers share one layout, starting at 6 in the local and 8 in the
    // central one. Offsets 4 to 7 from there, the time and date, are left alone.
    for (const auto& [bytes, at] : {std::pair<QByteArray*, qint64>{&local, 6}, {&directory, record + 8}}) {
        write16(*bytes, at, flags);
        write16(*bytes, at + 2, deflateMethod);
        write32(*bytes, at + 8, checksum(edited));
        write32(*bytes, at + 12, quint32(repacked.size()));
        write32(*bytes, at + 16, quint32(edited.size()));
    }
    // Signed, as the entry may shrink: a 50-byte header and 300 packed bytes replacing a span of
    // 400 give -50, and an entry at 1200 moves to 1150.
    const qint64 shift = local.size() + repacked.size() - (entryEnd - entryAt);
    if (directoryAt + shift + directorySize >= 0xFFFFFFFF)
        fail(QStringLiteral("el archivo pasaría de 4 GiB"));
    for (const CentralEntry& entry : entries)
        if (entry.localOffset > entryAt)
            write32(directory, entry.at + 42, quint32(entry.localOffset + shift));
    // The directory was patched in place, so its size and entry count in the end record still
    // hold.
    write32(end, 16, quint32(directoryAt + shift));

    copyRange(archive, out, 0, entryAt);
    put(out, local);
    put(out, repacked);
    copyRange(archive, out, entryEnd, directoryAt);
    put(out, directory);
    put(out, end);
}

} // namespace kit
