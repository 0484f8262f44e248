// The query-by-example button on a real SQLite statement: Zquery's empty
// openings, criteria from the editor, and hostile values that only filter.

#include "framework/kit/TZSDBQbe.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/QbeEditor.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"
#include "tests/framework/kit/SqliteServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList shownErrors;
// An rtl::Exception carries its text in message(), taken as it is; other errors give what(), read
// as UTF-8.
void recordError(const std::exception& error)
{
    const auto* own = dynamic_cast<const rtl::Exception*>(&error);
    shownErrors << (own ? own->message() : QString::fromUtf8(error.what()));
}

// Ana and ana maria differ in case and length, so equality, prefix and case-insensitive matches
// give different counts.
const char* script =
    "CREATE TABLE MOV (ID INTEGER, NAME VARCHAR(20), AMOUNT REAL);"
    "INSERT INTO MOV VALUES (1, 'Ana', 10), (2, 'Beto', 20), (3, 'ana maria', 30), (4, 'Carla', 40);";

class TZSDBQbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shownErrors.clear();
        kit::setErrorDisplay(&recordError);
        data.SetCommandText(QStringLiteral("SELECT * FROM MOV ORDER BY ID"));
        qbe.SetDataset(&data);
        // Compares text in capitals: the column is wrapped in UPPER and the value is sent in upper
        // case.
        qbe.SQLUpperCase = true;
    }
    void TearDown() override { kit::setErrorDisplay(nullptr); }

    // Clicks the button; the editor gets value in the row of column, then Consultar.
    void runEditor(int row, const QString& value)
    {
        // The editor is modal, so its input is queued before the click. Table rows follow the
        // fields, 0 for ID and 1 for NAME, and the widget in column 2 takes the value.
        QTimer::singleShot(0, [row, value] {
            auto* editor = qobject_cast<kit::QbeEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            auto* table = editor->findChild<QTableWidget*>();
            static_cast<QLineEdit*>(table->cellWidget(row, 2))->setText(value);
            editor->accept();
            // Without this a refused value would keep the editor open and the click would not
            // return.
            if (editor->isVisible())
                editor->reject();   // a refused value leaves it open
        });
        qbe.click();
    }

    kit_testing::SqliteServer server{script};
    kit_testing::SqliteDataSet data{server};
    TZSDBQbe qbe;
};

} // namespace

TEST_F(TZSDBQbeTest, ZqueryAppendsBeforeTheOrderingAndOpensEmptyWithAllColumns)
{
    // A condition that no row meets opens the dataset empty but with its three columns. It has to
    // go in before ORDER BY to be valid SQL.
    qbe.Zquery(QStringLiteral(" WHERE 1=0"));
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.RecordCount(), 0);
    EXPECT_EQ(data.FieldCount(), 3);
    EXPECT_EQ(data.CommandText(), "SELECT * FROM MOV WHERE 1=0 ORDER BY ID");
    // Starts again from the base statement: were 1=0 still there, the count would be 0.
    qbe.Zquery(QString());
    EXPECT_EQ(data.RecordCount(), 4);
}

TEST_F(TZSDBQbeTest, EditorCriteriaFilterTheStatement)
{
    qbe.Zquery(QString());
    // Matches Ana, which becomes ANA, but not ana maria, which becomes ANA MARIA.
    runEditor(1, QStringLiteral("ANA"));   // NAME, equal, case-insensitive
    EXPECT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(data.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(TZSDBQbeTest, HostileValuesOnlyFilter)
{
    qbe.Zquery(QString());
    for (const char* value : {"x' OR '1'='1", "'; DELETE FROM MOV; --", "Ana' /*", "a; DROP TABLE MOV"}) {
        runEditor(1, QString::fromUtf8(value));
        EXPECT_TRUE(data.Active()) << value;
        EXPECT_EQ(data.RecordCount(), 0) << value;
        // The text is the same for each value, with only :QBE1 in the place of the value. The
        // input travels whole as a parameter and is compared as one long name.
        EXPECT_EQ(server.statementsRun.last(), "SELECT * FROM MOV WHERE UPPER(NAME) = :QBE1 ORDER BY ID") << value;
        EXPECT_EQ(server.paramsSent.last().value(0).value, QString::fromUtf8(value).toUpper()) << value;
    }
    // Counted on the server, since the filtered dataset shows no rows whether or not the table is
    // intact.
    EXPECT_EQ(server.count("SELECT COUNT(*) FROM MOV"), 4);
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(TZSDBQbeTest, AValueThatDoesNotParseRunsNothing)
{
    qbe.Zquery(QString());
    const int runs = int(server.statementsRun.size());
    // Starts with a valid number, but the value is refused as a whole and not cut to 1.
    runEditor(0, QStringLiteral("1; DROP TABLE MOV"));   // ID is a number
    ASSERT_EQ(shownErrors.size(), 1);
    EXPECT_TRUE(shownErrors.front().contains(QStringLiteral("no es un número entero")));
    // An equal count means that no statement was sent, so the four rows on show are still those of
    // the earlier run.
    EXPECT_EQ(server.statementsRun.size(), runs);
    EXPECT_EQ(data.RecordCount(), 4);
}

TEST_F(TZSDBQbeTest, FixedConditionAndCriteriaJoinAfterTheBaseWhere)
{
    data.SetCommandText(QStringLiteral("SELECT * FROM MOV WHERE AMOUNT > 10 ORDER BY ID"));
    // Hands the dataset over again after its statement changed, before the query is run.
    qbe.SetDataset(&data);
    qbe.Tag = 1;
    qbe.query().SetCondicionFija({{{QStringLiteral("ID"), QString(), dataset::FieldType::Integer}, kit::QbeOperator::Less, QStringLiteral("4")}});
    qbe.query().SetCriterios({{{QStringLiteral("NAME"), QString(), dataset::FieldType::String}, kit::QbeOperator::BeginsWith, QStringLiteral("a")}});
    qbe.Ejecutar();
    // The base has a WHERE, so the conditions join with AND: the fixed one first, then the
    // criteria, all ahead of ORDER BY.
    EXPECT_EQ(data.CommandText(), "SELECT * FROM MOV WHERE AMOUNT > 10 AND ID < :QBEFIJO1 AND UPPER(NAME) LIKE :QBE1 ESCAPE '\\' ORDER BY ID");
    ASSERT_EQ(server.paramsSent.last().size(), 2);
    // The text 4 is converted to the field's type and sent as a number.
    EXPECT_EQ(server.paramsSent.last().at(0).value, QVariant(qint64(4)));
    // BeginsWith turns a into A%. Amount leaves records 2 to 4, ID under 4 leaves 2 and 3, and the
    // prefix leaves only ana maria.
    EXPECT_EQ(server.paramsSent.last().at(1).value, QVariant(QStringLiteral("A%")));
    EXPECT_EQ(data.RecordCount(), 1);

    // A later run sends only its own values, and the dataset's own stay.
    data.Params().CreateParam(dataset::FieldType::Integer, QStringLiteral("PROPIO")).SetValue(7);
    // Dropping the criteria must take QBE1 out of both the statement and the parameters, while the
    // fixed condition stays.
    qbe.query().SetCriterios({});
    qbe.Ejecutar();
    EXPECT_EQ(data.CommandText(), "SELECT * FROM MOV WHERE AMOUNT > 10 AND ID < :QBEFIJO1 ORDER BY ID");
    ASSERT_EQ(server.paramsSent.last().size(), 2);
    // The dataset's own parameter is kept and sent even though the statement does not mention it.
    EXPECT_EQ(server.paramsSent.last().at(0).name, "PROPIO");
    EXPECT_EQ(server.paramsSent.last().at(1).name, "QBEFIJO1");
    EXPECT_EQ(data.RecordCount(), 2);
}
