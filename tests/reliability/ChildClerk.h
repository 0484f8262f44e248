#pragma once
// Starting zrel_clerk (or zrel_desk) from a test: the password goes down its input, never
// into its arguments; its output is read line by line.

#include <QProcess>
#include <QStringList>
#include <memory>

namespace reliability {

class ChildClerk {
public:
    ChildClerk(const QStringList& arguments, const QString& password, const QString& program = QStringLiteral(ZREL_CLERK_PATH))
    {
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.start();
        process_.waitForStarted(10000);
        if (!password.isNull())
            send(password.toUtf8());
    }
    ~ChildClerk()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    // The next output line, or a null QString when none comes in time.
    QString nextLine(int timeoutMs = 30000)
    {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(timeoutMs))
                return {};
        return QString::fromUtf8(process_.readLine()).chopped(1);
    }
    QStringList remainingLines(int timeoutMs = 120000)
    {
        process_.waitForFinished(timeoutMs);
        return QString::fromUtf8(process_.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Written at once, not when some later wait happens to flush it.
    void send(const QByteArray& line)
    {
        process_.write(line + '\n');
        process_.waitForBytesWritten(10000);
    }
    void closeInput() { process_.closeWriteChannel(); }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

} // namespace reliability
