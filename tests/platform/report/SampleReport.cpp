// The sample report of the engine's tests.
#include "SampleReport.h"

#include <QBuffer>

namespace report::testing {
namespace {

// Builds the report most engine tests run on: bands() lays out the five bands, the constructor
// fills two in-memory sources, hands them to the report and sets variables and a callback. During
// preparing, the detail band's step turns the current movement into script variables that the
// band's texts then read. That step and the report refer to the SampleReport's own members, so the
// object must stay where it was built.
FontSpec bold(qreal size) { return {QStringLiteral("Arial"), size, true, false}; }
const FontSpec regular{};

ReportObject text(qreal left, qreal top, qreal width, qreal height, const QString& content, FontSpec font = regular)
{
    return {.rectMm = QRectF(left, top, width, height), .text = content, .font = font};
}

std::vector<Band> bands(SampleReport& sample)
{
    ReportObject companyName = text(40, 3, 120, 5, QStringLiteral("[Empresa.\"NOM_EMPR\"]"), bold(10));
    ReportObject value = text(176, 6, 19, 4, QStringLiteral("[Movs.\"VAL_TRAN\"]"));
    // Shown with thousands grouped and two decimals, in the notation of the default locale.
    value.displayFormat = QStringLiteral("%2.2n");
    value.alignment = Qt::AlignRight | Qt::AlignTop;
    ReportObject producer = text(0, 0, 40, 4, QStringLiteral("ZelvaR: [gStNomProg]"));
    producer.alignment = Qt::AlignRight | Qt::AlignTop;
    ReportObject line = {.kind = ObjectKind::Line, .rectMm = QRectF(0, 1, 195.9, 0), .lineWidth = 2};
    // A copy of the upper line, moved to 7 mm so that both stay inside the 8 mm band.
    ReportObject lowerLine = line;
    lowerLine.rectMm.moveTop(7);

    // Tests reach bands and objects by index, such as bands[2] for the detail band or objects[3]
    // for the page number, and read a value as the item after its label. Add new ones at the end
    // or adapt those tests.
    return {
        {BandKind::PageHeader, QStringLiteral("PageHeader1"), 25, true, {},
         {{.kind = ObjectKind::Picture, .rectMm = QRectF(0, 0, 40, 25), .dataSet = QStringLiteral("Empresa"),
           .dataField = QStringLiteral("BMP_REPO")},
          companyName,
          text(110, 8, 50, 4, QStringLiteral("NIT: [Empresa.\"NIT_EMPR\"]"), bold(8)),
          text(170, 8, 26, 4, QStringLiteral("Página: [PAGE#] de [TOTALPAGES#]"), bold(6))},
         {}},
        {BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 8, false, {}, {line, lowerLine}, {}},
        {BandKind::MasterData, QStringLiteral("MasterData1"), 44, false, QStringLiteral("Movs"),
         {text(2, 2, 25, 4, QStringLiteral("Identificación"), bold(8)),
          text(28, 2, 21, 4, QStringLiteral("[Movs.\"COD_EMPL\"]")),
          text(67, 2, 72, 4, QStringLiteral("[gStNombreEmple]")),
          text(140, 22, 17, 4, QStringLiteral("Naturaleza:"), bold(8)),
          text(158, 22, 37, 4, QStringLiteral("[gStNatTexto]")),
          value},
         [&sample] {
             // Runs before the band's texts are evaluated. Its two variables are not declared with
             // addVariable, so without this step those texts would name unknown variables, which
             // is an error.
             ++sample.beforePrintCalls;
             const QString nature = sample.movements.value(QStringLiteral("NAT_TRAN")).toString();
             // Set for every record, also when there is no text: otherwise a debit after a credit
             // would still show "Crédito".
             sample.report.setScriptVariable(QStringLiteral("gStNatTexto"),
                                             nature == u"C" ? QStringLiteral("Crédito") : QString());
             sample.report.setScriptVariable(QStringLiteral("gStNombreEmple"),
                                             sample.movements.value(QStringLiteral("NOMBRE")));
         }},
        {BandKind::Summary, QStringLiteral("ReportSummary1"), 10, false, {},
         {text(135, 2, 43, 4, QStringLiteral("Número de Registros de Detalle:")),
          text(179, 2, 14, 4, QStringLiteral("[COUNT(MasterData1)]"))},
         {}},
        {BandKind::PageFooter, QStringLiteral("PageFooter1"), 4, false, {},
         {producer, text(60, 0, 50, 4, QStringLiteral("Usuario: [gStCodUsua]"))}, {}},
    };
}

} // namespace

SampleReport::SampleReport(int movementCount, QByteArray logo)
    : company(QStringLiteral("Empresa"), {QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"), QStringLiteral("BMP_REPO")},
              {{QStringLiteral("Compañía Andina de Señales"), QStringLiteral("900.123.456-7"), logo}}),
      movements(QStringLiteral("Movs"), {QStringLiteral("COD_EMPL"), QStringLiteral("NOMBRE"), QStringLiteral("VAL_TRAN"),
                                         QStringLiteral("NAT_TRAN")})
{
    // Record i has code 1000 + i, and its nature alternates from D: record 0 is 1000 with D,
    // record 1 is 1001 with C. The tests compute their expected texts from this.
    for (int i = 0; i < movementCount; ++i)
        movements.append({QString::number(1000 + i), QStringLiteral("Muñoz Peña %1").arg(i), 1234567.891 + i,
                          i % 2 ? QStringLiteral("C") : QStringLiteral("D")});
    report.definition() = {QStringLiteral("frxRptPrueba"), {}, bands(*this)};
    report.addDataSource(company);
    report.addDataSource(movements);
    report.addVariable(QStringLiteral(" Globales"), QStringLiteral("gStCodUsua"));
    // The default shows only if the callback below gives no value, which makes the two easy to
    // tell apart.
    report.addVariable(QStringLiteral(" Globales"), QStringLiteral("gStNomProg"), QStringLiteral("sin valor"));
    // For other names the value is left untouched, so the variable's definition answers.
    report.setGetValue([](const QString& name, QVariant& value) {
        if (name == u"gStNomProg")
            value = QStringLiteral("ZNmDmov");
        if (name == u"gStCodUsua")
            value = QStringLiteral("ADMIN");
    });
}

QByteArray SampleReport::pngLogo()
{
    // Twice as wide as high, unlike its 40 x 25 mm frame, so fitting it must leave space above and
    // below.
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file suffix to tell it.
    image.save(&buffer, "PNG");
    return png;
}

} // namespace report::testing
