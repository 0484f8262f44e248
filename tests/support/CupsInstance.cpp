// Starting, using and stopping the private CUPS scheduler.
#include "tests/support/CupsInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace {

// Bounds each single run of a client program, while startTimeoutMs and the caller's timeout bound
// whole polling loops. Those loops look at their clock only after a client call returns, so a slow
// call can carry them past their limit.
constexpr int clientTimeoutMs = 30000;
constexpr int startTimeoutMs = 15000;
constexpr int pollMs = 20;

// A PDF printer: CUPS turns what it is sent into the PDF the printer takes
// (its pdftopdf filter: page selection, copies, page size), and hands that
// to the device.
const char* const pdfPrinterPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDFFILE.PPD"
*Manufacturer: "Pruebas"
*Product: "(Archivo PDF)"
*ModelName: "Archivo PDF"
*ShortNickName: "Archivo PDF"
*NickName: "Archivo PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "0 0 612 792"
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
)ppd";

// True only when the file opens and the write takes every byte. An existing file is emptied first,
// so jobAttributes() can reuse one request file.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

} // namespace

CupsInstance::CupsInstance()
{
    // Filters run as the scheduler's user (lp under root): they must reach the spool.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                           QFile::ExeOther);
}

// The scheduler has to be gone before the members are destroyed, because dir_ removes the folder
// that holds its socket, spool and logs.
CupsInstance::~CupsInstance()
{
    // Also the way out when start() was never called or returned before launching anything.
    if (cupsd_.state() == QProcess::NotRunning)
        return;
    // Asks cupsd to end by itself and kills it only after ten seconds. The second wait collects
    // the killed process.
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
        cupsd_.kill();
        cupsd_.waitForFinished(10000);
    }
}

QString CupsInstance::path(const QString& name) const
{
    return dir_.filePath(name);
}

QString CupsInstance::server() const
{
    return path(QStringLiteral("cups.sock"));
}

QString CupsInstance::outputOf(const QString& queue) const
{
    return path(QStringLiteral("salida/%1.pdf").arg(queue));
}

// Lays out the folders, writes the configuration and the PPD, launches cupsd and then polls it
// with lpstat. Each failure returns its reason at once, and the destructor stops whatever was
// already launched.
QString CupsInstance::start()
{
    if (!dir_.isValid())
        return QStringLiteral("no hay carpeta temporal: %1").arg(dir_.errorString());
    const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
    if (!QFile::exists(cupsd))
        return QStringLiteral("%1 no está instalado (paquete cups)").arg(cupsd);
    // mkpath makes the parents too, so "spool/tmp" also creates the "spool" that RequestRoot
    // names.
    for (const char* folder : {"conf", "spool/tmp", "cache", "state", "log", "salida"})
        QDir(dir_.path()).mkpath(QString::fromLatin1(folder));
    // These directives keep what cupsd writes inside the temporary folder. FileDevice Yes is what
    // lets addPdfQueue() use a file: device; without it the scheduler refuses such queues.
    const QByteArray files = "ServerRoot " + path(QStringLiteral("conf")).toUtf8() + "\nRequestRoot " +
                             path(QStringLiteral("spool")).toUtf8() + "\nTempDir " + path(QStringLiteral("spool/tmp")).toUtf8() +
                             "\nCacheDir " + path(QStringLiteral("cache")).toUtf8() + "\nStateDir " +
                             path(QStringLiteral("state")).toUtf8() + "\nPrintcap " + path(QStringLiteral("state/printcap")).toUtf8() +
                             "\nAccessLog " + path(QStringLiteral("log/access_log")).toUtf8() + "\nErrorLog " +
                             path(QStringLiteral("log/error_log")).toUtf8() + "\nPageLog " +
                             path(QStringLiteral("log/page_log")).toUtf8() + "\nFileDevice Yes\n";
    // Only the socket, no browsing or web pages; whoever reaches the socket may do anything.
    const QByteArray scheduler = "Listen " + server().toUtf8() +
                                 "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const QString filesConf = path(QStringLiteral("conf/cups-files.conf"));
    const QString schedulerConf = path(QStringLiteral("conf/cupsd.conf"));
    // The PPD is written here although only addPdfQueue() reads it, so start() must have succeeded
    // before a queue is added.
    if (!writeFile(filesConf, files) || !writeFile(schedulerConf, scheduler) ||
        !writeFile(path(QStringLiteral("pdf.ppd")), pdfPrinterPpd))
        return QStringLiteral("no se pudo escribir la configuración en %1").arg(dir_.path());

    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so cupsd_ is the scheduler itself and the destructor
    // can signal it.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), schedulerConf, QStringLiteral("-s"), filesConf});
    // Started means only that the program runs, not that its socket answers yet; the loop below
    // waits for that.
    if (!cupsd_.waitForStarted(startTimeoutMs))
        return QStringLiteral("cupsd no arrancó: %1").arg(cupsd_.errorString());
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QString state;
        // The text is checked as well as the exit code: "scheduler is not running" does not
        // contain "is running". The match relies on the C locale client() sets.
        if (client(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &state).isEmpty() &&
            state.contains(QStringLiteral("is running")))
            return {};
        if (cupsd_.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd terminó al arrancar: %1\n%2").arg(QString::fromLocal8Bit(cupsd_.readAll()), logTail());
        if (clock.elapsed() > startTimeoutMs)
            return QStringLiteral("cupsd no responde en %1:\n%2").arg(server(), logTail());
        QThread::msleep(pollMs);
    }
}

// Writes to output only on success, so after an error the caller's string is as it was. A null
// output drops what the program printed.
QString CupsInstance::client(const QString& program, const QStringList& arguments, QString* output) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set only in the child's copy of the environment. Without it the program would ask the
    // machine's own scheduler.
    environment.insert(QStringLiteral("CUPS_SERVER"), server());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));   // the states in English, to read them
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The wait comes first because exit status and code mean something only once the program has
    // ended. It also fails when the program cannot be started, and then the standard error in the
    // message is empty.
    if (!process.waitForFinished(clientTimeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 %2 falló: %3").arg(program, arguments.join(' '), QString::fromLocal8Bit(process.readAllStandardError()));
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return {};
}

QString CupsInstance::addPdfQueue(const QString& name)
{
    if (QString error = client(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                                           QStringLiteral("file://") + outputOf(name), QStringLiteral("-P"),
                                                           path(QStringLiteral("pdf.ppd"))});
        !error.isEmpty())
        return error;
    // Runs after the queue exists, and moves the default to it, so the last queue added is the
    // default one.
    return client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

QString CupsInstance::waitForJobs(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QString pending;
        if (QString error = client(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o")}, &pending);
            !error.isEmpty())
            return error;
        // An empty list also means that nothing was sent yet, so call this only after the print
        // request has been handed over.
        if (pending.trimmed().isEmpty())
            return {};
        // The number is filled in first and the two texts together in one pass, so a percent sign
        // in the log is not taken for a place marker.
        if (clock.elapsed() > timeoutMs)
            return QStringLiteral("trabajos sin terminar tras %1 ms:\n%2\n%3").arg(timeoutMs).arg(pending, logTail());
        QThread::msleep(pollMs);
    }
}

QStringList CupsInstance::completedJobs() const
{
    QString jobs;
    // The error is dropped: an empty list can mean no finished jobs or a failed lpstat.
    client(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")}, &jobs);
    return jobs.split('\n', Qt::SkipEmptyParts);
}

// Writes an ipptool request, runs it on the job's URI and picks the attributes out of the printed
// answer.
QMap<QString, QString> CupsInstance::jobAttributes(int job) const
{
    const QString request = path(QStringLiteral("job-attributes.test"));
    // ipptool fills in $uri from its command line and $user with the current user's name.
    if (!writeFile(request, "{ OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
                            " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
                            " ATTR uri job-uri $uri\n ATTR name requesting-user-name $user\n"
                            " ATTR keyword requested-attributes all\n}\n"))
        return {};
    // Only the job's own user sees its name (a private value of the job). The
    // socket is the URI's host, its slashes escaped (and no arg(): %2F is no place marker).
    const QString host = QString::fromLatin1(QUrl::toPercentEncoding(server()));
    QString output;
    const QString uri = QStringLiteral("ipp://") + host + QStringLiteral("/jobs/") + QString::number(job);
    if (!client(QStringLiteral("ipptool"), {QStringLiteral("-tv"), uri, request}, &output).isEmpty())
        return {};
    QMap<QString, QString> attributes;
    // Takes lines such as "job-state (enum) = completed", keeping the name and the value and
    // dropping the type. The multiline option makes ^ and $ match at each line.
    static const QRegularExpression line(QStringLiteral("^\\s*([a-z0-9-]+) \\([^)]*\\) = (.*)$"), QRegularExpression::MultilineOption);
    // With -v ipptool prints the attributes it sends as well, so only the text after the first
    // "RECEIVED:" is read. Without that mark the text is empty and so is the map.
    for (auto match = line.globalMatch(output.section(QStringLiteral("RECEIVED:"), 1)); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // A name that comes again replaces the earlier value.
        attributes.insert(found.captured(1), found.captured(2));
    }
    return attributes;
}

QString CupsInstance::logTail() const
{
    QFile log(path(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Counts bytes, not lines, so the first line may be cut.
    return QString::fromLocal8Bit(log.readAll().right(4000));
}
