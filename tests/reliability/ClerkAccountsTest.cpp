// The administrator adds, changes and removes clerks of an existing database
// with zelvar-db, on both backends, and the clerk signs in through the real
// server afterwards: the companies seen are exactly those given, a change
// of companies keeps the password, a removed clerk gets in nowhere and his
// audit stamps stay; a wrong request is refused and changes nothing.
#include "platform/appserver/BackendErrors.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/RawSession.h"
#include "tests/reliability/SetupTool.h"

#include <QProcess>
#include <algorithm>
#include <memory>
#include <poll.h>
#include <sqlite3.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace servertest;
using reliability::runSetupTool;
using reliability::ToolRun;

namespace {

const QString kAnaPassword = QStringLiteral("clave de ana");

// The exit code stays -1 when the fork fails or a signal ends the program, so it matches none of
// the statuses the tests expect.
struct TerminalRun {
    int exitCode = -1;
    QByteArray screen;   // everything the terminal showed
};

// zelvar-db on a terminal of its own, without ZELVAR_PASSWORD: each line is
// typed once the screen shows its prompt.
TerminalRun runAtTerminal(const QStringList& arguments, const QList<QPair<QByteArray, QByteArray>>& promptsAndLines)
{
    // These byte arrays own the text that argv points into, so they must outlive the call to
    // execve. The program's path goes first because argv[0] is also the path to run.
    QList<QByteArray> texts{QByteArrayLiteral(ZELVAR_DB_PATH)};
    for (const QString& argument : arguments)
        texts << argument.toUtf8();
    QList<QByteArray> environment;
    // Copies this process's environment except for the password variable, so that a value
    // inherited from whoever runs the tests cannot reach the tool. The "=" in the prefix keeps
    // other variables whose names merely begin the same way.
    for (char** entry = environ; *entry; ++entry)
        if (!QByteArray(*entry).startsWith("ZELVAR_PASSWORD="))
            environment << QByteArray(*entry);
    // Both lists are complete before the first pointer is taken, since a later append could move
    // the bytes. Building the arrays before the fork leaves the child nothing to do but call
    // execve.
    std::vector<char*> argv, envp;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    // execve finds the end of each array by its null pointer.
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int terminal = -1;
    // The child gets a new pseudo-terminal as its controlling terminal and as its standard input,
    // output and error. The parent reads the screen and types through `terminal`.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    // execve returns only on failure. The child then leaves through _exit, so that it runs none of
    // the exit handlers copied from the test process; 127 is the status a shell gives for a
    // command it cannot find.
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    TerminalRun run;
    if (child < 0)
        return run;
    // Reads until the screen shows `wanted`, or until the program is gone.
    const auto readUntil = [&](const QByteArray& wanted) {
        pollfd ready{terminal, POLLIN, 0};
        char buffer[1024];
        // An empty `wanted` is never satisfied, so the loop then runs until the terminal closes.
        // The search covers the whole screen so far: a prompt split between two reads is still
        // found, but a prompt that repeats an earlier one would match at once. The 20 seconds
        // start again with each read, so they limit silence and not the whole run.
        while ((wanted.isEmpty() || !run.screen.contains(wanted)) && ::poll(&ready, 1, 20000) > 0) {
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            // Once the program has closed its side, a read on Linux fails with an error instead of
            // returning 0; both mean that no more output will come.
            if (got <= 0)
                break;
            run.screen.append(buffer, got);
        }
    };
    for (const auto& [prompt, line] : promptsAndLines) {
        // The terminal itself echoes whatever arrives while echo is on, so a password typed ahead
        // of its prompt could appear on the screen through the test's own haste.
        readUntil(prompt);
        const QByteArray typed = line + '\n';
        // A write that fails or falls short ends the typing, but the remaining output and the exit
        // status are still collected below.
        if (::write(terminal, typed.constData(), size_t(typed.size())) != typed.size())
            break;
    }
    // Collects the messages printed after the last line typed. Closing the terminal before the
    // program has ended would hang up on it and could change its exit status.
    readUntil({});
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ClerkAccountsTest : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override { target = Targets::shared().fresh(GetParam(), 20); }

    // No password (nullopt) and an empty one (a null QString) are different requests: the tool
    // answers the first with "Falta la contraseña" and the second with "vacía", and the table of
    // wrong requests checks both.
    ToolRun tool(const QStringList& arguments, const std::optional<QString>& password = std::nullopt)
    {
        return runSetupTool(QStringList{"--server", target.admin} + arguments, password);
    }

    // The companies the clerk sees once signed in: those of the company
    // selector, and on PostgreSQL also whatever a free statement finds in
    // the company and movement tables, which row-level security decides.
    QList<int> companiesSeen(const QString& user, const QString& password)
    {
        // Signs in as the clerk, so a refused login leaves here as an exception and no list is
        // returned.
        const auto server = open(target.clerk, user, password);
        QList<QVariantList> rows = read(*server, QStringLiteral("DtsPGnEmpre")).rows;
        if (GetParam() == Kind::Postgres) {
            // The statement names no company, so any row of a foreign company that the server lets
            // through ends up in the list and breaks the caller's exact comparison.
            const QString free = QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE UNION SELECT COD_EMPR FROM NM_DMOVS");
            rows += read(*server, QStringLiteral("DtsPTemporal"), free).rows;
        }
        // On PostgreSQL a company usually comes from both queries. For a clerk with 3 and 5 the
        // rows may read 3, 5, 5, 3; dropping repeats and sorting gives {3, 5}, which can be
        // compared with a plain list.
        QList<int> companies;
        for (const QVariantList& row : rows)
            if (!companies.contains(row.at(0).toInt()))
                companies << row.at(0).toInt();
        std::sort(companies.begin(), companies.end());
        return companies;
    }

    // Reads through the administrator's connection, so the answer does not depend on the clerk's
    // login, which some checks have just removed.
    QList<QStringList> adminRows(const QString& sql, const QStringList& params = {})
    {
        return db::openWriter(target.admin, false)->run(sql, params);
    }

    // A movement of company 3 edited by the clerk, as the module stamps it.
    QString stampEdit(const QString& user, const QString& password)
    {
        const auto server = open(target.clerk, user, password);
        // The edit takes the first row found, so the clerk must hold company 3 at this moment and
        // the company must have at least one movement.
        const Movements rows = movements(*server, QStringLiteral("WHERE COD_EMPR = 3"));
        const auto result = server->applyUpdates(
            QStringLiteral("DtsPNmDmovs"),
            delta(rows, {modify(rows, 0, {{"MOV_DESC", "EDITADO POR ANA"}, {"ACT_USUA", user}, {"ACT_ESTA", "M"}})}));
        // Returns the key of the edited movement, by which the caller looks up the stamp later. If
        // the edit is refused, the error text takes its place, and the caller prints it when its
        // check fails.
        return result.at(0).applied ? rows.keys.at(0).toString() : result.at(0).error;
    }

    Targets::Target target;
};

// The steps build on each other: ana goes from companies 3 and 5 to 7, then to 3 with a new
// password, edits a movement, is removed, and comes back with 5. Moving a step changes what the
// later ones start from.
TEST_P(ClerkAccountsTest, AClerkSeesExactlyTheCompaniesGivenUntilRemoved)
{
    reliability::CaseCount cases;
    const ToolRun added = tool({"--add-user", "ana", "--companies", "3,5"}, kAnaPassword);
    // count() returns what it is given, so each check is both tallied for the report and asserted
    // by the test.
    EXPECT_TRUE(cases.count(added.exitCode == 0 && added.output.contains(QStringLiteral("añadido con las empresas 3 y 5"))))
        << added.output.toStdString();
    EXPECT_TRUE(cases.count(companiesSeen(QStringLiteral("ana"), kAnaPassword) == (QList<int>{3, 5})));
    EXPECT_TRUE(cases.count(companiesSeen(QStringLiteral("demo"), kPassword) == db::kDemoCompanies)) << "the demo clerk lost companies";

    // A password is supplied here without --new-password. The tool must say it did not change, and
    // the next two checks prove it from both sides: the old password still opens a session and
    // this one is refused.
    const ToolRun changed = tool({"--add-user", "ana", "--companies", "7"}, QStringLiteral("no se usa"));
    EXPECT_TRUE(cases.count(changed.exitCode == 0 && changed.output.contains(QStringLiteral("tenía las empresas 3 y 5 y ahora tiene 7"))
                            && changed.output.contains(QStringLiteral("no cambió"))))
        << changed.output.toStdString();
    EXPECT_TRUE(cases.count(companiesSeen(QStringLiteral("ana"), kAnaPassword) == QList<int>{7}));
    // Comparing with the exact refusal message keeps another failure, such as a lost connection,
    // from passing as a refused login.
    EXPECT_TRUE(cases.count(messageOf([&] { open(target.clerk, QStringLiteral("ana"), QStringLiteral("no se usa")); })
                            == appserver::ELoginRefused().message()));

    const QString newPassword = QStringLiteral("nueva clave de ana");
    const ToolRun renewed = tool({"--add-user", "ana", "--companies", "3", "--new-password"}, newPassword);
    EXPECT_TRUE(cases.count(renewed.exitCode == 0 && renewed.output.contains(QStringLiteral("cambió")))) << renewed.output.toStdString();
    EXPECT_TRUE(cases.count(messageOf([&] { open(target.clerk, QStringLiteral("ana"), kAnaPassword); })
                            == appserver::ELoginRefused().message()));
    EXPECT_TRUE(cases.count(companiesSeen(QStringLiteral("ana"), newPassword) == QList<int>{3}));

    // The edit has to come before the removal, while ana can still sign in and holds company 3.
    const QString stamped = stampEdit(QStringLiteral("ana"), newPassword);
    // Stays null on SQLite, which has no server holding sessions, and the check on ended sessions
    // is then skipped.
    std::unique_ptr<reliability::RawSession> openBefore;
    if (GetParam() == Kind::Postgres)
        openBefore = std::make_unique<reliability::RawSession>(target.clerk, QStringLiteral("ana"), newPassword);
    const ToolRun removed = tool({"--remove-user", "ana"});
    EXPECT_TRUE(cases.count(removed.exitCode == 0 && removed.output.contains(QLatin1String("retirado")))) << removed.output.toStdString();
    EXPECT_TRUE(cases.count(messageOf([&] { open(target.clerk, QStringLiteral("ana"), newPassword); })
                            == appserver::ELoginRefused().message()));
    // rtrim drops any blanks that pad the column, so that the stamp compares equal to "ana".
    EXPECT_TRUE(cases.count(adminRows(QStringLiteral("SELECT rtrim(ACT_USUA) FROM NM_DMOVS WHERE ID_DMOV = $1"), {stamped})
                            == QList<QStringList>{{QStringLiteral("ana")}}))
        << "the audit stamp of the removed clerk: " << stamped.toStdString();
    if (openBefore) {
        // A session opened before the removal is ended with it.
        EXPECT_TRUE(cases.count(openBefore->ended()));
    }
    // UNION ALL returns a row if either table still knows ana, so an empty result clears both the
    // company assignments and the user.
    EXPECT_TRUE(cases.count(adminRows(QStringLiteral("SELECT 1 FROM GN_USEMP WHERE USU_CODI = 'ana' "
                                                     "UNION ALL SELECT 1 FROM GN_USUAR WHERE USU_CODI = 'ana'")).isEmpty()));

    // Added again, the clerk signs in again with the password given now.
    const ToolRun back = tool({"--add-user", "ana", "--companies", "5", "--new-password"}, kAnaPassword);
    EXPECT_TRUE(cases.count(back.exitCode == 0)) << back.output.toStdString();
    // Only company 5 may appear: the 3 held before the removal must not come back with the name.
    EXPECT_TRUE(cases.count(companiesSeen(QStringLiteral("ana"), kAnaPassword) == QList<int>{5}));
}

// Each wrong request: its exit status, what the message must say, and that
// the clerk ana (company 3) and the users table are as they were.
TEST_P(ClerkAccountsTest, AWrongRequestIsRefusedAndChangesNothing)
{
    reliability::CaseCount cases;
    ASSERT_EQ(tool({"--add-user", "ana", "--companies", "3"}, kAnaPassword).exitCode, 0);
    // The name sinlogin is thus already taken by a role on the server, so its request below meets
    // an existing role and not a new name.
    if (GetParam() == Kind::Postgres)
        db::openWriter(target.admin, false)->script(QStringLiteral("CREATE ROLE sinlogin NOLOGIN"));
    // Reads the table anew at each call; the fixed order lets two readings be compared directly.
    const auto users = [&] { return adminRows(QStringLiteral("SELECT USU_CODI FROM GN_USUAR ORDER BY 1")); };
    const QList<QStringList> usersBefore = users();
    // Status 2 goes with the usage text, for options that do not belong together; status 1 goes
    // with a request that is well formed but refused for its contents. In "5,9,11" only 9 and 11
    // may be named, since 5 exists, and "demasiado" has nine letters where eight are allowed.
    const struct {
        QStringList arguments;
        std::optional<QString> password;
        int exitCode;
        const char* says;
        bool postgresOnly;
    } requests[] = {
        {{"--add-user", "ana", "--companies", "3,9"}, kAnaPassword, 1, "la empresa 9", false},
        {{"--add-user", "ana", "--companies", "5,9,11"}, kAnaPassword, 1, "las empresas 9 y 11", false},
        {{"--add-user", "ana", "--companies", "3;5"}, kAnaPassword, 1, "no es una lista", false},
        {{"--add-user", "ana", "--companies", ""}, kAnaPassword, 1, "no es una lista", false},
        {{"--add-user", "ana", "--companies", "5,-1"}, kAnaPassword, 1, "no es una lista", false},
        {{"--add-user", "nuevo", "--companies", "3"}, std::nullopt, 1, "Falta la contraseña de nuevo", false},
        {{"--add-user", "nuevo", "--companies", "3"}, QString(), 1, "vacía", false},
        {{"--add-user", "nuevo"}, kAnaPassword, 1, "Faltan las empresas", false},
        {{"--add-user", "demasiado", "--companies", "3"}, kAnaPassword, 1, "más de 8", false},
        {{"--add-user", "a\nb", "--companies", "3"}, kAnaPassword, 1, "de control", false},
        {{"--add-user", "a\tb", "--companies", "3"}, kAnaPassword, 1, "de control", false},
        {{"--add-user", "an\u200Ba", "--companies", "3"}, kAnaPassword, 1, "invisibles", false},
        {{"--add-user", "ana", "--companies", "5", "--new-password"}, std::nullopt, 1, "Falta la contraseña de ana", false},
        {{"--add-user", "ana", "--remove-user", "ana"}, kAnaPassword, 2, "Uso:", false},
        {{"--remove-user", "ana", "--connection-limit", "3"}, std::nullopt, 2, "Uso:", false},
        {{"--companies", "5"}, kAnaPassword, 2, "Uso:", false},
        {{"--add-user", "ana", "--companies", "5", "--connection-limit", "0"}, kAnaPassword, 1, "entre 1 y", true},
        {{"--add-user", "sinlogin", "--companies", "5", "--temp-file-limit", "0"}, kAnaPassword, 1, "entre 1 y", true},
        {{"--remove-user", "nadie"}, std::nullopt, 1, "no es usuario", false},
        {{"--add-user", "postgres", "--companies", "3"}, kAnaPassword, 1, "reservado", true},
        {{"--remove-user", "postgres"}, std::nullopt, 1, "reservado", true},
    };
    for (const auto& request : requests) {
        if (request.postgresOnly && GetParam() == Kind::Sqlite)
            continue;
        const ToolRun run = tool(request.arguments, request.password);
        // Nothing done is reported: the refusal alone.
        const bool reportsDone = run.output.contains(QStringLiteral("añadido")) || run.output.contains(QLatin1String("creado"))
            || run.output.contains(QStringLiteral("devolvió")) || run.output.contains(QLatin1String("ahora tiene"));
        EXPECT_TRUE(cases.count(run.exitCode == request.exitCode && run.output.contains(QString::fromUtf8(request.says))
                                && !reportsDone))
            << request.arguments.join(u' ').toStdString() << ": " << run.exitCode << " " << run.output.toStdString();
        // Checked after each request, so a failure names the one that caused it. A request refused
        // halfway, such as companies 5 with a connection limit of 0, would show here as {5} in
        // place of {3}.
        EXPECT_TRUE(cases.count(users() == usersBefore && companiesSeen(QStringLiteral("ana"), kAnaPassword) == QList<int>{3}))
            << "changed by " << request.arguments.join(u' ').toStdString();
    }
}

// The password typed at the terminal: asked twice, never echoed, and an
// empty one or two that differ are refused with nothing added.
TEST_P(ClerkAccountsTest, APasswordTypedAtTheTerminalIsNeverShownAndMustBeTypedTwice)
{
    reliability::CaseCount cases;
    // A text that no prompt or message would contain by chance, so finding it on the screen means
    // it was echoed.
    const QByteArray typed = "Tecleada-Sin-Eco-57";
    const struct {
        const char* user;
        QByteArray first;
        QByteArray again;
        int exitCode;
        const char* says;
    } typings[] = {
        {"pepa", typed, typed, 0, "pepa añadido"},
        {"lola", typed, "Otra-Distinta", 1, "no coinciden"},
        {"rita", "", "", 1, "vacía"},
    };
    for (const auto& typing : typings) {
        QList<QPair<QByteArray, QByteArray>> lines{{QByteArrayLiteral("Contraseña: "), typing.first}};
        // An empty first entry is refused before the second prompt appears, so for rita there is
        // no second line to type.
        if (!typing.first.isEmpty())
            lines.append({QByteArrayLiteral("Repítala: "), typing.again});
        const TerminalRun run = runAtTerminal({"--server", target.admin, "--add-user", typing.user, "--companies", "3"}, lines);
        const QString screen = QString::fromUtf8(run.screen);
        EXPECT_TRUE(cases.count(run.exitCode == typing.exitCode && screen.contains(QString::fromUtf8(typing.says))))
            << typing.user << ": " << run.exitCode << " " << screen.toStdString();
        // Searches everything the terminal showed, including the echo of the typing itself, for
        // both the password and the differing repetition.
        EXPECT_TRUE(cases.count(!run.screen.contains(typed) && !run.screen.contains("Otra-Distinta")))
            << "the terminal showed the password: " << screen.toStdString();
        // Asks the database as well, because a refusal on the screen does not prove that nothing
        // was added.
        const bool added = !adminRows(QStringLiteral("SELECT 1 FROM GN_USUAR WHERE USU_CODI = $1"), {QLatin1String(typing.user)}).isEmpty();
        EXPECT_TRUE(cases.count(added == (typing.exitCode == 0))) << typing.user;
    }
    // Signing in with the same text shows that the tool stored the line as typed, without its line
    // end.
    EXPECT_TRUE(cases.count(companiesSeen(QStringLiteral("pepa"), QString::fromUtf8(typed)) == QList<int>{3}));
}

// Runs each TEST_P above once per backend; kindName supplies the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, ClerkAccountsTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

// A clerk's program saving to the SQLite file while the administrator adds a
// clerk: the tool waits for the save and then adds the clerk.
TEST(ClerkAccountsOnSqliteTest, AChangeWaitsForAClerksSaveInProgress)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Sqlite, 5);
    sqlite3* saving = nullptr;
    ASSERT_EQ(sqlite3_open(target.admin.toUtf8().constData(), &saving), SQLITE_OK);
    // Closes the connection on every way out, including a failed ASSERT; closing it also rolls
    // back a save still open.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(saving, sqlite3_close);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, and without a COMMIT the lock is held, so
    // any other writer has to wait.
    ASSERT_EQ(sqlite3_exec(saving, "BEGIN IMMEDIATE; UPDATE NM_DMOVS SET MOV_DESC = 'GUARDANDO' WHERE COD_EMPR = 3",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    // Started directly as a process because the test must look at the tool while it is still
    // running.
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kAnaPassword);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ZELVAR_DB_PATH), {"--server", target.admin, "--add-user", "ana", "--companies", "3"});
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForStarted());
    // Long enough for the tool to reach its first write; the save is still open.
    EXPECT_TRUE(cases.count(!tool.waitForFinished(1500))) << "the tool did not wait: " << tool.readAllStandardError().toStdString();
    // Releases the write lock the tool is waiting for; from here on it should finish by itself.
    ASSERT_EQ(sqlite3_exec(saving, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    tool.waitForFinished(30000);
    const QString output = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(cases.count(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0
                            && output.contains(QStringLiteral("añadido"))))
        << output.toStdString();
}

} // namespace
