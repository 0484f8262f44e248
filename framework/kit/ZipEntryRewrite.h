#pragma once
// Copying a finished ZIP archive (a workbook) to a device with the content
// of one entry replaced. Every other entry goes out byte for byte as the
// archive holds it; only the offsets after the replaced entry move, in the
// central directory and its end record.

#include <QByteArray>
#include <functional>

class QIODevice;

namespace kit {

// archive: a readable, seekable ZIP of at most 4 GiB (no ZIP64). The entry
// named entryName, which must be there once, is read, passed to edit, and
// written deflated in place of the old one. Throws rtl::Exception when the
// archive is not such a ZIP, the entry's content does not match its
// checksum, or out takes fewer bytes than written.
void copyZipWithEntryEdited(QIODevice& archive, QIODevice& out, const QByteArray& entryName,
                            const std::function<QByteArray(const QByteArray&)>& edit);

} // namespace kit
