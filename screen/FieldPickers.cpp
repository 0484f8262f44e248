// The pick queries of the movement screen's pickers as tables, and the
// contract fill-in. The queries are sent to the server line by line as they
// stand here; the company is the only value joined in, and it is an integer.

#include "screen/FieldPickers.h"

#include "capture/PickerInvocation.h"
#include "framework/kit/TZPField.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Parameters.h"
#include "platform/rtl/Conversions.h"

#include <QStringList>

namespace fieldpickers {

namespace {

// A pick query: the lines before the company's, the line the company code
// ends, and the lines after it.
struct PickQuery {
    QStringList before;
    QString companyLine;
    QStringList after;

    QStringList lines(int company) const
    {
        return QStringList(before) << companyLine + QString::number(company) << after;
    }
};

const QString kTreeSelect = QStringLiteral("SELECT ARB_CONT, ARB_CODI, ARB_NOMB FROM IC_ARBOL");
const QString kTreeCompany = QStringLiteral("WHERE EMP_CODI = ");

const PickQuery& fixedQuery(FixedList list)
{
    static const PickQuery cuentas{{QStringLiteral("SELECT COD_CUEN, NOM_CUEN FROM NM_CTACO")},
                                   QStringLiteral("WHERE COD_EMPR = "), {}};
    static const PickQuery terceros{{QStringLiteral("SELECT COD_TERC, NOM_TERC, APE_TERC FROM GN_TERCE")},
                                    QStringLiteral("WHERE COD_EMPR = "), {}};
    static const PickQuery sucursales{{kTreeSelect}, kTreeCompany, {QStringLiteral("  AND TAR_CODI = 2")}};
    static const PickQuery proyectos{{kTreeSelect}, kTreeCompany, {QStringLiteral("  AND TAR_CODI = 4")}};
    static const PickQuery areas{{kTreeSelect}, kTreeCompany, {QStringLiteral("  AND TAR_CODI = 1")}};
    static const PickQuery empleados{{QStringLiteral("SELECT B.NRO_CONT, A.COD_EMPL, A.APE_EMPL, A.NOM_EMPL"),
                                      QStringLiteral("FROM   BI_EMPLE A, NM_CONTR B "),
                                      QStringLiteral("WHERE  A.COD_EMPR = B.COD_EMPR AND "),
                                      QStringLiteral("A.COD_EMPL = B.COD_EMPL AND "),
                                      QStringLiteral("B.IND_ACTI = 'A'")},
                                     QStringLiteral("AND A.COD_EMPR = "), {}};
    switch (list) {
    case FixedList::Cuentas: return cuentas;
    case FixedList::Terceros: return terceros;
    case FixedList::Sucursales: return sucursales;
    case FixedList::Proyectos: return proyectos;
    case FixedList::Areas: return areas;
    case FixedList::Empleados: break;
    }
    return empleados;
}

// A list that follows a code of the movement or of the company: the query,
// the dialog's title (empty: left as it is) and the one column taken.
struct CodedList {
    QString code;
    PickQuery query;
    QString titulo;
    QString variable;
};

const QString kProvisionSelect = QStringLiteral("SELECT COD_PROV, NOM_PROV FROM NM_BEPRO");
const QString kAportesTitle = QStringLiteral("Lista de Aportes Parafiscales");

// Compared exactly and in this order with TIP_APLI.
const QList<CodedList>& conceptLists()
{
    static const QList<CodedList> lists{
        {QStringLiteral("N"),
         {{QStringLiteral("SELECT COD_CONC, NOM_CONC FROM NM_CONCE")}, QStringLiteral("WHERE COD_EMPR = "), {}},
         QStringLiteral("Lista de Conceptos"), QStringLiteral("COD_CONC")},
        {QStringLiteral("A"),
         {{kProvisionSelect}, QStringLiteral("WHERE COD_EMPR = "), {QStringLiteral("  AND IND_PROV = 'A'")}},
         kAportesTitle, QStringLiteral("COD_PROV")},
        {QStringLiteral("P"),
         {{kProvisionSelect}, QStringLiteral("WHERE COD_EMPR = "), {QStringLiteral("  AND IND_PROV = 'P'")}},
         kAportesTitle, QStringLiteral("COD_PROV")},
        {QStringLiteral("S"),
         {{QStringLiteral("SELECT COD_ENTI, NOM_ENTI FROM NM_ENTID")}, QStringLiteral("WHERE COD_EMPR = "),
          {QStringLiteral("  AND COD_SUCU = 0")}},
         QStringLiteral("Lista de Entidades"), QStringLiteral("COD_ENTI")},
    };
    return lists;
}

// Payroll cost centres when REL_CCOS is "N"; otherwise the accounting
// system's codes mapped to them.
const CodedList& costCentreList(const QString& relCcos)
{
    static const CodedList payroll{
        QStringLiteral("N"),
        {{QStringLiteral("SELECT COD_CCOS, NOM_CCOS"), QStringLiteral("FROM GN_CCOST")},
         QStringLiteral("WHERE COD_EMPR = "), {}},
        {}, QStringLiteral("COD_CCOS")};
    static const CodedList mapped{
        {},
        {{QStringLiteral("SELECT B.COD_CSAP, A.NOM_CCOS"), QStringLiteral("FROM GN_CCOST A, NM_SAPCO B"),
          QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"), QStringLiteral("  AND A.COD_CCOS = B.COD_CCOS")},
         QStringLiteral("  AND A.COD_EMPR = "), {}},
        {}, QStringLiteral("COD_CSAP")};
    return relCcos == payroll.code ? payroll : mapped;
}

// A code as the movement holds it, without the blanks that pad it to its
// column's width (TIP_APLI is two wide and holds one letter).
QString codeOf(const dataset::Field& field)
{
    return rtl::withoutPadding(field.AsString());
}

void writeCodedList(TZPField& picker, const CodedList& list, int company)
{
    picker.SQL = list.query.lines(company);
    if (!list.titulo.isEmpty())
        picker.Titulo = list.titulo;
    picker.Variables = QStringList{list.variable};
}

} // namespace

void writeListQuery(TZPField& picker, FixedList list, int company)
{
    picker.SQL = fixedQuery(list).lines(company);
}

bool writeConceptQuery(TZPField& picker, const dataset::DataSet& movements, int company)
{
    const dataset::Field& type = movements.FieldByName(QStringLiteral("TIP_APLI"));
    if (type.IsNull())
        return false;
    const QString code = codeOf(type);
    for (const CodedList& list : conceptLists())
        if (code == list.code) {
            writeCodedList(picker, list, company);
            break;
        }
    // Any other type ("O") opens on what the picker kept from its last pick.
    return true;
}

void writeCostCentreQuery(TZPField& picker, const dataset::DataSet& parIC, int company)
{
    writeCodedList(picker, costCentreList(codeOf(parIC.FieldByName(QStringLiteral("REL_CCOS")))), company);
}

void pickFromList(TZPField& picker, FixedList list, int company)
{
    writeListQuery(picker, list, company);
    AbrirCaptura(&picker);
}

void pickConcept(TZPField& picker, const dataset::DataSet& movements, int company)
{
    if (writeConceptQuery(picker, movements, company))
        AbrirCaptura(&picker);
}

void pickCostCentre(TZPField& picker, const dataset::DataSet& parIC, int company)
{
    writeCostCentreQuery(picker, parIC, company);
    AbrirCaptura(&picker);
}

void fillContract(dataset::DataSet& movements, dataset::DataSet& employees, int company)
{
    employees.Close();
    employees.ParamByName(QStringLiteral("PCODEMPR")).SetAsSmallInt(qint16(company));
    employees.ParamByName(QStringLiteral("PCODEMPL")).SetAsFloat(movements.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
    employees.Open();
    const dataset::TDataSetState state = movements.State();
    if ((state == dataset::dsEdit || state == dataset::dsInsert) && !employees.IsEmpty())
        movements.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(employees.FieldByName(QStringLiteral("nro_cont")).AsString());
}

} // namespace fieldpickers
