// Reading the latest release from packaging/changelog, as the build does for
// the AppStream metadata (packaging/ReleaseNotes.cmake, run here through
// cmake -P): the first entry's date in ISO form and only its notes, escaped
// for XML; a changelog whose version is not the project's, or that has no
// notes or no dated signature, stops the build.
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

struct Reading {
    bool ok = false;
    QString date;
    QString notes;
    QString errors;
};

Reading readRelease(const QByteArray& changelog, const char* projectVersion)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("changelog"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(changelog) != changelog.size())
        return {false, {}, {}, QStringLiteral("cannot write the changelog")};
    out.close();
    QProcess cmake;
    cmake.start(QStringLiteral(CMAKE_COMMAND), {"-DCHANGELOG=" + file, QStringLiteral("-DPROJECT_VERSION=") + projectVersion,
                                                "-P", QStringLiteral(SOURCE_DIR "/PrintRelease.cmake")});
    if (!cmake.waitForFinished(60000))
        return {false, {}, {}, QStringLiteral("cmake did not finish")};
    // message() writes to standard error.
    const QString printed = QString::fromUtf8(cmake.readAllStandardError());
    if (cmake.exitCode() != 0)
        return {false, {}, {}, printed};
    return {true, printed.section('\n', 0, 0), printed.section('\n', 1).trimmed(), {}};
}

// A changelog entry signed at the given time, its date as date -R writes it
// (the day of the month in two digits) or with a one-digit day, as RFC 5322 allows.
QByteArray entry(const char* version, const QDateTime& when, const QByteArray& notes, bool twoDigitDay = true)
{
    const QString date = QLocale::c().toString(when, twoDigitDay ? QStringLiteral("ddd, dd MMM yyyy hh:mm:ss +0000")
                                                                 : QStringLiteral("ddd, d MMM yyyy hh:mm:ss +0000"));
    return QByteArray("zelvar-cnmdmovs (") + version + ") bookworm; urgency=medium\n\n" + notes
        + "\n -- Zelvar <soporte@zelvar.invalid>  " + date.toUtf8() + "\n";
}

TEST(ReleaseNotesTest, TheDateIsTheFirstEntrysInIsoFormForEveryMonthAndDay)
{
    for (int month = 1; month <= 12; ++month) {
        for (int day : {1, 9, 10, 28}) {
            const QDateTime when(QDate(2027, month, day), QTime(9, 30), QTimeZone::utc());
            const QByteArray changelog = entry("2.0.0", when, "  * Cambio.\n", day % 2 == 0)
                + "\n" + entry("1.0.0", QDateTime(QDate(2026, 12, 23), QTime(12, 0), QTimeZone::utc()), "  * Antes.\n");
            const Reading reading = readRelease(changelog, "2.0.0");
            ASSERT_TRUE(reading.ok) << reading.errors.toStdString();
            EXPECT_EQ(reading.date.toStdString(), when.date().toString(Qt::ISODate).toStdString()) << changelog.toStdString();
        }
    }
}

TEST(ReleaseNotesTest, OnlyTheFirstEntrysNotesEachItemOnOneLineAndEscaped)
{
    const QDateTime when(QDate(2027, 3, 5), QTime(8, 0), QTimeZone::utc());
    const Reading reading = readRelease(
        entry("1.1.0", when, "  * Filtro con <, > y & en los textos,\n    en dos líneas.\n  * Segunda nota.\n") + "\n"
            + entry("1.0.0", when.addMonths(-3), "  * Nota vieja.\n"),
        "1.1.0");
    ASSERT_TRUE(reading.ok) << reading.errors.toStdString();
    EXPECT_EQ(reading.notes.toStdString(), "<li>Filtro con &lt;, &gt; y &amp; en los textos, en dos líneas.</li>\n"
                                           "          <li>Segunda nota.</li>");
}

TEST(ReleaseNotesTest, AChangelogThatDoesNotFitStopsTheBuild)
{
    const QDateTime when(QDate(2027, 3, 5), QTime(8, 0), QTimeZone::utc());
    const struct {
        const char* why;
        QByteArray changelog;
        const char* projectVersion;
    } cases[] = {
        {"another version", entry("1.0.0", when, "  * Nota.\n"), "1.1.0"},
        {"no notes", entry("1.1.0", when, "\n"), "1.1.0"},
        {"no signature", "zelvar-cnmdmovs (1.1.0) bookworm; urgency=medium\n\n  * Nota.\n", "1.1.0"},
        {"a date in another form",
         "zelvar-cnmdmovs (1.1.0) bookworm; urgency=medium\n\n  * Nota.\n\n -- Zelvar <s@z.invalid>  2027-03-05\n", "1.1.0"},
        {"no first line", "\n  * Nota.\n", "1.1.0"},
    };
    for (const auto& bad : cases) {
        const Reading reading = readRelease(bad.changelog, bad.projectVersion);
        EXPECT_FALSE(reading.ok) << bad.why;
        EXPECT_TRUE(reading.errors.contains(QLatin1String("changelog"))) << bad.why << ": " << reading.errors.toStdString();
    }
}

} // namespace
