// The movement report's test fixture.
#include "tests/data/MovementFixture.h"


#include <QBuffer>
#include <QImage>

using dataset::ColumnDesc;
using dataset::FieldType;

namespace movement_fixture {
namespace {

// Pairs a column of the movement provider with its value in the default movement, so that both are
// changed in one place.
struct Column {
    ColumnDesc desc;
    QVariant value;   // of the default movement
};

// The order of this list is shared by the dataset's fields, the provider's columns and the rows
// built from it. Rows carry no names, so a column must be added here and not in one of those
// places alone.
const QList<Column>& movementColumns()
{
    static const QList<Column> columns = {
        {{QStringLiteral("COD_EMPR"), FieldType::SmallInt}, 2},
        {{QStringLiteral("COD_EMPL"), FieldType::Float}, 79123456.0},
        {{QStringLiteral("FEC_PROC"), FieldType::DateTime}, QStringLiteral("2024-03-15 00:00:00")},
        {{QStringLiteral("COD_CONC"), FieldType::SmallInt}, 120},
        {{QStringLiteral("CUE_CODI"), FieldType::FixedChar, 16}, QStringLiteral("51050601")},
        {{QStringLiteral("COD_CCOS"), FieldType::FixedChar, 16}, QStringLiteral("CC-310")},
        {{QStringLiteral("ARB_SUCU"), FieldType::Integer}, 41},
        {{QStringLiteral("ARB_CSUC"), FieldType::FixedChar, 15}, QStringLiteral("SUC-MED")},
        {{QStringLiteral("ARB_PROY"), FieldType::Integer}, 52},
        {{QStringLiteral("ARB_CPRO"), FieldType::FixedChar, 15}, QStringLiteral("PRY-TUNEL")},
        {{QStringLiteral("ARB_AREA"), FieldType::Integer}, 63},
        {{QStringLiteral("ARB_CARE"), FieldType::FixedChar, 15}, QStringLiteral("AR-OBRAS")},
        {{QStringLiteral("TIP_APLI"), FieldType::FixedChar, 2}, QStringLiteral("N")},
        {{QStringLiteral("COD_TERC"), FieldType::Float}, 8600123.0},
        {{QStringLiteral("VAL_TRAN"), FieldType::Float}, 1234567.891},
        {{QStringLiteral("NAT_TRAN"), FieldType::FixedChar, 1}, QStringLiteral("C")},
        {{QStringLiteral("MOV_DESC"), FieldType::FixedChar, 40}, QStringLiteral("Bonificación año 2024")},
        {{QStringLiteral("MOV_REFE"), FieldType::String, 15}, QStringLiteral("REF-Ñ-77")},
        {{QStringLiteral("EST_MOVI"), FieldType::FixedChar, 1}, QStringLiteral("N")},
        {{QStringLiteral("TER_CODA"), FieldType::FixedChar, 40}, QStringLiteral("Cooperativa Señal")},
    };
    return columns;
}

// The names are UTF-8 text and are passed on as written, with the blanks around the first
// employee's names and the empty given name of the second, so a report has to cope with both.
struct Employee {
    double code;
    const char* givenNames;
    const char* surnames;
};

// What the description fields find for the employees of the fixture.
constexpr Employee employees[] = {
    {79123456, "  Ana María ", " Peña Muñoz  "},
    {52000111, "", "Gómez Ríos"},
};

// Declares the stored fields from the column list and then nine calculated ones. The calculated
// fields have no column in the provider; describe fills them.
void declareMovementFields(dataset::DataSet& movements)
{
    for (const Column& column : movementColumns())
        movements.AddField({column.desc.name, column.desc.type, column.desc.size});
    // The default amount of 1234567.891 has a third decimal, which this format does not show.
    movements.FieldByName(QStringLiteral("VAL_TRAN")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    for (const char* name : {"DtfNmbConc", "DtfNmbCuent", "DtfNmbCCos", "DtfNmbSucur", "DtfNmbProye", "DtfNmbArea",
                             "DtfNmbTerce", "DtfNomEmpl", "DtfApeEmpl"})
        movements.AddField({QString::fromLatin1(name), FieldType::String, 90, {}, dataset::fkCalculated});
}

// Stand-ins for the description fields: a name per code, computed on scroll.
void describe(dataset::DataSet& movements)
{
    // Fixed-width codes come filled with blanks, so they are trimmed before being joined to a
    // word: the account gives "Cuenta 51050601".
    const auto text = [&](const char* field) { return movements.FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
    const auto set = [&](const char* field, const QString& value) {
        movements.FieldByName(QString::fromLatin1(field)).SetAsString(value);
    };
    set("DtfNmbConc", QStringLiteral("Concepto ") + text("COD_CONC"));
    set("DtfNmbCuent", QStringLiteral("Cuenta ") + text("CUE_CODI"));
    set("DtfNmbCCos", QStringLiteral("Centro de costo ") + text("COD_CCOS"));
    set("DtfNmbSucur", QStringLiteral("Sucursal ") + text("ARB_CSUC"));
    set("DtfNmbProye", QStringLiteral("Proyecto ") + text("ARB_CPRO"));
    set("DtfNmbArea", QStringLiteral("Área ") + text("ARB_CARE"));
    set("DtfNmbTerce", QStringLiteral("Tercero ") + text("COD_TERC"));
    // Comparing the codes as floating-point numbers is exact here because they are whole numbers.
    // An employee not in the list gets no names.
    const double employee = movements.FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
    for (const Employee& known : employees)
        if (known.code == employee) {
            set("DtfNomEmpl", QString::fromUtf8(known.givenNames));
            set("DtfApeEmpl", QString::fromUtf8(known.surnames));
        }
}

} // namespace

// Builds a row in column order, taking an override where its name matches a column and the default
// otherwise. Names must match exactly, as an override for an unknown column is ignored without an
// error.
QVariantList movementRow(const QVariantMap& overrides)
{
    QVariantList row;
    for (const Column& column : movementColumns())
        row.append(overrides.value(column.desc.name, column.value));
    return row;
}

MovementFixture::MovementFixture()
{
    // The fields and the calculation handler are in place before the first opening at the end of
    // the constructor, so that the first record already gets its descriptions.
    declareMovementFields(movements);
    movements.OnCalcFields = describe;

    testing_support::MemoryTable& table = server.providers[QStringLiteral("DtsPGnEmpre")];
    table.columns = {{QStringLiteral("COD_EMPR"), FieldType::SmallInt},
                     {QStringLiteral("NOM_EMPR"), FieldType::FixedChar, 60},
                     {QStringLiteral("NIT_EMPR"), FieldType::FixedChar, 15},
                     {QStringLiteral("BMP_REPO"), FieldType::Blob}};
    table.rows = {{1, QStringLiteral("Otra Empresa Ltda."), QStringLiteral("800.000.001-1"), QVariant()},
                  {2, QStringLiteral("Compañía Andina de Señales"), QStringLiteral("900.123.456-7"), QVariant()}};
    companies.Open();
    // The last row is company 2, the one the default movement belongs to. Company 1 stays without
    // a logo.
    companies.Last();   // the logo is posted locally: the memory server carries no blobs
    companies.Edit();
    companies.FieldByName(QStringLiteral("BMP_REPO")).SetValue(pngLogo());
    companies.Post();
    companies.First();   // the selector on another company than the one reported

    // The provider's columns are built from the same list as the fields, so the values of a row
    // land in the fields they are meant for.
    server.providers[QStringLiteral("DtsPNmDmovs")].columns.clear();
    for (const Column& column : movementColumns())
        server.providers[QStringLiteral("DtsPNmDmovs")].columns.append(column.desc);
    openMovements({movementRow()});
}

// The rows replace the earlier ones completely. They are exchanged while the dataset is closed, so
// that Open reads the new ones.
void MovementFixture::openMovements(const QList<QVariantList>& rows)
{
    movements.Close();
    server.providers[QStringLiteral("DtsPNmDmovs")].rows = rows;
    movements.Open();
}

// Gives each movement its own employee and text: a count of 3 makes employees 1000 to 1002 with
// "Movimiento 0" to "Movimiento 2". None of these employees is known to the fixture, so their
// names stay unset. A count of 0 opens an empty dataset.
void MovementFixture::openMovements(int count)
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows.append(movementRow({{QStringLiteral("COD_EMPL"), 1000.0 + i},
                                 {QStringLiteral("MOV_DESC"), QStringLiteral("Movimiento %1").arg(i)}}));
    openMovements(rows);
}

// The picture is drawn in code, so the tests need no image file. It is twice as wide as it is
// high, which makes a change of proportions noticeable.
QByteArray MovementFixture::pngLogo()
{
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    // The buffer writes straight into the byte array, which therefore holds the whole picture once
    // save returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace movement_fixture
