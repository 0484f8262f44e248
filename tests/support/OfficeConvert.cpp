/*
 * Converts documents by running soffice and reads a flat XML spreadsheet back as rows of cells, so
 * that tests can compare contents. The two halves meet through files on disk: officeConvert
 * returns the paths of its results, and readFlatSheet takes one path. Problems are recorded as
 * test failures and not thrown, so callers go on with what is returned.
 */
#include "tests/support/OfficeConvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace testing_support {

// One call converts all the files, with a limit of ten minutes for the whole batch. The result has
// one path per input, in the same order, even for a file that was not converted; it is empty when
// soffice itself fails.
QStringList officeConvert(const QStringList& files, const QString& format, const QString& outputFolder,
                          const QString& inputFilter)
{
    QTemporaryDir profile;   // a profile of its own: other instances may be running
    QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          format, QStringLiteral("--outdir"), outputFolder};
    if (!inputFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inputFilter;
    arguments << files;
    QProcess office;
    office.start(QStringLiteral("soffice"), arguments);
    if (!office.waitForFinished(600000) || office.exitCode() != 0) {
        ADD_FAILURE() << "soffice failed: " << office.readAllStandardError().toStdString();
        return {};
    }
    // A format may carry a filter name after a colon: "pdf:name" gives the suffix "pdf". Just the
    // last extension of the input is replaced, so "a.b.xls" becomes "a.b.pdf".
    const QString suffix = format.section(QLatin1Char(':'), 0, 0);
    QStringList converted;
    for (const QString& file : files) {
        const QString path = QDir(outputFolder).filePath(QFileInfo(file).completeBaseName() + '.' + suffix);
        if (!QFileInfo::exists(path))
            ADD_FAILURE() << "soffice did not convert " << file.toStdString() << ": "
                          << office.readAllStandardError().toStdString();
        converted << path;
    }
    return converted;
}

namespace {

// Expects the reader on the cell's start element and leaves it on the matching end, so the
// caller's loop goes on with the next cell. The attributes are copied first because reading on
// replaces them.
OfficeCell readCell(QXmlStreamReader& xml)
{
    OfficeCell cell;
    const QXmlStreamAttributes attributes = xml.attributes();
    cell.type = attributes.value(QStringLiteral("office:value-type")).toString();
    cell.value = attributes.hasAttribute(QStringLiteral("office:date-value"))
        ? attributes.value(QStringLiteral("office:date-value")).toString()
        : attributes.value(QStringLiteral("office:value")).toString();
    QStringList paragraphs;
    // Elements other than direct paragraphs are skipped whole, so the paragraphs inside a cell's
    // annotation do not mix with its text.
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() == QStringLiteral("text:p"))
            paragraphs << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    cell.text = paragraphs.join('\n');
    // A string cell usually has its content in the paragraphs alone; copying it lets callers
    // compare value for text as for numbers.
    if (cell.type == QStringLiteral("string") && cell.value.isEmpty())
        cell.value = cell.text;
    return cell;
}

// A missing attribute converts to 0 and counts as one, so the element is taken once.
int repeated(const QXmlStreamReader& xml, const char* attribute)
{
    const int count = xml.attributes().value(QLatin1String(attribute)).toInt();
    return count > 0 ? count : 1;
}

// Trailing empty cells and rows are written as one repeated element; they are left out.
void trimEmpty(QList<OfficeCell>& row)
{
    // Stops at the first cell with a type or text; empty cells further left stay, which keeps the
    // column positions.
    while (!row.isEmpty() && row.last().type.isEmpty() && row.last().text.isEmpty())
        row.removeLast();
}

} // namespace

// Reads the first table and stops at its end; later sheets are ignored.
QList<QList<OfficeCell>> readFlatSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QList<QList<OfficeCell>> rows;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.qualifiedName() == QStringLiteral("table:table"))
            break;
        if (!xml.isStartElement() || xml.qualifiedName() != QStringLiteral("table:table-row"))
            continue;
        // Taken before the cells are read, since the reader then moves off the row's attributes.
        const int rowRepeat = repeated(xml, "table:number-rows-repeated");
        QList<OfficeCell> row;
        while (xml.readNextStartElement()) {
            const int cellRepeat = repeated(xml, "table:number-columns-repeated");
            const OfficeCell cell = readCell(xml);
            // The cap keeps a long run of blank filler from swelling the row: 16384 repeats add
            // 1024 cells, which trimEmpty then removes if they end the row.
            for (int i = 0; i < cellRepeat && i < 1024; ++i)
                row << cell;
        }
        trimEmpty(row);
        // Blank rows between filled ones are dropped too, so an index in the result is not a sheet
        // row: with rows 1 and 3 filled, row 3 is at index 1.
        if (row.isEmpty())
            continue;
        for (int i = 0; i < rowRepeat; ++i)
            rows << row;
    }
    return rows;
}

} // namespace testing_support
