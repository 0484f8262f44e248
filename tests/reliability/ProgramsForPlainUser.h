#pragma once
// The build's programs where another user can start them. The build folder
// may lie where only its owner passes (a clone in root's home, 0700 on
// Debian), so a test that runs zelvar-host or zelvar-db as a plain user runs
// copies of them, with the module and the libraries they load from beside
// themselves, from a temporary folder every user may enter.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace reliability {

class ProgramsForPlainUser {
public:
    // buildPrograms: the folder the build put zelvar-host and zelvar-db in.
    explicit ProgramsForPlainUser(const QString& buildPrograms)
    {
        EXPECT_TRUE(copies_.isValid()) << "no temporary folder for the programs";
        EXPECT_EQ(::chmod(QFile::encodeName(copies_.path()).constData(), 0755), 0);
        const QDir from(buildPrograms);
        const QStringList names
            = from.entryList({"zelvar-host", "zelvar-db", "CNmDmovs.odzl", "lib*.so.1"}, QDir::Files);
        EXPECT_TRUE(names.contains(QStringLiteral("zelvar-host")) && names.contains(QStringLiteral("zelvar-db")))
            << "the programs are not in " << buildPrograms.toStdString();
        for (const QString& name : names)
            EXPECT_TRUE(QFile::copy(from.filePath(name), copies_.filePath(name))) << "could not copy " << name.toStdString();
    }

    QString host() const { return copies_.filePath(QStringLiteral("zelvar-host")); }
    QString db() const { return copies_.filePath(QStringLiteral("zelvar-db")); }

private:
    QTemporaryDir copies_;
};

} // namespace reliability
