// The baseline of the host's start: a trivial Qt program that opens a
// window, fills a table of 30 rows by 10 columns and saves a picture of it.
#include <QApplication>
#include <QPixmap>
#include <QTableWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QTableWidget table(30, 10);
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 10; ++column)
            table.setItem(row, column, new QTableWidgetItem(QStringLiteral("%1,%2").arg(row).arg(column)));
    table.resize(1000, 700);
    table.show();
    QApplication::processEvents();
    return table.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
