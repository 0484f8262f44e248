// The dynamic symbol tables of the built binaries: the module shows the host
// its twelve exports and nothing else; the suite's libraries show their API
// (the kit, the platform layers, the framework) under versioned SONAMEs,
// and none of the copies of standard or Qt templates that they hold inside.
#include "tests/support/ToolOutput.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using testing_support::toolOutput;

// Names of the defined symbols of a binary's dynamic symbol table, mangled.
QSet<QString> exportedSymbols(const char* path)
{
    QSet<QString> names;
    const QString table = QString::fromUtf8(
        toolOutput(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                          QStringLiteral("--format=posix"), QString::fromUtf8(path)}));
    for (const QString& line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.insert(line.section(QLatin1Char(' '), 0, 0));
    return names;
}

QString dynamicSection(const char* path)
{
    return QString::fromUtf8(toolOutput(QStringLiteral("objdump"), {QStringLiteral("-p"), QString::fromUtf8(path)}));
}

TEST(ExportedSymbolsTest, TheModuleExportsItsTwelveFunctionsAndNothingElse)
{
    const QSet<QString> twelve{
        QStringLiteral("ZOpLoadDll"), QStringLiteral("ZOpLoadDllW"), QStringLiteral("ZOpUnLoadDll"),
        QStringLiteral("CambiarAltura"), QStringLiteral("CambiarTamano"), QStringLiteral("CambiarTamanoW"),
        QStringLiteral("getServerGuidNet"), QStringLiteral("getServerNameNet"), QStringLiteral("getServerPublicT"),
        QStringLiteral("getServerGuidNetW"), QStringLiteral("getServerNameNetW"), QStringLiteral("getServerPublicTW"),
    };
    const QSet<QString> exported = exportedSymbols(CNMDMOVS_PATH);
    EXPECT_EQ(exported - twelve, QSet<QString>()) << "exported beyond the twelve";
    EXPECT_EQ(twelve - exported, QSet<QString>()) << "missing from the exports";
}

TEST(ExportedSymbolsTest, TheLibrariesExportTheirApiAndNoCopyOfAStandardOrQtTemplate)
{
    // Mangled beginnings of what belongs to the standard library and Qt:
    // std:: members and functions, __gnu_cxx::, Qt's classes (Q...) and its
    // free function templates (qobject_cast and the like).
    const QRegularExpression foreign(QStringLiteral(
        "^_Z(N|NK)?(St|9__gnu_cxx|[0-9]+Q|[0-9]+q)|^_ZT[VIS](N)?(St|9__gnu_cxx|[0-9]+Q)"));
    const struct {
        const char* path;
        QStringList api;
    } libraries[] = {
        {KIT_LIBRARY_PATH,
         {QStringLiteral("_ZTIN3rtl9ExceptionE"), QStringLiteral("_ZN8TZPField16staticMetaObjectE"),
          QStringLiteral("_Z10assignBstrPPDsSt17basic_string_viewIDsSt11char_traitsIDsEE")}},
        {NORMA_LIBRARY_PATH,
         {QStringLiteral("gStParSrv"), QStringLiteral("Application"),
          QStringLiteral("_ZN16TfrmFormaMaestro16staticMetaObjectE")}},
    };
    for (const auto& library : libraries) {
        const QSet<QString> exported = exportedSymbols(library.path);
        QStringList leaked;
        for (const QString& name : exported)
            if (foreign.match(name).hasMatch())
                leaked << name;
        EXPECT_EQ(leaked, QStringList()) << library.path;
        for (const QString& name : library.api)
            EXPECT_TRUE(exported.contains(name)) << library.path << ": " << name.toStdString();
    }
}

TEST(ExportedSymbolsTest, TheLibrariesCarryVersionedSonamesThatTheModuleNeeds)
{
    const QRegularExpression soname(QStringLiteral("SONAME\\s+(\\S+)"));
    EXPECT_EQ(soname.match(dynamicSection(KIT_LIBRARY_PATH)).captured(1), QStringLiteral("libOZelvarOPR.so.1"));
    EXPECT_EQ(soname.match(dynamicSection(NORMA_LIBRARY_PATH)).captured(1), QStringLiteral("libOZGnNormaOP.so.1"));
    const QString module = dynamicSection(CNMDMOVS_PATH);
    EXPECT_TRUE(module.contains(QRegularExpression(QStringLiteral("NEEDED\\s+libOZelvarOPR\\.so\\.1\\n"))));
    EXPECT_TRUE(module.contains(QRegularExpression(QStringLiteral("NEEDED\\s+libOZGnNormaOP\\.so\\.1\\n"))));
}

} // namespace
