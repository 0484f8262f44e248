// The demo rows, from small tables of Spanish names and a seeded generator.
#include "db/DemoData.h"

#include "db/DatabaseWriter.h"
#include "db/DemoLogo.h"
#include "platform/rtl/Exception.h"

#include <QDateTime>
#include <QPair>
#include <QStringList>
#include <cmath>

namespace db {

namespace {

// A fixed linear congruential generator: the data must not change between
// runs or machines.
class Sequence {
public:
    // The same seed gives the same series, and each draw moves the state on. Adding, removing or
    // reordering a draw therefore changes every value generated after it.
    explicit Sequence(quint64 seed) : state_(seed) {}
    quint32 next()
    {
        // The product wraps modulo 2^64, which unsigned arithmetic allows. The shift keeps the top
        // 31 bits, because the low bits of such a generator repeat after short periods.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state_ >> 33);
    }
    // Gives 0 to n - 1. n must be above zero, since it is the divisor.
    int below(int n) { return int(next() % quint32(n)); }

private:
    quint64 state_;
};

// relCcos decides how movement() writes the cost centre: "S" gives the SAP code, anything else or
// null the plain number.
struct Company {
    int code;
    const char* name;
    const char* nit;
    const char* initials;
    const char* relCcos;   // null: no NM_PARIC row
};

const Company kCompanies[] = {
    {3, "Confecciones Andinas S.A.", "890.903.407-9", "CANDINAS", "S"},
    {5, "Transportes del Valle Ltda.", "805.012.331-4", "TRAVALLE", nullptr},
    {7, "Alimentos La Sabana S.A.S.", "900.456.782-1", "ASABANA", "N"},
};

struct Coded {
    int code;
    const char* name;
};

// conceptFor and movement draw from this table and those below with the row count written as a
// plain number (12 here). A table made shorter without changing that number would be read past its
// end, and rows added would never be drawn.
const Coded kConcepts[] = {
    {1, "SUELDO BASICO"}, {2, "HORAS EXTRAS DIURNAS"}, {3, "RECARGO NOCTURNO"}, {5, "AUXILIO DE TRANSPORTE"},
    {10, "BONIFICACION POR RENDIMIENTO"}, {20, "VACACIONES DISFRUTADAS"}, {30, "INCAPACIDAD GENERAL"},
    {50, "APORTE SALUD EMPLEADO"}, {51, "APORTE PENSION EMPLEADO"}, {60, "DESCUENTO PRESTAMO"},
    {70, "RETENCION EN LA FUENTE"}, {80, "COMISIONES"},
};
const Coded kContributions[] = {{1, "SENA"}, {2, "ICBF"}, {3, "CAJA DE COMPENSACION FAMILIAR"}};
const Coded kProvisions[] = {{1, "PRIMA DE SERVICIOS"}, {2, "CESANTIAS"}, {3, "INTERESES SOBRE CESANTIAS"},
                             {4, "VACACIONES"}};
const Coded kEntities[] = {{1, "NUEVA EPS"}, {2, "EPS SURA"}, {3, "PORVENIR"}, {4, "PROTECCION"},
                           {5, "COLPENSIONES"}, {6, "ARL POSITIVA"}};
const Coded kCostCentres[] = {{10, "ADMINISTRACION"}, {20, "VENTAS Y MERCADEO"}, {30, "PRODUCCION"},
                              {40, "LOGISTICA Y DESPACHOS"}, {50, "MANTENIMIENTO"}};

struct Account {
    const char* code;
    const char* name;
};
// The accounts in kTypes and the 250505 used for credits all appear here, so each generated
// movement finds its account's name in NM_CTACO.
const Account kAccounts[] = {
    {"510506", "SUELDOS"}, {"510515", "HORAS EXTRAS Y RECARGOS"}, {"510527", "AUXILIO DE TRANSPORTE"},
    {"510530", "CESANTIAS"}, {"510533", "INTERESES SOBRE CESANTIAS"}, {"510536", "PRIMA DE SERVICIOS"},
    {"510539", "VACACIONES"}, {"510569", "APORTES A ENTIDADES PROMOTORAS DE SALUD"},
    {"510570", "APORTES A FONDOS DE PENSIONES"}, {"510572", "APORTES CAJAS DE COMPENSACION FAMILIAR"},
    {"510575", "APORTES I.C.B.F."}, {"510578", "SENA"}, {"250505", "SALARIOS POR PAGAR"},
    {"237005", "APORTES A E.P.S."}, {"238030", "FONDOS DE CESANTIAS Y PENSIONES"}, {"236505", "RETENCION SALARIOS"},
};

// The position of a node matters as much as its contents: writeCatalogs numbers them from 1 in
// this order, and movement() draws areas from 1 to 3, branches from 4 to 6 and projects from 9 to
// 11. A node inserted in the middle shifts those ranges.
struct Node {
    int type;
    const char* code;
    const char* name;
};
const Node kNodes[] = {
    {1, "AR01", "AREA ADMINISTRATIVA"}, {1, "AR02", "AREA COMERCIAL"}, {1, "AR03", "AREA OPERATIVA"},
    {2, "SU01", "SEDE PRINCIPAL BOGOTA"}, {2, "SU02", "SUCURSAL MEDELLIN"}, {2, "SU03", "SUCURSAL CALI"},
    {3, "CC10", "CENTRO ADMINISTRACION"}, {3, "CC30", "CENTRO PRODUCCION"},
    {4, "PR001", "PROYECTO AMPLIACION PLANTA"}, {4, "PR002", "PROYECTO TIENDAS VIRTUALES"},
    {4, "PR003", "PROYECTO CERTIFICACION ISO"},
};

struct Third {
    double code;
    const char* name;
    const char* surname;
};
const Third kThirds[] = {
    {900156264, "NUEVA EPS S.A.", ""}, {800088702, "EPS SURAMERICANA S.A.", ""},
    {800144331, "PORVENIR S.A.", ""}, {800138188, "PROTECCION S.A.", ""}, {900336004, "COLPENSIONES", ""},
    {860034313, "BANCO DAVIVIENDA S.A.", ""}, {899999034, "SENA", ""}, {899999239, "ICBF", ""},
    {79456123, "CARLOS ANDRES", "RESTREPO GOMEZ"}, {52789456, "LUZ MARINA", "OSPINA VARGAS"},
};

const char* const kGivenNames[] = {"JUAN CARLOS", "MARIA FERNANDA", "LUIS ALBERTO", "ANA MARIA", "JORGE ENRIQUE",
                                   "DIANA PATRICIA", "ANDRES FELIPE", "CLAUDIA MILENA", "JOSE MANUEL",
                                   "PAOLA ANDREA", "CAMILO ERNESTO", "SANDRA LILIANA"};
const char* const kSurnames[] = {"GARCIA", "RODRIGUEZ", "MARTINEZ", "LOPEZ", "GONZALEZ", "HERNANDEZ", "PEREZ",
                                 "SANCHEZ", "RAMIREZ", "TORRES", "FLOREZ", "RIVERA", "GOMEZ", "DIAZ", "MORENO"};

const char* const kMonths[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO",
                               "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

const int kEmployeesPerCompany = 40;

// Worked out from the two numbers, so writeEmployees and movement() reach the same code without
// sharing a list. Company 5, index 2 gives 1000500074. The largest offset, 39 * 37 = 1443, stays
// far below the 100000 between company codes, so no two employees share a code.
double employeeCode(int company, int index) { return 1000000000.0 + company * 100000 + index * 37; }

QString employeeName(Sequence& names) { return QLatin1String(kGivenNames[names.below(12)]); }

QString employeeSurname(Sequence& names)
{
    return QLatin1String(kSurnames[names.below(15)]) + QLatin1Char(' ') + QLatin1String(kSurnames[names.below(15)]);
}

// Company 3, index 6, second contract gives "C3-0006-2".
QString contractNumber(int company, int index, int which)
{
    return QStringLiteral("C%1-%2-%3").arg(company).arg(index, 4, 10, QLatin1Char('0')).arg(which);
}

// Writes a whole table once for each company. The array's length is deduced, so a longer table
// needs no change here; fill must return its values in the order of columns.
template <typename Row, size_t N, typename Fill>
void load(DatabaseWriter& writer, const char* table, const QStringList& columns, const Row (&rows)[N], Fill fill)
{
    writer.startRows(QLatin1String(table), columns);
    for (const Company& company : kCompanies)
        for (const Row& row : rows)
            writer.row(fill(company.code, row));
    writer.endRows();
}

// The company without relCcos gets no row in NM_PARIC, so the demo data also holds the case where
// that setting is absent.
void writeCompanies(DatabaseWriter& writer)
{
    writer.startRows(QStringLiteral("GN_EMPRE"), {"COD_EMPR", "NOM_EMPR", "NIT_EMPR", "INI_EMPR", "BMP_REPO"});
    for (const Company& company : kCompanies)
        writer.row({company.code, company.name, company.nit, company.initials, demoLogo(company.code)});
    writer.endRows();
    writer.startRows(QStringLiteral("NM_PARIC"), {"COD_EMPR", "REL_CCOS"});
    for (const Company& company : kCompanies)
        if (company.relCcos)
            writer.row({company.code, company.relCcos});
    writer.endRows();
}

void writeCatalogs(DatabaseWriter& writer)
{
    load(writer, "NM_CONCE", {"COD_EMPR", "COD_CONC", "NOM_CONC"}, kConcepts,
         [](int c, const Coded& r) { return QVariantList{c, r.code, r.name}; });
    writer.startRows(QStringLiteral("NM_BEPRO"), {"COD_EMPR", "COD_PROV", "IND_PROV", "NOM_PROV"});
    for (const Company& company : kCompanies) {
        // Contributions and provisions both number their codes from 1 in the same table; IND_PROV,
        // "A" or "P", is what tells them apart.
        for (const Coded& row : kContributions)
            writer.row({company.code, row.code, "A", row.name});
        for (const Coded& row : kProvisions)
            writer.row({company.code, row.code, "P", row.name});
    }
    writer.endRows();
    // Every entity at the head office (COD_SUCU 0), some also at branches.
    writer.startRows(QStringLiteral("NM_ENTID"), {"COD_EMPR", "COD_ENTI", "COD_SUCU", "NOM_ENTI"});
    // The remainder of the code sets the number of branches besides the head office: entity 1 has
    // one, entity 2 has two and entity 3 none.
    for (const Company& company : kCompanies)
        for (const Coded& row : kEntities)
            for (int branch = 0; branch <= row.code % 3; ++branch)
                writer.row({company.code, row.code, branch,
                            branch == 0 ? QString::fromLatin1(row.name)
                                        : QStringLiteral("%1 - SUCURSAL %2").arg(QLatin1String(row.name)).arg(branch)});
    writer.endRows();
    load(writer, "NM_CTACO", {"COD_EMPR", "COD_CUEN", "NOM_CUEN"}, kAccounts,
         [](int c, const Account& r) { return QVariantList{c, r.code, r.name}; });
    load(writer, "GN_CCOST", {"COD_EMPR", "COD_CCOS", "NOM_CCOS"}, kCostCentres,
         [](int c, const Coded& r) { return QVariantList{c, r.code, r.name}; });
    // Cost centre 10 becomes SAP1000. movement() builds the same text by the same rule, so both
    // places must change together.
    load(writer, "NM_SAPCO", {"COD_EMPR", "COD_CSAP", "COD_CCOS"}, kCostCentres,
         [](int c, const Coded& r) { return QVariantList{c, QStringLiteral("SAP%1").arg(r.code * 100), r.code}; });
    writer.startRows(QStringLiteral("IC_ARBOL"), {"EMP_CODI", "ARB_CONT", "ARB_CODI", "ARB_NOMB", "TAR_CODI"});
    for (const Company& company : kCompanies) {
        // Starts again for each company, so a node has the same number in all of them and
        // movement() can use its position in kNodes directly.
        int serial = 0;
        for (const Node& node : kNodes)
            writer.row({company.code, ++serial, node.code, node.name, node.type});
    }
    writer.endRows();
    load(writer, "GN_TERCE", {"COD_EMPR", "COD_TERC", "NOM_TERC", "APE_TERC"}, kThirds,
         [](int c, const Third& r) { return QVariantList{c, r.code, r.name, r.surname}; });
}

// One or two contracts each: every third employee changed contract, and
// the old one is inactive.
void writeEmployees(DatabaseWriter& writer)
{
    // A seed apart from that of the movements, so the employees' names do not depend on how many
    // movements are generated.
    Sequence names(20240101);
    writer.startRows(QStringLiteral("BI_EMPLE"), {"COD_EMPR", "COD_EMPL", "NOM_EMPL", "APE_EMPL"});
    for (const Company& company : kCompanies)
        for (int i = 0; i < kEmployeesPerCompany; ++i)
            writer.row({company.code, employeeCode(company.code, i), employeeName(names), employeeSurname(names)});
    writer.endRows();
    writer.startRows(QStringLiteral("NM_CONTR"), {"COD_EMPR", "COD_EMPL", "NRO_CONT", "IND_ACTI"});
    for (const Company& company : kCompanies) {
        for (int i = 0; i < kEmployeesPerCompany; ++i) {
            // Employees 0, 3, 6 and so on to 39 get contract 1 as inactive and contract 2 as
            // active. movement() repeats this test to put every movement on the active contract.
            const bool changed = i % 3 == 0;
            writer.row({company.code, employeeCode(company.code, i), contractNumber(company.code, i, 1),
                        changed ? "I" : "A"});
            if (changed)
                writer.row({company.code, employeeCode(company.code, i), contractNumber(company.code, i, 2), "A"});
        }
    }
    writer.endRows();
}

// These rows carry no company code, unlike those of the other catalogues.
void writePrograms(DatabaseWriter& writer)
{
    writer.startRows(QStringLiteral("GN_PROGR"), {"PRO_CODI", "PRO_NOMB", "PRO_PATH"});
    writer.row({"ZNmctaco", "Cuentas Contables de Nómina", "modulos/CNmCtaco.odzl"});
    writer.row({"ZGnTerce", "Terceros", "modulos/CGnTerce.odzl"});
    writer.row({"ZNmContr", "Contratos", "modulos/CNmContr.odzl"});
    writer.row({"ZBiEmple", "Empleados", "modulos/CBiEmple.odzl"});
    writer.endRows();
}

// movement() returns its values by position, 27 of them in exactly this order. A column added or
// moved here needs the same change there.
const QStringList kMovementColumns{
    "ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "COD_EMPL", "NRO_CONT", "FEC_PROC", "COD_CONC", "CUE_CODI",
    "COD_CCOS", "ARB_SUCU", "ARB_CSUC", "ARB_PROY", "ARB_CPRO", "ARB_AREA", "ARB_CARE", "TIP_APLI", "COD_TERC",
    "VAL_TRAN", "NAT_TRAN", "MOV_DESC", "MOV_REFE", "PRO_NECH", "EST_MOVI", "EMP_CODI", "VAL_BASE", "TER_CODA"};

// Only the debit account depends on the type; a credit goes to 250505 whatever the type. The first
// three letters of label open the movement's reference.
struct TypeRule {
    const char* type;
    const char* debitAccount;
    const char* label;
};
const TypeRule kTypes[] = {{"N", "510506", "NOMINA"}, {"A", "510572", "PARAFISCALES"},
                           {"P", "510530", "PROVISION"}, {"S", "510569", "SEGURIDAD SOCIAL"},
                           {"O", "250505", "AJUSTE"}};

// Name of the concept a movement of this type carries.
QPair<int, QString> conceptFor(const char* type, Sequence& random)
{
    // Each case draws once from the table that holds the concepts of its type. The default draws
    // nothing and returns code 0, which is in none of the tables.
    switch (type[0]) {
    case 'N': { const Coded& c = kConcepts[random.below(12)]; return {c.code, QLatin1String(c.name)}; }
    case 'A': { const Coded& c = kContributions[random.below(3)]; return {c.code, QLatin1String(c.name)}; }
    case 'P': { const Coded& c = kProvisions[random.below(4)]; return {c.code, QLatin1String(c.name)}; }
    case 'S': { const Coded& c = kEntities[random.below(6)]; return {c.code, QLatin1String(c.name)}; }
    default: return {0, QStringLiteral("AJUSTE CONTABLE")};
    }
}

// "CONCEPT MONTH 2024", whole within MOV_DESC: where the month's name would
// not fit, its first three letters, so that the year is never cut.
QString movementDescription(const QString& conceptName, int month)
{
    // "BONIFICACION POR RENDIMIENTO SEPTIEMBRE 2024" has 44 characters, so it becomes
    // "BONIFICACION POR RENDIMIENTO SEP 2024", with 37. The short form adds 9 to the concept's
    // name and is not measured again, so a name may have at most 31 characters; the longest in the
    // tables has 29.
    constexpr qsizetype descriptionLength = 40;
    const QString monthName = QLatin1String(kMonths[month]);
    const QString full = QStringLiteral("%1 %2 2024").arg(conceptName, monthName);
    return full.size() <= descriptionLength ? full : QStringLiteral("%1 %2 2024").arg(conceptName, monthName.left(3));
}

// Draws the parts of one movement in a fixed sequence, then lays them out by column. Employee,
// contract, account and node codes are worked out by the rules the catalogues were written with,
// so they refer to rows that exist there.
QVariantList movement(const Company& company, Sequence& random)
{
    const int employee = random.below(kEmployeesPerCompany);
    const TypeRule& rule = kTypes[random.below(5)];
    const int month = random.below(12);
    // month runs from 0, so 1 is February, dated the 28th without a draw. Any other month draws
    // the 30th or, less 15 days, the 15th, and both exist in all of them.
    const QDate date(2024, month + 1, month == 1 ? 28 : 30 - random.below(2) * 15);
    const auto [conceptCode, conceptName] = conceptFor(rule.type, random);
    const Coded& centre = kCostCentres[random.below(5)];
    const bool debit = random.below(2) == 0;
    // From 1,300,000 to 7,900,000 in steps of 100,000.
    const double base = 1300000.0 + random.below(67) * 100000.0;
    // Type N carries the full base and the others 4 to 12 percent of it, rounded to whole units: a
    // base of 2,000,000 at 9 percent gives 180,000.
    const double amount = rule.type[0] == 'N' ? base : std::round(base * (4 + random.below(9)) / 100.0);
    const Third& third = kThirds[random.below(10)];
    // These are node numbers counted from 1, as stored in ARB_CONT, so the code text is found one
    // place lower in kNodes: branch 4 is kNodes[3], SU01.
    const int branch = 4 + random.below(3), area = 1 + random.below(3), project = 9 + random.below(3);
    // For centre 10, company 3 writes SAP1000 while companies 5 and 7 write 10. The null test
    // comes first because company 5 has no relCcos to look into.
    const QString centreCode = company.relCcos && company.relCcos[0] == 'S'
        ? QStringLiteral("SAP%1").arg(centre.code * 100) : QString::number(centre.code);
    const QString description = movementDescription(conceptName, month);
    // The values follow kMovementColumns one by one. A type N movement of 30 June carries the
    // reference "NOM-06" and the date again as the number 20240630. About three in ten are marked
    // "S", and the last value joins the third party's name and surname, or takes the name alone
    // when there is no surname.
    return {
        "nomina", QDateTime(date, QTime(18, 30)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), "A", company.code,
        employeeCode(company.code, employee), contractNumber(company.code, employee, employee % 3 == 0 ? 2 : 1),
        QDateTime(date, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), conceptCode,
        debit ? rule.debitAccount : "250505", centreCode, branch, kNodes[branch - 1].code, project,
        kNodes[project - 1].code, area, kNodes[area - 1].code, rule.type, third.code, amount, debit ? "D" : "C",
        description, QStringLiteral("%1-%2").arg(QLatin1String(rule.label).left(3)).arg(month + 1, 2, 10, QLatin1Char('0')),
        double(date.year() * 10000 + date.month() * 100 + date.day()), random.below(10) < 3 ? "S" : "N", company.code,
        base, QString::fromLatin1(third.surname).isEmpty() ? QString::fromLatin1(third.name)
                                                           : QStringLiteral("%1 %2").arg(third.name, third.surname)};
}

// Returns a reference into the fixed table, valid for the whole run; an unknown code raises, as
// there is no company to fall back on.
const Company& companyOf(int code)
{
    for (const Company& company : kCompanies)
        if (company.code == code)
            return company;
    throw rtl::Exception(QStringLiteral("La compañía %1 no es una de las de demostración").arg(code));
}

} // namespace

// Opens no transaction of its own: the caller begins and commits around it.
void writeDemoCatalogs(DatabaseWriter& writer)
{
    writeCompanies(writer);
    writeCatalogs(writer);
    writeEmployees(writer);
    writePrograms(writer);
}

// The fixed seed makes the rows repeatable: with the same company choice, a larger count begins
// with the same movements as a smaller one. A count of zero writes no row and never calls
// progress.
void writeDemoMovements(DatabaseWriter& writer, qint64 count, const Progress& progress, int company)
{
    Sequence random(7919);
    // Aims at about twenty reports: 2000 movements give one every 100. Below 20 the division gives
    // 0, and the minimum of 1 keeps the remainder below from dividing by zero.
    const qint64 step = qMax<qint64>(1, count / 20);
    writer.startRows(QStringLiteral("NM_DMOVS"), kMovementColumns);
    for (qint64 i = 0; i < count; ++i) {
        // With company 0 the rows take turns over the three demo companies; any other value puts
        // them all in that one, and a code that is not among them raises at the first row.
        writer.row(movement(company ? companyOf(company) : kCompanies[i % 3], random));
        // The second test makes sure the last report shows the full total: 45 movements have a
        // step of 2, which alone would stop at 44.
        if (progress && ((i + 1) % step == 0 || i + 1 == count))
            progress(i + 1, count);
    }
    writer.endRows();
}

} // namespace db
