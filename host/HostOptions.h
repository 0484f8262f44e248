#pragma once
// Command-line options of the host: the start arguments of the module and
// the headless modes. The password is never an option.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct HostOptions {
    QString modulePath;
    QString protocol;
    QString alias;
    QString server;
    QString user;
    QString company;
    QString parameters;
    QString clientVersion;
    bool printSession = false;
    QString screenshotPath;
    QString reportPath;
    QString exportPath;    // the movement grid as CSV or XLSX
    QString filter;        // query-by-example criteria of the report's or the export's movements
    QString loginHint;     // how to sign in, on the host's own demo database only

    bool writesFiles() const { return !reportPath.isEmpty() || !exportPath.isEmpty(); }
    bool headless() const { return printSession || !screenshotPath.isEmpty() || writesFiles(); }
};

// "PNG" or "JPEG" for a screenshot file's suffix; empty for any other.
QByteArray screenshotFormat(const QString& path);

// Parses the arguments; prints help or an error and exits on a bad command line.
HostOptions parseHostOptions(const QStringList& arguments);
