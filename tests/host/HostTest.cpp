// The host as a user runs it: headless session print, screenshot and the
// movement report written without a window.

#include "tests/platform/appserver/ServerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs the built host program as a child process and checks its exit code, its two output streams
// and the files it writes. runHost starts from hostEnvironment, works in databaseFolder and hands
// everything back as a HostRun. The databases there are made once, on first use, and shared by the
// tests that follow, so a row changed by one test stays changed for the next. Expected counts are
// not fixed numbers: movementCount reads them from the same database, and pdfText and summaryCount
// take the matching figures out of a written report.
struct HostRun {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// Given through ZELVAR_PASSWORD both to the program that makes the databases and to the host that
// signs in to them. PrintSession spells the same text out in its checks, so the two must change
// together.
const QString kPassword = QStringLiteral("clave-de-prueba");

QProcessEnvironment hostEnvironment(const QString& password)
{
    // Built on the tester's own environment so that PATH and library settings survive; insert
    // replaces a value that is already there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform draws into memory, so no display is needed.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZELVAR_PASSWORD"), password);
    // A machine without a locale of its own, as a fresh one often is.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

// The host signs in when the screen is created: "demo.sqlite" and the demo
// database (no --server, ZELVAR_DEMO_DB) are real files in the host's working folder.
const QString& databaseFolder()
{
    // Static, so the folder lasts until the test program ends and is then removed with its
    // databases.
    static QTemporaryDir folder;
    // The initialiser of a static runs once per process: the first call pays for making both
    // databases, later calls go straight to the path.
    static const bool created = [] {
        // The names are relative and resolve against the working directory set below.
        for (const char* target : {"demo.sqlite", "var/demo.sqlite"}) {
            QProcess db;
            db.setProcessEnvironment(hostEnvironment(kPassword));
            db.setWorkingDirectory(folder.path());
            // Must come before the start, because the second target lies inside var. mkpath also
            // succeeds when the folder is already there, as on the second pass.
            QDir(folder.path()).mkpath(QStringLiteral("var"));
            db.start(QStringLiteral(ZELVAR_DB_PATH), {"--server", target, "--movements", "20", "--user", "ADMIN"});
            // waitForFinished is false on a timeout and also when the program cannot be started.
            // ADD_FAILURE is used because a fatal ASSERT cannot stand in a lambda that returns a
            // value.
            if (!db.waitForFinished(60000) || db.exitCode() != 0)
                ADD_FAILURE() << db.readAllStandardError().toStdString();
        }
        // Reached after a failure too, so a failed creation is reported once and not tried again
        // by each test.
        return true;
    }();
    (void)created;
    // Held in a static because the function returns a reference, which has to outlive the call.
    static const QString path = folder.path();
    return path;
}

// change, when given, adjusts the host's environment last.
HostRun runHost(const QStringList& arguments, const QString& password = kPassword,
                const std::function<void(QProcessEnvironment&)>& change = {})
{
    QProcess host;
    QProcessEnvironment environment = hostEnvironment(password);
    // The demo database of a run without --server is this run's, not the user's.
    environment.insert(QStringLiteral("ZELVAR_DEMO_DB"), QDir(databaseFolder()).filePath(QStringLiteral("var/demo.sqlite")));
    // An empty std::function tests false; calling it would throw.
    if (change)
        change(environment);
    host.setProcessEnvironment(environment);
    // This is what makes "--server demo.sqlite" mean the file made by databaseFolder.
    host.setWorkingDirectory(databaseFolder());
    host.start(QStringLiteral(ZELVAR_HOST_PATH), arguments);
    // Closes the host's standard input, so a run that asks for a password meets the end of input
    // instead of waiting until the timeout.
    host.closeWriteChannel();
    // EXPECT rather than ASSERT, since a function that returns a value cannot hold a fatal
    // assertion. The limit is one minute.
    EXPECT_TRUE(host.waitForFinished(60000));
    return {host.exitCode(), host.readAllStandardOutput(), host.readAllStandardError()};
}

TEST(Host, PrintSessionShowsTheGlobalsWithThePasswordMasked)
{
    const HostRun run = runHost({"--print-session", "--user", "ADMIN", "--company", "3", "--server", "demo.sqlite",
                                 "--params", "100 \"CENTRO NORTE\" \"AND COD_EMPR = 3\"",
                                 "--client-version", "3.1.0;2018-06-06"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("clave-de-prueba"));
    EXPECT_FALSE(run.err.contains("clave-de-prueba"));

    // fromJson gives a null document when there is any text besides the JSON, and every lookup
    // below would then come back empty. Standard output must therefore hold the globals alone.
    const QJsonObject globals = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(globals["gStParPas"].toString(), QStringLiteral("***"));
    EXPECT_EQ(globals["gStParUsu"].toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(globals["gStParSrv"].toString(), QStringLiteral("demo.sqlite"));
    // The --params text is one argument that the host splits itself. The quotes keep CENTRO NORTE
    // together as a single item, and the third item is expected in gStParHpv, not in this list.
    EXPECT_EQ(globals["gSlParams"].toArray(), QJsonArray({"100", "CENTRO NORTE"}));
    EXPECT_EQ(globals["gStParHpv"].toString(), QStringLiteral("AND COD_EMPR = 3"));
    // The --client-version argument "3.1.0;2018-06-06" is expected in two globals, cut at the
    // semicolon.
    EXPECT_EQ(globals["gStVersionCliente"].toString(), QStringLiteral("3.1.0"));
    EXPECT_EQ(globals["gStFechaCliente"].toString(), QStringLiteral("2018-06-06"));
    EXPECT_EQ(globals["gStServerGUID"].toString(), QStringLiteral("{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}"));
    EXPECT_EQ(globals["gStNombProg"].toString(), QStringLiteral("ZNmDmovs"));
}

TEST(Host, WithoutParameterTextTheListIsNull)
{
    const HostRun run = runHost({"--print-session", "--user", "ADMIN"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject globals = QJsonDocument::fromJson(run.out).object();
    // A missing key gives an undefined value, for which isNull is false, so this asks for the key
    // to be present and hold null.
    EXPECT_TRUE(globals["gSlParams"].isNull());
}

TEST(Host, AFailedStartIsShownOnStandardErrorAndExitsNonZero)
{
    // The password is in the environment as usual; only the user is left out, so that is what the
    // message has to name.
    const HostRun run = runHost({"--print-session"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("usuario")) << run.err.toStdString();
}

TEST(Host, ScreenshotWritesPngOrJpegByItsSuffixAndRefusesAnyOther)
{
    QTemporaryDir dir;
    const struct {
        const char* file;
        const char* format;   // null: refused before the module starts
    } cases[] = {{"host.png", "png"}, {"host.JPG", "jpeg"}, {"host.jpeg", "jpeg"}, {"host.gif", nullptr},
                 {"host", nullptr}};
    // host.JPG shows that the suffix counts whatever its case, and "host" that a name without one
    // is refused like a wrong one.
    for (const auto& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.file));
        const HostRun run = runHost({"--screenshot", file, "--user", "ADMIN"});
        if (!c.format) {
            EXPECT_NE(run.exitCode, 0) << c.file;
            EXPECT_TRUE(run.err.contains(".png, .jpg o .jpeg")) << run.err.toStdString();
            // A refusal must not leave an empty or partial file behind.
            EXPECT_FALSE(QFileInfo::exists(file)) << c.file;
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << c.file << ": " << run.err.toStdString();
        // Qt's warning about a parent that lives in another thread contains this word, so its
        // absence shows that the picture was taken without that warning.
        EXPECT_FALSE(run.err.contains("setParent")) << run.err.toStdString();
        // The reader checks the content and does not simply believe the suffix, so PNG data under
        // a .jpeg name would fail the next check.
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.file;
        const QImage image = reader.read();
        // An image that could not be read has width and height 0, so a broken file fails here as
        // well.
        EXPECT_GE(image.width(), 800);
        EXPECT_GE(image.height(), 600);
    }
}

// Without a display the window cannot open: the advice names the command as
// it was started, the installed program's name or a checkout's path, never a
// script of the checkout.
TEST(Host, WithoutADisplayItSaysHowToStartItAsItWasStarted)
{
    const QString folder = QFileInfo(QStringLiteral(ZELVAR_HOST_PATH)).absolutePath();
    const struct {
        QString command;   // run by the shell, the host's folder first in PATH
        QString shown;
    } cases[] = {{QStringLiteral("zelvar-host"), QStringLiteral("zelvar-host")},
                 {QStringLiteral(ZELVAR_HOST_PATH), QStringLiteral(ZELVAR_HOST_PATH)}};
    for (const auto& c : cases) {
        QProcess shell;
        QProcessEnvironment environment = hostEnvironment(kPassword);
        // QT_QPA_PLATFORM goes too: hostEnvironment sets it to offscreen, and with that the host
        // would start without any display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // First in PATH, so the bare name finds the build under test before an installed program
        // of the same name.
        environment.insert(QStringLiteral("PATH"), folder + u':' + environment.value(QStringLiteral("PATH")));
        shell.setProcessEnvironment(environment);
        // The shell hands the command word on as it was typed, which lets the host tell the bare
        // name from the full path.
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), c.command});
        ASSERT_TRUE(shell.waitForFinished(60000));
        const QString said = QString::fromUtf8(shell.readAllStandardError());
        // 2 sets a missing display apart from the 1 that other tests here expect for a wrong
        // option or a password not given.
        EXPECT_EQ(shell.exitCode(), 2) << said.toStdString();
        // The newline straight after the command makes the match exact: for the first case the
        // line has to end in "zelvar-host", with no folder before it and nothing after it.
        EXPECT_TRUE(said.contains(QStringLiteral("  xvfb-run -a -s '-screen 0 1280x800x24' ") + c.shown + u'\n'))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("xvfb y xauth"))) << "the packages it needs";
        EXPECT_FALSE(said.contains(QStringLiteral("./run"))) << said.toStdString();
    }
}

// Started where the session gave no runtime folder (su -, cron): no English
// warning of Qt's, and nothing left in the temporary folder, also when the
// command line ends the run before the module starts (the help, the version,
// a wrong option).
TEST(Host, WithoutARuntimeFolderItWarnsOfNothingAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString screenshot = dir.filePath(QStringLiteral("host.png"));
    const struct {
        QStringList mode;
        int exitCode;
    } cases[] = {{{"--print-session"}, 0},
                 {{"--screenshot", screenshot}, 0},
                 {{"--help"}, 0},
                 {{"--version"}, 0},
                 {{"--no-such-option"}, 1},
                 {{"--filter", "NAT_TRAN = 'C'"}, 1}};
    // Unset and set to empty are different states for a program that reads the variable, so the
    // six command lines run under both, twelve runs in all.
    for (const bool unset : {true, false}) {
        for (const auto& [mode, exitCode] : cases) {
            // A new folder for each run, so that what one leaves behind is not counted against the
            // next.
            QTemporaryDir temporary;
            const HostRun run = runHost(mode + QStringList{"--user", "ADMIN"}, kPassword, [&](QProcessEnvironment& environment) {
                environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                // The variable was removed just above; inserting an empty value makes it exist
                // again with no content.
                if (!unset)
                    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
                // Qt and the usual Unix tools take their temporary folder from TMPDIR, which
                // brings whatever the run drops into the folder inspected below.
                environment.insert(QStringLiteral("TMPDIR"), temporary.path());
            });
            const std::string what = mode.first().toStdString() + (unset ? ", unset" : ", empty");
            ASSERT_EQ(run.exitCode, exitCode) << what << ": " << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("XDG_RUNTIME_DIR")) << what << ": " << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("QStandardPaths")) << what << ": " << run.err.toStdString();
            // Hidden is needed because entries starting with a dot are otherwise left out of the
            // list. Comparing the joined names makes a failure print what was left.
            EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString(),
                      "")
                << what;
        }
    }
}

// Asked for a password on the host's own demo database, the login says how
// to sign in there: the documented password when the host has just made the
// database, with the possible ZELVAR_PASSWORD when it was there before; on a
// database named with --server it says nothing of the kind.
TEST(Host, OnItsDemoDatabaseTheLoginSaysHowToSignIn)
{
    // The first case points into a subfolder, nueva, that the test does not create, so the host
    // finds no database there and has to make it.
    QTemporaryDir fresh;
    const struct {
        QStringList arguments;
        QString demoDatabase;   // empty: the one of databaseFolder(), there already
        const char* hint;       // null: none
    } cases[] = {
        {{"--print-session"}, fresh.filePath(QStringLiteral("nueva/demo.sqlite")),
         "Base de datos de demostración: usuario demo, contraseña zelvar-demo.\n"},
        {{"--print-session"}, {}, "Base de datos de demostración: usuario demo, contraseña zelvar-demo, salvo que "
                                  "ZELVAR_PASSWORD diera otra al crearla.\n"},
        {{"--print-session", "--server", "demo.sqlite", "--user", "demo"}, {}, nullptr},
    };
    for (const auto& c : cases) {
        // The variable is removed, not just emptied, so that no password at all comes from the
        // environment. This runs after runHost has set ZELVAR_DEMO_DB, so the insert below
        // replaces the shared database with the new one.
        const HostRun run = runHost(c.arguments, QString(), [&](QProcessEnvironment& environment) {
            environment.remove(QStringLiteral("ZELVAR_PASSWORD"));
            if (!c.demoDatabase.isEmpty())
                environment.insert(QStringLiteral("ZELVAR_DEMO_DB"), c.demoDatabase);
        });
        // runHost closes standard input, so the question gets no answer and the run ends with 1.
        EXPECT_EQ(run.exitCode, 1) << "no password typed: " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Contraseña: ")) << run.err.toStdString();
        // The two hints cannot be mistaken for each other: after "zelvar-demo" the first has a
        // full stop and a newline, the second a comma.
        if (c.hint)
            EXPECT_TRUE(run.err.contains(c.hint)) << run.err.toStdString();
        else
            EXPECT_FALSE(run.err.contains("contraseña zelvar-demo")) << run.err.toStdString();
    }
}

TEST(Host, AScreenshotIsNotTakenInsteadOfAReportOrAnExport)
{
    QTemporaryDir dir;
    for (const char* other : {"--report", "--export"}) {
        // other[2] is the first letter after the two dashes: "--report" gives r and r.pdf,
        // "--export" gives e and e.csv.
        const QString target = dir.filePath(QString::fromLatin1(other[2] == 'r' ? "r.pdf" : "e.csv"));
        // Both file names have a suffix that is accepted on its own, so the combination is the one
        // thing left to refuse.
        const HostRun run = runHost({"--screenshot", dir.filePath("s.png"), other, target, "--user", "ADMIN"});
        EXPECT_NE(run.exitCode, 0) << other;
        EXPECT_TRUE(run.err.contains("no se combina")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << other;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("s.png"))) << other;
    }
}

// ---- the movement report without a window

const QStringList kReportStart{"--user", "ADMIN", "--company", "3", "--server", "demo.sqlite"};

// The movements of the host's demo database that match where, as a second client reads them.
int movementCount(const QString& where)
{
    // Opens the same file that kReportStart names, with the same user and password as the host.
    const auto server = servertest::open(QDir(databaseFolder()).filePath(QStringLiteral("demo.sqlite")),
                                         QStringLiteral("ADMIN"), kPassword);
    // where is a bare SQL condition without the keyword, and it may not be empty, since WHERE is
    // put before it as it stands.
    return int(servertest::movements(*server, QStringLiteral("WHERE ") + where).values.size());
}

// Returns the text of a PDF as the pdftotext tool reads it, so that tool has to be installed where
// the tests run.
QString pdfText(const QString& path)
{
    QProcess reader;
    // -layout keeps what stands side by side on the page on one line, so a label is followed by
    // its value; the final dash sends the text to standard output.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The count the summary prints.
int summaryCount(const QString& text)
{
    const auto match = QRegularExpression(QStringLiteral("Número de Registros de Detalle:\\s+(\\d+)")).match(text);
    // -1 can never equal a count of movements, so a report without the summary line fails the
    // comparison.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(HostReport, PdfHoldsTheLabelsAndTheMovementsOfTheCurrentCompanyButNoPassword)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("movimientos.pdf"));
    const HostRun run = runHost(QStringList{"--report", pdf} + kReportStart);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString text = pdfText(pdf);
    for (const char* expected : {"Confecciones Andinas S.A.", "NIT: 890.903.407-9",
                                 "Movimiento Detallado Contable Interfaz Orvan", "Página: 1", "Identificación",
                                 "Descripción:", "Número de Registros de Detalle:", "ZelvaR: ZNmDmov", "Usuario: ADMIN"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    const int movements = movementCount(QStringLiteral("COD_EMPR = 3"));
    ASSERT_GT(movements, 5) << "more than one page";
    // The label is printed once for each movement, so counting it counts the movements on all
    // pages, independently of the total that the summary states.
    EXPECT_EQ(text.count(QStringLiteral("Identificación")), movements);
    EXPECT_EQ(summaryCount(text), movements);

    // Dates and amounts in the Colombian forms, not the C ones.
    const QRegularExpression dateAndAmount(QStringLiteral("Fecha: (\\S+)\\s+Valor:\\s+(\\S+)"));
    int dated = 0;
    // The count goes up once per match, in the loop's own step, and is compared with the movements
    // afterwards.
    for (auto match = dateAndAmount.globalMatch(text); match.hasNext(); ++dated) {
        const QRegularExpressionMatch each = match.next();
        // 5/06/18 passes and 2018-06-05 does not: the day may have one digit, the month and the
        // year have two.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}/\\d\\d/\\d\\d$")).match(each.captured(1)).hasMatch()) << each.captured(1).toStdString();
        // 1.234.567,89 passes; 1234567.89 fails, and so does 1234,50, because at most three digits
        // may stand before the first point or the comma.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d\\d$")).match(each.captured(2)).hasMatch()) << each.captured(2).toStdString();
    }
    // Without this the loop would pass on a report where no line matched, having checked nothing.
    EXPECT_EQ(dated, movements);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Text inside a PDF is usually compressed, so a search of the raw bytes could miss it; the
    // extracted text is searched as well, along with both output streams.
    for (const QByteArray& shown : {file.readAll(), text.toUtf8(), run.out, run.err})
        EXPECT_FALSE(shown.contains(kPassword.toUtf8()));
}

TEST(HostReport, FilterNarrowsTheMovementsAsTheFilterBarDoes)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("creditos.pdf"));
    // nat_tran is in lower case on purpose: column names are accepted in either case.
    const HostRun run = runHost(QStringList{"--report", pdf, "--filter", "nat_tran = 'C' AND VAL_TRAN > 0"} + kReportStart);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString text = pdfText(pdf);
    // The filter does not mention the company, which comes from --company, so the direct count has
    // to add COD_EMPR = 3 itself.
    const int credits = movementCount(QStringLiteral("COD_EMPR = 3 AND NAT_TRAN = 'C' AND VAL_TRAN > 0"));
    ASSERT_GT(credits, 0);
    // Strictly fewer than all of them, or a filter that was ignored would go unnoticed.
    ASSERT_LT(credits, movementCount(QStringLiteral("COD_EMPR = 3")));
    EXPECT_EQ(summaryCount(text), credits);
    EXPECT_EQ(text.count(QStringLiteral("Crédito")), credits);
    EXPECT_FALSE(text.contains(QStringLiteral("Débito")));
}

TEST(HostReport, RtfAndBmpAreWrittenToo)
{
    QTemporaryDir dir;
    // The upper-case suffix checks that the format is chosen whatever the case of the name.
    const QString rtf = dir.filePath(QStringLiteral("movimientos.RTF"));
    ASSERT_EQ(runHost(QStringList{"--report", rtf} + kReportStart).exitCode, 0);
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An RTF document opens with {\rtf1; the doubled backslash is C++ escaping.
    EXPECT_TRUE(file.readAll().startsWith("{\\rtf1"));

    // Letter at 96 dots per inch, the first page under the name given.
    const QString bmp = dir.filePath(QStringLiteral("movimientos.bmp"));
    ASSERT_EQ(runHost(QStringList{"--report", bmp} + kReportStart).exitCode, 0);
    // Letter is 8.5 by 11 inches: 8.5 x 96 = 816 and 11 x 96 = 1056.
    EXPECT_EQ(QImage(bmp).size(), QSize(816, 1056));
}

TEST(HostExport, TheGridOfTheFilteredMovementsIsWrittenAsCsvOrXlsx)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("creditos.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("creditos.xlsx"));
    for (const QString& path : {csv, xlsx}) {
        const HostRun run = runHost(QStringList{"--export", path, "--filter", "NAT_TRAN = 'C'"} + kReportStart);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // runHost reads standard error through a pipe. OnATerminalTheRowsAndPagesDoneAreShown
        // covers the opposite case.
        EXPECT_FALSE(run.err.contains("fila")) << "no progress line when standard error is not a terminal";
    }
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // trimmed drops the final newline, which would otherwise give one empty line too many.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    const int credits = movementCount(QStringLiteral("COD_EMPR = 3 AND NAT_TRAN = 'C'"));
    ASSERT_GT(credits, 0);
    EXPECT_EQ(lines.size(), credits + 1) << "titles, then one line per movement";
    EXPECT_TRUE(lines.first().contains("\"Identificación\";")) << "the Spanish list separator";
    QFile workbook(xlsx);
    ASSERT_TRUE(workbook.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP archive, and those begin with the letters PK.
    EXPECT_EQ(workbook.read(2), QByteArray("PK"));
}

// As a clerk in Colombia writes it: "390.000" is three hundred and ninety
// thousand, and a name with accents and eñes is found whatever its case.
TEST(HostExport, InColombianSpanishTheFilterReadsGroupedThousandsAndAccentedNames)
{
    const QString database = QDir(databaseFolder()).filePath(QStringLiteral("demo.sqlite"));
    // Writes to the shared database, and the change stays for later tests. It touches only the
    // name in one row, so counts by company, nature or amount remain the same.
    db::openWriter(database, false)->run(
        QStringLiteral("UPDATE NM_DMOVS SET TER_CODA = 'José Ñúñez Güell' WHERE ID_DMOV = "
                       "(SELECT MIN(ID_DMOV) FROM NM_DMOVS WHERE COD_EMPR = 3)"));
    const int above = movementCount(QStringLiteral("COD_EMPR = 3 AND VAL_TRAN > 390000"));
    ASSERT_GT(above, 0);
    // Read with a decimal point, 390.000 would be 390. The two limits must select different
    // numbers of movements, or the wrong reading would give the right count.
    ASSERT_LT(above, movementCount(QStringLiteral("COD_EMPR = 3 AND VAL_TRAN > 390"))) << "the misreading must show";
    const auto inColombia = [](QProcessEnvironment& environment) {
        // LC_ALL outranks LANG, and it has to replace the C.UTF-8 that hostEnvironment put there.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_CO.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("es_CO.UTF-8"));
    };
    QTemporaryDir dir;
    // lines counts movements without the line of titles. The two spellings of the name differ in
    // accented letters too, which SQLite's built-in case folding, limited to ASCII, does not
    // match.
    const struct { const char* filter; int lines; } cases[] = {
        {"VAL_TRAN > 390.000", above},
        {"VAL_TRAN > '390.000'", above},
        {"TER_CODA = 'JOSÉ ÑÚÑEZ GÜELL'", 1},
        {"TER_CODA = 'josé ñúñez güell'", 1},
    };
    for (const auto& c : cases) {
        const QString csv = dir.filePath(QStringLiteral("seleccion.csv"));
        // Every case writes to the same path; removing the file first keeps an earlier result from
        // being counted for a run that wrote nothing.
        QFile::remove(csv);
        const HostRun run = runHost(QStringList{"--export", csv, "--filter", QString::fromUtf8(c.filter)} + kReportStart,
                                    kPassword, inColombia);
        ASSERT_EQ(run.exitCode, 0) << c.filter << ": " << run.err.toStdString();
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.filter;
        EXPECT_EQ(file.readAll().trimmed().split('\n').size(), c.lines + 1) << c.filter;
    }
    // In 390.5 the point is followed by one digit, so it cannot separate thousands. The host is
    // expected to refuse it and not take it for a decimal point.
    const HostRun guessed = runHost(QStringList{"--export", dir.filePath(QStringLiteral("x.csv")), "--filter",
                                                "VAL_TRAN > 390.5"} + kReportStart, kPassword, inColombia);
    EXPECT_NE(guessed.exitCode, 0);
    EXPECT_TRUE(guessed.err.contains("1.234.567,89")) << "the form to type: " << guessed.err.toStdString();
}

TEST(HostExport, OnATerminalTheRowsAndPagesDoneAreShown)
{
    QTemporaryDir dir;
    const QString all = QString::number(movementCount(QStringLiteral("COD_EMPR = 3")));
    for (const auto& [option, file, done] : {std::tuple{"--export", "m.csv", "Exportación: fila %1 de %1"},
                                             std::tuple{"--report", "m.pdf", "movimiento %1 de %1"}}) {
        // arg replaces both %1 at once: with 12 movements the line is "Exportación: fila 12 de
        // 12", the state after the last row.
        const QByteArray line = QString::fromUtf8(done).arg(all).toUtf8();
        // script(1) gives the host a terminal and copies what it shows.
        const QStringList host = QStringList{QStringLiteral(ZELVAR_HOST_PATH), option, dir.filePath(file)} + kReportStart;
        QProcess terminal;
        // runHost is not used here because its pipes are no terminal, so the environment and the
        // folder are set by hand. ZELVAR_DEMO_DB is not needed, since kReportStart names the
        // database.
        terminal.setProcessEnvironment(hostEnvironment(kPassword));
        terminal.setWorkingDirectory(databaseFolder());
        // -q leaves out script's own messages, -e passes on the host's exit code and -c takes the
        // command as one line for a shell. The words are joined without quoting, so none may
        // contain a space.
        terminal.start(QStringLiteral("script"), {"-qec", host.join(' '), "/dev/null"});
        ASSERT_TRUE(terminal.waitForFinished(60000));
        EXPECT_EQ(terminal.exitCode(), 0);
        const QByteArray shown = terminal.readAllStandardOutput();
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << " in " << shown.toStdString();
    }
}

TEST(HostReport, ABadRequestIsAClearErrorAndWritesNothing)
{
    const struct {
        QStringList arguments;   // FILE stands for a path in an empty folder
        const char* message;
    } cases[] = {
        {{"--report", "FILE/movimientos.txt"}, "Formato de exportación no reconocido"},
        {{"--report", "FILE/sin-carpeta/movimientos.pdf"}, "No se pudo escribir el archivo"},
        {{"--report", "FILE/m.pdf", "--filter", "NAT_TRAN = 'C' OR 1 = 1"}, "solo se admiten condiciones unidas por AND"},
        {{"--report", "FILE/m.pdf", "--filter", "NAT_TRAN = 'C'; DELETE FROM NM_DMOVS"}, "carácter inesperado"},
        {{"--report", "FILE/m.pdf", "--filter", "CLAVE = 'x'"}, "la columna «CLAVE» no existe"},
        {{"--report", "FILE/m.pdf", "--filter", "VAL_TRAN > 'mucho'"}, "Criterio de"},
        {{"--filter", "NAT_TRAN = 'C'"}, "--filter solo se usa con --report o --export"},
        {{"--export", "FILE/movimientos.ods"}, "Formato de exportación no reconocido"},
        {{"--export", "FILE/sin-carpeta/movimientos.csv"}, "No se pudo escribir el archivo"},
        {{"--export", "FILE/m.csv", "--filter", "CLAVE = 'x'"}, "la columna «CLAVE» no existe"},
        {{"--report", "FILE/m.pdf", "--company", "9"}, "La empresa 9 no existe o el usuario ADMIN no tiene acceso"},
        {{"--export", "FILE/m.xlsx", "--company", "9"}, "La empresa 9 no existe o el usuario ADMIN no tiene acceso"},
    };
    // Counted before and after all the cases, so that the filter carrying a DELETE is shown to
    // have removed nothing.
    const int before = movementCount(QStringLiteral("COD_EMPR = 3"));
    for (const auto& each : cases) {
        SCOPED_TRACE(each.message);
        QTemporaryDir dir;
        QStringList arguments = each.arguments;
        // Replaces the capitals FILE in each argument; the match is case-sensitive, so --filter is
        // left alone.
        arguments.replaceInStrings(QStringLiteral("FILE"), dir.path());
        const HostRun run = runHost(kReportStart + arguments);   // a later --company replaces the first
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(QString::fromLocal8Bit(run.err).contains(QString::fromUtf8(each.message))) << run.err.toStdString();
        // Also shows that the missing folder sin-carpeta was not created along the way.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    EXPECT_EQ(movementCount(QStringLiteral("COD_EMPR = 3")), before);
}

} // namespace
