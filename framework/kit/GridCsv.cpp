// The grid's CSV writer.

#include "framework/kit/GridExport.h"

#include "framework/kit/GridExportTable.h"
#include "platform/dataset/FieldValue.h"
#include "platform/rtl/Exception.h"

#include <QDateTime>
#include <QIODevice>
#include <QLocale>

namespace kit {
namespace {

// Writes a byte order mark, a line of titles and one line per table row, each handed to the device
// as soon as it is built. The default locale's decimal mark fixes the separator, so a decimal
// comma is not taken for the end of a field. A failed write raises and a refused progress call
// returns false; in both cases the lines already written stay in the device.
QString withFourDigitYears(QString format)
{
    // The test keeps a four-digit year from being doubled: dd/MM/yy becomes dd/MM/yyyy, which
    // itself passes unchanged.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// A spreadsheet runs a cell that begins with one of these as a formula.
bool looksLikeFormula(const QString& text)
{
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

class CsvWriter {
public:
    explicit CsvWriter(QIODevice& out)
        : out_(out), decimal_(QLocale().decimalPoint()),
          separator_(decimal_ == QStringLiteral(",") ? ';' : ','),
          dateFormat_(withFourDigitYears(dataset::values::shortDateFormat()))
    {
    }

    void write(const QByteArray& bytes)
    {
        // A short write counts as a failure too, not only an error result.
        if (out_.write(bytes) != bytes.size())
            throw rtl::Exception(QStringLiteral("No se pudo escribir el archivo: %1").arg(out_.errorString()));
    }

    void writeLine(const QByteArrayList& fields) { write(fields.join(separator_) + "\r\n"); }

    QByteArray text(QString text) const
    {
        // The apostrophe goes in before the quoting, so it ends up inside the quotes: =1+1 is
        // written as "'=1+1".
        if (looksLikeFormula(text))
            text.prepend(QLatin1Char('\''));
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return '"' + text.toUtf8() + '"';
    }

    QByteArray cell(const QVariant& value, const ExportColumn& column) const
    {
        if (!value.isValid())
            return {};
        switch (column.kind) {
        case CellKind::Number: {
            // The C locale writes a point and no thousands separators, and the point is then
            // exchanged: 1234.5 with 2 decimals becomes 1234,50 where the comma is the decimal
            // mark.
            const int decimals = column.decimals < 0 ? QLocale::FloatingPointShortest : column.decimals;
            return QLocale::c().toString(value.toDouble(), 'f', decimals).replace(QLatin1Char('.'), decimal_).toUtf8();
        }
        case CellKind::Date: {
            const QDateTime moment = value.toDateTime();
            QString shown = moment.date().toString(dateFormat_);
            // Midnight is taken to mean a date without a time of day.
            if (moment.time() != QTime(0, 0))
                shown += moment.time().toString(QStringLiteral(" HH:mm:ss"));
            return shown.toUtf8();
        }
        case CellKind::Text:
            break;
        }
        return text(value.toString());
    }

private:
    QIODevice& out_;
    // Must stay declared before separator_, whose initialiser reads it.
    QString decimal_;
    char separator_;
    QString dateFormat_;
};

} // namespace

// A CSV has no place for the document's description.
bool writeCsv(const GridExportTable& table, QIODevice& out, const GridProgress& progress, const GridDocument&)
{
    CsvWriter csv(out);
    csv.write("\xEF\xBB\xBF");
    QByteArrayList fields;
    for (const ExportColumn& column : table.columns())
        fields << csv.text(column.title);
    csv.writeLine(fields);
    const int rows = table.rowCount();
    for (int row = 0; row < rows; ++row) {
        fields.clear();
        for (const ExportColumn& column : table.columns())
            fields << csv.cell(table.value(row, column), column);
        csv.writeLine(fields);
        if (progress && !progress(row + 1, rows))
            return false;
    }
    return true;
}

bool writeCsv(const QTableView& grid, QIODevice& out, const GridProgress& progress)
{
    return writeCsv(GridExportTable(grid), out, progress);
}

} // namespace kit
