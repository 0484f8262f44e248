// The module's boundary built for 32-bit Windows (the exports, the text forms
// and the calling conventions, the rest of the module a stand-in): its export
// table has the twelve names at their ordinals, undecorated; and where wine
// can run 32-bit programs a small 32-bit host calls every export through its
// convention and gets the arguments and results in their places.
#include "tests/support/ToolOutput.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QMap<QString, int> kOrdinals{
    {QStringLiteral("CambiarTamanoW"), 1},     {QStringLiteral("CambiarTamano"), 2},
    {QStringLiteral("CambiarAltura"), 3},      {QStringLiteral("getServerPublicTW"), 4},
    {QStringLiteral("getServerNameNetW"), 5},  {QStringLiteral("getServerGuidNetW"), 6},
    {QStringLiteral("ZOpLoadDllW"), 7},        {QStringLiteral("getServerPublicT"), 8},
    {QStringLiteral("getServerNameNet"), 9},   {QStringLiteral("getServerGuidNet"), 10},
    {QStringLiteral("ZOpUnLoadDll"), 11},      {QStringLiteral("ZOpLoadDll"), 12},
};

// Name to ordinal, from objdump's export table: the name table lists each
// name with its index into the address table, whose first entry is the base.
QMap<QString, int> exportTable(const QString& dump)
{
    const int base = QRegularExpression(QStringLiteral("Ordinal Base (\\d+)")).match(dump).captured(1).toInt();
    QMap<QString, int> table;
    const qsizetype names = dump.indexOf(QLatin1String("[Ordinal/Name Pointer] Table"));
    if (names < 0)
        return table;
    const QRegularExpression entry(QStringLiteral("^\\s*\\[\\s*(\\d+)\\]\\s+(\\S+)$"));
    for (const QString& line : dump.mid(names).split(QLatin1Char('\n')).mid(1)) {
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch())
            break;
        table.insert(match.captured(2), base + match.captured(1).toInt());
    }
    return table;
}

TEST(WindowsBoundaryTest, TheExportTableHasTheTwelveNamesAtTheirOrdinals)
{
    const QString dump = QString::fromUtf8(testing_support::toolOutput(
        QStringLiteral(MINGW_OBJDUMP), {QStringLiteral("-p"), QStringLiteral(WIN32_MODULE_PATH)}));
    EXPECT_EQ(exportTable(dump), kOrdinals);
}

// Wine runs 32-bit programs only with Debian's wine32 (the i386 architecture).
bool wineRuns32BitPrograms()
{
    return !QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()
        && QFile::exists(QStringLiteral("/usr/lib/wine/wine"));
}

TEST(WindowsBoundaryTest, AThirtyTwoBitHostCallsEveryExportThroughItsConvention)
{
    if (!wineRuns32BitPrograms())
        GTEST_SKIP() << "wine32 no está instalado en esta máquina (necesita la arquitectura i386): "
                        "las funciones exportadas no se llamaron; la tabla de exportación sí se comprobó";
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess wine;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix.path());
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.remove(QStringLiteral("DISPLAY"));
    wine.setProcessEnvironment(environment);
    wine.start(QStringLiteral("wine"), {QStringLiteral(WIN32_CALLER_PATH), QStringLiteral(WIN32_MODULE_PATH)});
    ASSERT_TRUE(wine.waitForFinished(180000));
    const QString transcript = QString::fromUtf8(wine.readAllStandardOutput()).remove(QLatin1Char('\r'));
    EXPECT_EQ(wine.exitCode(), 0) << transcript.toStdString();
    EXPECT_EQ(transcript, QStringLiteral(
        "start 7 tcp|alias|srv|usr|pwd|3|1 2|1.0;2024-01-31\n"
        "start 9 tcpW|aliasW|srvW|usrW|pwdW|5|3 4|2.0\n"
        "height 480\n"
        "resize 800 600\n"
        "resize 1024 768\n"
        "getServerGuidNet {D41F8B37-0A6C-4C92-B5E8-93F07E2A1C54}\n"
        "getServerGuidNetW {D41F8B37-0A6C-4C92-B5E8-93F07E2A1C54}\n"
        "getServerNameNet ZNmDmovsBD.ZNmDmovs\n"
        "getServerNameNetW ZNmDmovsBD.ZNmDmovs\n"
        "getServerPublicT 5e07b2d94f1c8a36\n"
        "getServerPublicTW 5e07b2d94f1c8a36\n"
        "stop\n"
        "fallos 0\n"));
}

} // namespace
