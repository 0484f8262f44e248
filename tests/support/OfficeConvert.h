#pragma once
// Opening files in LibreOffice headless, as a clerk's office suite reads
// them, and reading back what it made of them.

#include <QHash>
#include <QString>
#include <QStringList>

namespace testing_support {

// Converts each file with `soffice --headless --convert-to FORMAT` into
// outputFolder, in a profile of its own; inputFilter as for --infilter
// (empty: the program's choice). The paths of the converted files, or a
// failure of the test.
QStringList officeConvert(const QStringList& files, const QString& format, const QString& outputFolder,
                          const QString& inputFilter = {});

// A cell of a spreadsheet as LibreOffice typed it.
struct OfficeCell {
    QString type;    // "float", "date", "string", "percentage", ... or empty
    QString value;   // office:value or office:date-value; the text for strings
    QString text;    // the text shown
};

// The first sheet of a flat ODF spreadsheet (.fods), by row and column from 0;
// repeated cells and rows are expanded.
QList<QList<OfficeCell>> readFlatSheet(const QString& path);

} // namespace testing_support
