// One entry of a ZIP rewritten while copying: read back by Info-ZIP's unzip,
// every other entry is as the archive held it, the checksums hold, and an
// archive that is not sound is refused before a byte goes out.

#include "framework/kit/ZipEntryRewrite.h"

#include "tests/support/ToolOutput.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

using testing_support::toolOutput;

class ZipEntryRewriteTest : public ::testing::Test {
protected:
    ZipEntryRewriteTest()
    {
        // A workbook as the library makes it: several entries before and after docProps/app.xml.
        lxw_workbook* book = workbook_new(original.toUtf8().constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Hoja");
        for (int row = 0; row < 200; ++row)
            worksheet_write_string(sheet, lxw_row_t(row), 0, "Compañía Andina — movimiento", nullptr);
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        QFile file(original);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        archive = file.readAll();
    }

    QStringList entries(const QString& path) const
    {
        return QString::fromUtf8(toolOutput(QStringLiteral("zipinfo"), {QStringLiteral("-1"), path})).split(u'\n', Qt::SkipEmptyParts);
    }
    QByteArray entry(const QString& path, const QString& name) const
    {
        QString pattern = name;   // unzip takes a name as a pattern: "[" alone is a literal as "[[]"
        return toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), path, pattern.replace(u'[', QStringLiteral("[[]"))});
    }
    // The archive copied with its entry edited, written to a file unzip reads.
    QString rewritten(const QByteArray& from, const QByteArray& name,
                      const std::function<QByteArray(const QByteArray&)>& edit)
    {
        QBuffer in;
        in.setData(from);
        in.open(QIODevice::ReadOnly);
        QFile out(folder.filePath(QStringLiteral("rewritten.zip")));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kit::copyZipWithEntryEdited(in, out, name, edit);
        return out.fileName();
    }

    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("original.xlsx"));
    QByteArray archive;
};

// The first, a middle and the last entry, each shrunk, grown past its old
// size and grown by a letter of two bytes: the entries after it move.
TEST_F(ZipEntryRewriteTest, OnlyTheEditedEntryChangesWhetherItShrinksOrGrows)
{
    const QStringList names = entries(original);
    ASSERT_GE(names.size(), 3);
    for (const QString& edited : {names.first(), names[names.size() / 2], names.last()}) {
        const QByteArray before = entry(original, edited);
        for (const QByteArray& added : {QByteArray(), QByteArray(5000, 'x'), QByteArray("ñ")}) {
            SCOPED_TRACE(edited.toStdString() + " +" + std::to_string(added.size()));
            const auto edit = [&added](const QByteArray& content) { return added.isEmpty() ? content.left(10) : content + added; };
            const QString path = rewritten(archive, edited.toUtf8(), edit);
            toolOutput(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});   // fails the test on a bad checksum or offset
            EXPECT_EQ(entries(path), names);
            EXPECT_EQ(entry(path, edited), edit(before));
            for (const QString& name : names) {
                if (name != edited) {
                    EXPECT_EQ(entry(path, name), entry(original, name)) << name.toStdString();
                }
            }
        }
    }
}

TEST_F(ZipEntryRewriteTest, AnArchiveThatIsNotSoundIsRefusedBeforeAnythingIsWritten)
{
    const qsizetype appAt = archive.indexOf("docProps/app.xml");   // its local header's name
    ASSERT_GT(appAt, 0);
    QByteArray damagedData = archive;
    damagedData[appAt + 16 + 20] = char(damagedData[appAt + 16 + 20] ^ 0x55);   // inside its deflated content
    QByteArray twoEnds = archive + archive.right(22);
    struct Case {
        const char* what;
        QByteArray bytes;
        QByteArray name;
    } cases[] = {
        {"no entry of that name", archive, "docProps/none.xml"},
        {"cut before its directory", archive.left(archive.size() / 2), "docProps/app.xml"},
        {"not a ZIP", QByteArray(4096, 'z'), "docProps/app.xml"},
        {"empty", QByteArray(), "docProps/app.xml"},
        {"damaged content", damagedData, "docProps/app.xml"},
        {"trailing bytes after the end record", twoEnds, "docProps/app.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer in;
        in.setData(c.bytes);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_ANY_THROW(kit::copyZipWithEntryEdited(in, out, c.name, [](const QByteArray& content) { return content; }));
        EXPECT_TRUE(out.data().isEmpty());
    }
}

} // namespace
