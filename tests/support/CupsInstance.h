#pragma once
// A private CUPS scheduler for tests: cupsd with its own configuration,
// spool, cache, state and logs in a temporary folder, listening only on a
// socket there, so the machine's own scheduler is never asked or touched.
// Its queues are PDF printers whose device is a file in the same folder: a
// job runs through CUPS' own PDF filter (pdftopdf) and the scheduler writes
// what comes out to the file. Stopped, with its folder removed, when the
// object goes.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class CupsInstance {
public:
    CupsInstance();
    ~CupsInstance();
    CupsInstance(const CupsInstance&) = delete;
    CupsInstance& operator=(const CupsInstance&) = delete;

    // Empty when the scheduler runs and answers, else why it does not.
    QString start();

    // The scheduler's socket, for CUPS_SERVER.
    QString server() const;

    // A PDF queue named name, made the instance's default; empty on success.
    QString addPdfQueue(const QString& name);
    // The file the queue writes each job to.
    QString outputOf(const QString& queue) const;

    // Waits until no job is pending or printing; empty then, else the jobs
    // still there after timeoutMs, and the end of the scheduler's log.
    QString waitForJobs(int timeoutMs) const;
    // The jobs the scheduler finished, one line each (lpstat's).
    QStringList completedJobs() const;
    // The attributes of a job the scheduler holds, by name, each value as
    // ipptool writes it; empty when it cannot be asked.
    QMap<QString, QString> jobAttributes(int job) const;
    // The last lines of the scheduler's error log.
    QString logTail() const;

private:
    // Runs a client program of CUPS against this scheduler; the error, or empty with its output in output.
    QString client(const QString& program, const QStringList& arguments, QString* output = nullptr) const;
    QString path(const QString& name) const;
    QTemporaryDir dir_;
    QProcess cupsd_;
};
