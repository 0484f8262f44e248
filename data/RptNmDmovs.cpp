// The movement report's variables and its per-movement step.
#include "data/RptNmDmovs.h"

#include "data/RptNmDmovsLayout.h"
#include "platform/dataset/DataSet.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatSettings.h"

#include <QDate>
#include <QStringView>
#include <algorithm>

namespace {

// Supplies the movement report with its data sources, its variables and the texts that replace the
// one-letter codes. The constructor registers everything as callbacks, so values are worked out
// when the report asks for them: user and company from the session, codes from the current row of
// the movements. Before each MasterData1 band, MasterData1OnBeforePrint reads the codes back as
// report variables, looks them up in the tables below and stores the results as script variables
// for the band.
struct CodeText {
    QStringView code;
    QStringView text;
};

constexpr CodeText natureTexts[] = {{u"D", u"Débito"}, {u"C", u"Crédito"}};
// The same letter means different things in different columns: "S" is Seguridad Social as a type
// but Imputado as a state, so each column keeps its own table.
constexpr CodeText typeTexts[] = {
    {u"N", u"Nómina"}, {u"A", u"Parafiscales"}, {u"P", u"Provisiones"}, {u"S", u"Seguridad Social"}};
constexpr CodeText stateTexts[] = {{u"S", u"Imputado"}, {u"N", u"Pendiente"}};

// Codes are compared exactly; one that is not in the table has no text.
template <size_t N>
QString textOf(const CodeText (&table)[N], const QString& code)
{
    const auto found = std::find_if(std::begin(table), std::end(table), [&](const CodeText& entry) { return entry.code == code; });
    return found == std::end(table) ? QString() : found->text.toString();
}

// Removes only the space character, and only at the end: "N " becomes "N", an all-blank text
// becomes empty, and leading blanks stay. The text is taken by value, so the caller's copy is
// untouched.
QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

} // namespace

// The callbacks set here capture this, so the object must stay at one address; attachReport keeps
// it behind a unique_ptr. The company key is asked at every read, so the header follows a change
// of company without a new report.
RptNmDmovs::RptNmDmovs(dataset::DataSet& movements, dataset::DataSet& companies, Session session)
    : frxRptNmDmovs(rptNmDmovsLayout()),
      movements_(movements),
      session_(std::move(session)),
      frxDBNmDmovs(QStringLiteral("QryNmDmovs"), movements),
      frxDBGnEmpre(QStringLiteral("QryGnEmpre"), companies, QStringLiteral("COD_EMPR"),
                   [this] { return QVariant(session_.companyCode()); })
{
    frxRptNmDmovs.addDataSource(frxDBGnEmpre);
    frxRptNmDmovs.addDataSource(frxDBNmDmovs);
    // The band is found by name. If the layout renames it, no step is attached and the script
    // variables set before printing are never filled.
    for (report::Band& band : frxRptNmDmovs.definition().bands)
        if (band.name == u"MasterData1")
            band.beforePrint = [this] { MasterData1OnBeforePrint(); };

    const QString globals = QStringLiteral(" Globales");
    const QString reportCategory = QStringLiteral(" Reporte");
    // Each name declared in these two loops needs an entry of the same name in getValues_, or the
    // get-value handler leaves its value as it came.
    for (const char* name : {"gStCodUsua", "gStDateFormat", "gStNomProg"})
        frxRptNmDmovs.addVariable(globals, QString::fromLatin1(name));
    for (const char* name : {"gSmCodEmpr", "gStNatTran", "gStTipApli", "gStEstMovi"})
        frxRptNmDmovs.addVariable(reportCategory, QString::fromLatin1(name));
    frxRptNmDmovs.setGetValue([this](const QString& name, QVariant& value) { frxRptNmDmovsGetValue(name, value); });
    // Runs when the document information is requested, so title, author and file name carry the
    // company, user and date of that moment. Company 5 on 15 March 2024 gives
    // movimientos-5-2024-03-15. If the company list has no such row, the name is empty and the
    // title ends after the dash.
    frxRptNmDmovs.setDocumentInfo([this] {
        frxDBGnEmpre.first();
        const QString company = frxDBGnEmpre.value(QStringLiteral("NOM_EMPR")).toString().trimmed();
        return report::DocumentInfo{QStringLiteral("Movimiento Detallado Contable - ") + company, session_.userCode(),
                                    QStringLiteral("Movimiento Detallado Contable Interfaz Orvan de la empresa %1")
                                        .arg(session_.companyCode()),
                                    QStringLiteral("movimientos-%1-%2")
                                        .arg(session_.companyCode())
                                        .arg(QDate::currentDate().toString(Qt::ISODate))};
    });

    // Closures rather than stored values: the three movement codes must be read again as the
    // report moves from row to row.
    getValues_ = {
        {QStringLiteral("gStDateFormat"), [] { return QVariant(rtl::formatSettings().shortDateFormat); }},
        {QStringLiteral("gSmCodEmpr"), [this] { return QVariant(session_.companyCode()); }},
        {QStringLiteral("gStCodUsua"), [this] { return QVariant(session_.userCode()); }},
        {QStringLiteral("gStNomProg"), [] { return QVariant(QStringLiteral("ZNmDmov")); }},
        {QStringLiteral("gStNatTran"), [this] { return QVariant(movementCode(QStringLiteral("NAT_TRAN"))); }},
        {QStringLiteral("gStTipApli"), [this] { return QVariant(movementCode(QStringLiteral("TIP_APLI"))); }},
        {QStringLiteral("gStEstMovi"), [this] { return QVariant(movementCode(QStringLiteral("EST_MOVI"))); }},
    };
}

void RptNmDmovs::frxRptNmDmovsGetValue(const QString& VarName, QVariant& Value) const
{
    // A name without an entry leaves Value unchanged, so the caller keeps whatever it passed in.
    for (const NamedValue& entry : getValues_)
        if (VarName == entry.name)
            Value = entry.value();
}

// The three state texts are objects of the band that read script variables
// of their own names.
void RptNmDmovs::MasterData1OnBeforePrint()
{
    // Both parts are trimmed before joining, so "Ana " and "Ruiz " print as "Ana Ruiz"; with both
    // empty, the single joining blank remains.
    const auto trimmed = [this](const char* field) { return rtl::trim(movements_.FieldByName(QString::fromLatin1(field)).AsString()); };
    frxRptNmDmovs.setScriptVariable(QStringLiteral("gStNombreEmple"),
                                    trimmed("DtfNomEmpl") + QLatin1Char(' ') + trimmed("DtfApeEmpl"));
    frxRptNmDmovs.setScriptVariable(QStringLiteral("QRLblnat_tran"), textOf(natureTexts, variableText(QStringLiteral("gStNatTran"))));
    // A stored "P " is cut to "P" by movementCode and so finds Provisiones; with its padding it
    // would match no entry and print nothing.
    frxRptNmDmovs.setScriptVariable(QStringLiteral("QRLbltip_apli"), textOf(typeTexts, variableText(QStringLiteral("gStTipApli"))));
    frxRptNmDmovs.setScriptVariable(QStringLiteral("QRLblest_movi"), textOf(stateTexts, variableText(QStringLiteral("gStEstMovi"))));
}

// A code as the movement holds it, without the blanks that pad a fixed-width
// column beyond the code (TIP_APLI is two wide for one-letter codes).
QString RptNmDmovs::movementCode(const QString& field) const
{
    return withoutTrailingBlanks(movements_.FieldByName(field).AsString());
}

QString RptNmDmovs::variableText(const QString& name) const
{
    // A variable without a value reads as empty text, for which textOf finds no entry and returns
    // an empty string.
    return frxRptNmDmovs.variableValue(name).toString();
}
