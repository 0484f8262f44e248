#pragma once
// The four suite programs related to the movement screen and how their
// entries are asked of the application server. The server checks the
// credentials against the session's login; the credentials text carries the
// password, so it lives only for the call and is never logged or kept.

#include <QString>
#include <QStringList>

namespace dataset { class ServerInterface; }

struct RelatedProgram {
    const char16_t* program;       // the suite's program name
    const char* label;             // object name of the label that opens it
    const char16_t* keyVariable;   // the program's variable for the key, or null
    const char16_t* keyField;      // the movement field that supplies it, or null
};

// In request order: the order pairs each entry with its label.
extern const RelatedProgram kRelatedPrograms[4];

struct SessionCredentials {
    QString user;
    QString password;
    QString companyText;
    QString userType;
};

// The four program names, each in double quotes, joined by commas.
QString relatedProgramRequest();

// "user password companyusertype": one blank after the user and after the
// password, none between the company and the user type.
QString credentialsText(const SessionCredentials& credentials);

// Calls "BuscarPathProgramaArreglo" and returns one entry per requested
// program, in request order. Server errors propagate.
QStringList fetchRelatedEntries(dataset::ServerInterface& server, const SessionCredentials& credentials);
