// The grid's CSV writer.

#include "framework/kit/GridCsv.h"

#include "platform/rtl/Exception.h"

#include <QHeaderView>
#include <QIODevice>
#include <QTableView>

namespace kit {

namespace {

QByteArray csvField(const QString& text)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted)
        return text.toUtf8();
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + doubled.toUtf8() + '"';
}

QList<int> visibleColumns(const QTableView& grid)
{
    const QHeaderView* header = grid.horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

void writeLine(QIODevice& out, const QStringList& fields)
{
    QByteArrayList encoded;
    for (const QString& field : fields)
        encoded << csvField(field);
    const QByteArray line = encoded.join(',') + "\r\n";
    if (out.write(line) != line.size())
        throw rtl::Exception(QStringLiteral("No se pudo escribir el archivo: %1").arg(out.errorString()));
}

} // namespace

void writeCsv(const QTableView& grid, QIODevice& out)
{
    const QAbstractItemModel* model = grid.model();
    const QList<int> columns = visibleColumns(grid);
    if (out.write("\xEF\xBB\xBF") != 3)
        throw rtl::Exception(QStringLiteral("No se pudo escribir el archivo: %1").arg(out.errorString()));
    QStringList titles;
    for (int column : columns)
        titles << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    writeLine(out, titles);
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList texts;
        for (int column : columns)
            texts << model->index(row, column).data(Qt::DisplayRole).toString();
        writeLine(out, texts);
    }
}

} // namespace kit
