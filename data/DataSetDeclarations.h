#pragma once
// The datasets of the movement data module as one table: name, typed
// parameters and declared fields, and what every dataset of the module
// shares (provider named after the dataset, whose statement lines it takes,
// company 0, the kit's audit option off).

#include "platform/dataset/Field.h"

#include <QList>
#include <QStringList>

class QObject;
class SClientDataSet;
class TDtmNmDmovs;

namespace dmovs {

struct ParamDecl {
    QString name;
    dataset::FieldType type;
};

struct DataSetDecl {
    SClientDataSet* TDtmNmDmovs::*member;
    QString name;
    QList<ParamDecl> params;
    QList<dataset::FieldDeclaration> fields;
};

// Every dataset of the module, in declaration order.
const QList<DataSetDecl>& dataSetDeclarations();

// "DtsP" and the dataset's name without its "Qry".
QString providerFor(const QString& dataSetName);

// A closed dataset made from its declaration, owned by `owner`.
SClientDataSet* createDataSet(QObject* owner, const DataSetDecl& decl);

} // namespace dmovs
