// The grid's XLSX writer, over libxlsxwriter. The library writes to a file
// name, so the workbook is made in an unnamed file of the temporary folder,
// reached by its /proc/self/fd name, and copied to the device when closed,
// with this program named as its application: no name on disk ever holds
// the payroll, so a kill leaves nothing behind.

#include "framework/kit/GridExport.h"

#include "framework/kit/GridExportTable.h"
#include "framework/kit/ZipEntryRewrite.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileDescriptor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringTokenizer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <xlsxwriter.h>

namespace kit {
namespace {

// Excel's built-in short date and date-time, which readers show in their own locale.
constexpr uint8_t shortDateFormatIndex = 14;
constexpr uint8_t dateTimeFormatIndex = 22;
constexpr double widestColumnChars = 80;
constexpr double cellPaddingChars = 2;   // the reader's margins inside a cell

[[noreturn]] void fail(const QString& reason)
{
    throw rtl::Exception(QStringLiteral("No se pudo escribir el libro: %1").arg(reason));
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
}

// What a reader shows of a cell, in characters: the longest line of a text,
// a number with its sign, thousands separators and decimals, a date with its
// time of day.
qreal shownChars(const QVariant& value, const ExportColumn& column)
{
    switch (column.kind) {
    case CellKind::Number: {
        const double number = value.toDouble();
        const QString digits = column.decimals >= 0 ? QString::number(std::abs(number), 'f', column.decimals)
                                                     : QString::number(std::abs(number), 'g', 15);
        const qsizetype whole = digits.indexOf(QLatin1Char('.')) < 0 ? digits.size() : digits.indexOf(QLatin1Char('.'));
        const qsizetype groups = column.numberFormat.contains(QLatin1Char(',')) ? (whole - 1) / 3 : 0;
        return qreal(digits.size() + groups + (number < 0 ? 1 : 0));
    }
    case CellKind::Date:
        return value.toDateTime().time() == QTime(0, 0) ? 10 : 19;
    case CellKind::Text:
        break;
    }
    qsizetype longest = 0;
    for (const QStringView line : QStringTokenizer(value.toString(), u'\n'))
        longest = std::max(longest, line.size());
    return qreal(longest);
}

const QString programName = QStringLiteral("ZelvaR Gestión Humana y Nómina");

// A sheet's name: at most 31 characters, none of []:*?/\ and not empty.
QByteArray sheetName(QString title)
{
    static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
    title = title.replace(refused, QStringLiteral(" ")).simplified().left(31).trimmed();
    return (title.isEmpty() ? QStringLiteral("Movimientos") : title).toUtf8();
}

lxw_datetime toExcel(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

// The workbook's own file: unnamed, the owner's only, gone with its descriptor.
rtl::FileDescriptor unnamedFile(const QByteArray& folder)
{
    rtl::FileDescriptor file(::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!file.isOpen())
        fail(QStringLiteral("no se pudo crear el archivo temporal en %1: %2")
                 .arg(QFile::decodeName(folder), QString::fromLocal8Bit(std::strerror(errno))));
    return file;
}

class Workbook {
public:
    // `tmpdir` takes the library's own row files, each removed as soon as made.
    Workbook(const QByteArray& path, QByteArray tmpdir, const GridDocument& document)
        : tmpdir_(std::move(tmpdir)), title_(document.title.toUtf8()), author_(document.author.toUtf8()),
          company_(document.company.toUtf8()),
          comments_(QStringLiteral("Hecho con %1. %2").arg(programName, document.selection).trimmed().toUtf8())
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;   // rows go out as they are written
        options.tmpdir = tmpdir_.data();
        book_ = workbook_new_opt(path.constData(), &options);
        if (!book_)
            fail(QStringLiteral("no se pudo crear el libro"));
        lxw_doc_properties properties{};
        properties.title = title_.data();
        properties.subject = title_.data();
        properties.author = author_.data();
        properties.company = company_.data();
        properties.comments = comments_.data();
        properties.created = std::time(nullptr);
        check(workbook_set_properties(book_, &properties));
        sheet_ = workbook_add_worksheet(book_, sheetName(document.title).constData());
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        wrapped_ = workbook_add_format(book_);
        format_set_text_wrap(wrapped_);
        format_set_align(wrapped_, LXW_ALIGN_VERTICAL_TOP);
        date_ = builtIn(shortDateFormatIndex);
        dateTime_ = builtIn(dateTimeFormatIndex);
    }
    ~Workbook()
    {
        if (book_)
            workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Each column as wide as on the screen or as its widest cell, whichever
    // is wider: a number never shows as "###". Texts wider than a page wrap.
    void describe(const QList<ExportColumn>& columns, const QList<qreal>& widestChars)
    {
        for (lxw_col_t c = 0; c < lxw_col_t(columns.size()); ++c) {
            const qreal wanted = std::max(columns[c].widthChars, widestChars[c] + cellPaddingChars);
            const qreal width = columns[c].kind == CellKind::Text ? std::min(widestColumnChars, wanted) : wanted;
            check(worksheet_set_column(sheet_, c, c, width, nullptr));
        }
        worksheet_freeze_panes(sheet_, 1, 0);
        for (lxw_col_t c = 0; c < lxw_col_t(columns.size()); ++c)
            check(worksheet_write_string(sheet_, 0, c, columns[c].title.toUtf8().constData(), bold_));
    }

    void write(lxw_row_t row, lxw_col_t col, const QVariant& value, const ExportColumn& column)
    {
        if (!value.isValid())
            return;
        switch (column.kind) {
        case CellKind::Number:
            check(worksheet_write_number(sheet_, row, col, value.toDouble(), numberFormat(column.numberFormat)));
            return;
        case CellKind::Date: {
            const QDateTime moment = value.toDateTime();
            lxw_datetime excel = toExcel(moment);
            check(worksheet_write_datetime(sheet_, row, col, &excel, moment.time() == QTime(0, 0) ? date_ : dateTime_));
            return;
        }
        case CellKind::Text:
            break;
        }
        // A text of several lines shows them all, wrapped in its cell.
        const QString text = value.toString();
        check(worksheet_write_string(sheet_, row, col, text.toUtf8().constData(),
                                     text.contains(QLatin1Char('\n')) ? wrapped_ : nullptr));
    }

    void close()
    {
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        check(error);
    }

private:
    lxw_format* builtIn(uint8_t index)
    {
        lxw_format* format = workbook_add_format(book_);
        format_set_num_format_index(format, index);
        return format;
    }

    lxw_format* numberFormat(const QString& code)
    {
        if (code.isEmpty())
            return nullptr;
        lxw_format*& format = numberFormats_[code];
        if (!format) {
            format = workbook_add_format(book_);
            format_set_num_format(format, code.toUtf8().constData());
        }
        return format;
    }

    QByteArray tmpdir_;
    QByteArray title_;   // the properties' texts live as long as the workbook
    QByteArray author_;
    QByteArray company_;
    QByteArray comments_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* wrapped_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    QHash<QString, lxw_format*> numberFormats_;
};

// The library names another vendor's spreadsheet as the workbook's
// application: the program names itself there instead.
QByteArray namingThisProgram(const QByteArray& appXml)
{
    static const QRegularExpression application(QStringLiteral("<Application>[^<]*</Application>"));
    QString properties = QString::fromUtf8(appXml);
    const QString named = QStringLiteral("<Application>%1</Application>").arg(programName.toHtmlEscaped());
    if (!properties.contains(application))
        fail(QStringLiteral("sus propiedades no nombran la aplicación"));
    return properties.replace(application, named).toUtf8();
}

void copyTo(int fd, QIODevice& out)
{
    QFile made;
    if (!made.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        fail(made.errorString());
    copyZipWithEntryEdited(made, out, QByteArrayLiteral("docProps/app.xml"), namingThisProgram);
}

} // namespace

bool writeXlsx(const GridExportTable& table, QIODevice& out, const GridProgress& progress, const GridDocument& document)
{
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    const rtl::FileDescriptor made = unnamedFile(tmpdir);
    {
        Workbook book("/proc/self/fd/" + QByteArray::number(made.get()), tmpdir, document);
        const int rows = table.rowCount();
        // Rows go out as they are written: the widths are known before.
        QList<qreal> widest(table.columns().size(), 0);
        for (int row = 0; row < rows; ++row)
            for (qsizetype c = 0; c < table.columns().size(); ++c)
                if (const QVariant value = table.value(row, table.columns()[c]); value.isValid())
                    widest[c] = std::max(widest[c], shownChars(value, table.columns()[c]));
        book.describe(table.columns(), widest);
        for (int row = 0; row < rows; ++row) {
            for (lxw_col_t c = 0; c < lxw_col_t(table.columns().size()); ++c)
                book.write(lxw_row_t(row + 1), c, table.value(row, table.columns()[c]), table.columns()[c]);
            if (progress && !progress(row + 1, rows))
                return false;
        }
        book.close();
    }
    copyTo(made.get(), out);
    return true;
}

bool writeXlsx(const QTableView& grid, QIODevice& out, const GridProgress& progress)
{
    return writeXlsx(GridExportTable(grid), out, progress);
}

} // namespace kit
