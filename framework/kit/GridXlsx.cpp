// The grid's XLSX writer, over libxlsxwriter. The library writes to a file
// name, so the workbook is made in an unnamed file of the temporary folder,
// reached by its /proc/self/fd name, and copied to the device when closed:
// no name on disk ever holds the payroll, so a kill leaves nothing behind.

#include "framework/kit/GridExport.h"

#include "framework/kit/GridExportTable.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileDescriptor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <xlsxwriter.h>

namespace kit {
namespace {

// Excel's built-in short date and date-time, which readers show in their own locale.
constexpr uint8_t shortDateFormatIndex = 14;
constexpr uint8_t dateTimeFormatIndex = 22;
constexpr double widestColumnChars = 80;

[[noreturn]] void fail(const QString& reason)
{
    throw rtl::Exception(QStringLiteral("No se pudo escribir el libro: %1").arg(reason));
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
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
    Workbook(const QByteArray& path, QByteArray tmpdir) : tmpdir_(std::move(tmpdir))
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;   // rows go out as they are written
        options.tmpdir = tmpdir_.data();
        book_ = workbook_new_opt(path.constData(), &options);
        if (!book_)
            fail(QStringLiteral("no se pudo crear el libro"));
        sheet_ = workbook_add_worksheet(book_, "Hoja1");
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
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

    void describe(const QList<ExportColumn>& columns)
    {
        for (lxw_col_t c = 0; c < lxw_col_t(columns.size()); ++c)
            check(worksheet_set_column(sheet_, c, c, std::min(widestColumnChars, columns[c].widthChars), nullptr));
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
        check(worksheet_write_string(sheet_, row, col, value.toString().toUtf8().constData(), nullptr));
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
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    QHash<QString, lxw_format*> numberFormats_;
};

void copyTo(int fd, QIODevice& out)
{
    QFile made;
    if (!made.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !made.seek(0))
        fail(made.errorString());
    while (!made.atEnd()) {
        const QByteArray chunk = made.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            throw rtl::Exception(QStringLiteral("No se pudo escribir el archivo: %1").arg(out.errorString()));
    }
}

} // namespace

bool writeXlsx(const GridExportTable& table, QIODevice& out, const GridProgress& progress)
{
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    const rtl::FileDescriptor made = unnamedFile(tmpdir);
    {
        Workbook book("/proc/self/fd/" + QByteArray::number(made.get()), tmpdir);
        book.describe(table.columns());
        const int rows = table.rowCount();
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
