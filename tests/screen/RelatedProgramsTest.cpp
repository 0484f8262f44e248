// The related-program request: its texts, the late-bound call through a
// recording stand-in of the server method, and the real server's answer on
// the demo database.

#include "screen/RelatedPrograms.h"

#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/ServerTestSupport.h"

#include <gtest/gtest.h>

namespace {

const SessionCredentials kAna{QStringLiteral("ana"), QStringLiteral("s3cr3t"), QStringLiteral("3"), QStringLiteral("A")};

// Records each call and answers it with `answer` in the last argument.
class RecordingServer : public dataset::ServerInterface {
public:
    // One list element carries the whole comma text. It covers a plain entry, a quoted one whose
    // blank must survive, an empty one between two commas and a last short one.
    QVariant answer = QVariantList{QStringLiteral("modulos/a.odzl,\"modulos/b c.odzl\",,x")};
    QStringList methods;
    QList<dataset::MethodArg> argsSeen;

    void getRecords(const QString&, const QString&, const dataset::ParamList&, dataset::RowSink&) override {}
    QList<dataset::ChangeResult> applyUpdates(const QString&, const dataset::Delta&) override { return {}; }
    dataset::ServerIdentity identity() const override { return {}; }
    void callMethod(const QString& method, QList<dataset::MethodArg>& args) override
    {
        // The arguments are copied before the answer is written, so argsSeen keeps what the caller
        // sent. The answer then replaces the value of the last argument, and the empty check is
        // there because last() must not be called on an empty list.
        methods << method;
        argsSeen = args;
        if (!args.isEmpty())
            args.last().value = answer;
    }
};

TEST(RelatedProgramsTest, RequestQuotesTheFourProgramsWithoutBlanks)
{
    EXPECT_EQ(relatedProgramRequest(), QStringLiteral("\"ZNmctaco\",\"ZGnTerce\",\"ZNmContr\",\"ZBiEmple\""));
}

TEST(RelatedProgramsTest, TableTiesProgramsToLabelsAndKeys)
{
    // A null variable and field mark a program that has no key tied to it.
    const struct { const char* program; const char* label; const char* variable; const char* field; } expected[] = {
        {"ZNmctaco", "Lblcod_cuen", "cod_cuen", "CUE_CODI"},
        {"ZGnTerce", "Lblcod_terc", "cod_terc", "COD_TERC"},
        {"ZNmContr", "Label4", nullptr, nullptr},
        {"ZBiEmple", "Label5", nullptr, nullptr},
    };
    for (int i = 0; i < 4; ++i) {
        const RelatedProgram& related = kRelatedPrograms[i];
        EXPECT_EQ(QString::fromUtf16(related.program), QLatin1String(expected[i].program));
        EXPECT_STREQ(related.label, expected[i].label);
        // Both sides must agree on whether a key exists before its texts are compared, since a
        // null pointer has no text to convert. An entry with a missing key fails here and skips
        // the comparison below.
        EXPECT_EQ(related.keyVariable == nullptr, expected[i].variable == nullptr);
        if (related.keyVariable) {
            EXPECT_EQ(QString::fromUtf16(related.keyVariable), QLatin1String(expected[i].variable));
            EXPECT_EQ(QString::fromUtf16(related.keyField), QLatin1String(expected[i].field));
        }
    }
}

struct CredentialsCase {
    SessionCredentials credentials;
    const char* expected;
};

TEST(RelatedProgramsTest, CredentialsPutOneBlankAfterUserAndPasswordAndNoneBeforeTheType)
{
    // The last case shows that empty parts keep their separators: "ana", a blank, an empty
    // password, a blank, "3" and an empty type give "ana  3" with two blanks. In the second case
    // the blank inside the password passes through unquoted.
    const CredentialsCase cases[] = {
        {kAna, "ana s3cr3t 3A"},
        {{QStringLiteral("ana"), QStringLiteral("dos palabras"), QStringLiteral("12"), QStringLiteral("S")},
         "ana dos palabras 12S"},
        {{QStringLiteral("ana"), QString(), QStringLiteral("3"), QString()}, "ana  3"},
    };
    for (const CredentialsCase& item : cases)
        EXPECT_EQ(credentialsText(item.credentials), QString::fromUtf8(item.expected));
}

TEST(RelatedProgramsTest, CallsTheMethodWithItsFiveArgumentsByReferenceAndByValue)
{
    RecordingServer server;
    fetchRelatedEntries(server, kAna);

    ASSERT_EQ(server.methods, QStringList{QStringLiteral("BuscarPathProgramaArreglo")});
    // Fatal on a mismatch, because the checks below index positions 0 to 4.
    ASSERT_EQ(server.argsSeen.size(), 5);
    // Only the credentials text at index 1 goes by value. The fifth argument has to be by
    // reference, as the answer comes back in it.
    const bool byRef[] = {true, false, true, true, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(server.argsSeen.at(i).byRef, byRef[i]) << "argument " << i;
    // The request travels as a list with a single element, the same shape in which the answer
    // returns.
    EXPECT_EQ(server.argsSeen.at(0).value.toList(), QVariantList{relatedProgramRequest()});
    EXPECT_EQ(server.argsSeen.at(1).value.toString(), QStringLiteral("ana s3cr3t 3A"));
    EXPECT_EQ(server.argsSeen.at(2).value.toString(), QStringLiteral("A"));
    EXPECT_EQ(server.argsSeen.at(3).value.toString(), QStringLiteral("ana"));
}

TEST(RelatedProgramsTest, ElementZeroOfTheAnswerIsReadAsCommaText)
{
    RecordingServer server;
    // The four entries come back unquoted and in order, with the empty third one kept, so later
    // entries don't shift position.
    EXPECT_EQ(fetchRelatedEntries(server, kAna),
              (QStringList{QStringLiteral("modulos/a.odzl"), QStringLiteral("modulos/b c.odzl"), QString(),
                           QStringLiteral("x")}));
}

TEST(RelatedProgramsTest, AnAnswerWithoutElementsIsAnError)
{
    // A null variant and an empty list both lack an element zero. Each must raise an exception
    // instead of passing for a list with no entries.
    for (const QVariant& answer : {QVariant(), QVariant(QVariantList{})}) {
        RecordingServer server;
        server.answer = answer;
        EXPECT_THROW(fetchRelatedEntries(server, kAna), rtl::Exception);
    }
}

// Runs the same request against a server opened on a freshly created demo database, one for each
// test.
class RelatedProgramsOnDemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The database has to exist before the server opens it, and both calls use the same path.
        servertest::createDemo(file, 5);
        server = servertest::open(file);
    }

    // Declaration order matters: file is built from dir, and members are destroyed in reverse, so
    // the server is released before the temporary directory is removed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.sqlite"));
    std::unique_ptr<dataset::ServerInterface> server;
};

TEST_F(RelatedProgramsOnDemoTest, AnswersEachProgramsEntryInRequestOrder)
{
    const SessionCredentials demo{QStringLiteral("demo"), servertest::kPassword, QStringLiteral("3"), QStringLiteral("A")};
    // Callers can match answers to programs by position: the first path belongs to ZNmctaco, the
    // last to ZBiEmple.
    EXPECT_EQ(fetchRelatedEntries(*server, demo),
              (QStringList{QStringLiteral("modulos/CNmCtaco.odzl"), QStringLiteral("modulos/CGnTerce.odzl"),
                           QStringLiteral("modulos/CNmContr.odzl"), QStringLiteral("modulos/CBiEmple.odzl")}));
}

TEST_F(RelatedProgramsOnDemoTest, RefusesCredentialsThatAreNotTheSessions)
{
    // Only the password differs from the accepted credentials of the test above, so the refusal
    // can be put down to it.
    const SessionCredentials wrong{QStringLiteral("demo"), QStringLiteral("otra"), QStringLiteral("3"), QStringLiteral("A")};
    EXPECT_ANY_THROW(fetchRelatedEntries(*server, wrong));
}

} // namespace
