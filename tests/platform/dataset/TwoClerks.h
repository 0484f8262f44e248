#pragma once
// Two clerks on one fresh demo database, SQLite or PostgreSQL, each with its
// own connection and the movements of company 3, and a third connection to
// read what the database holds: for the tests of refused changes.

#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "tests/platform/appserver/BackendTargets.h"

namespace servertest {


inline const QString kDesc = QStringLiteral("MOV_DESC");
inline const QString kRef = QStringLiteral("MOV_REFE");
inline const QString kAmount = QStringLiteral("VAL_TRAN");
inline const QString kState = QStringLiteral("EST_MOVI");

// A clerk's connection and the movements of company 3, by key.
struct Clerk {
    explicit Clerk(const QString& target)
    {
        connection.attach(open(target));
        movements.RemoteServer = &connection;
        movements.SetProviderName(QStringLiteral("DtsPNmDmovs"));
        movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS"),
                          QStringLiteral("WHERE COD_EMPR = 3 ORDER BY ID_DMOV")});
        movements.Open();
    }

    void edit(int recNo, const QString& field, const QVariant& value)
    {
        movements.SetRecNo(recNo);
        movements.Edit();
        movements.FieldByName(field).SetValue(value);
        movements.Post();
    }
    void remove(int recNo)
    {
        movements.SetRecNo(recNo);
        movements.Delete();
    }
    void apply() { ASSERT_EQ(movements.ApplyUpdates(-1), 0); }
    QString text(const QString& field) const { return movements.FieldByName(field).AsString().trimmed(); }

    SDCOMConnection connection;
    SClientDataSet movements;
};

// On SQLite; TwoClerksTest below on the backend of its parameter.
class TwoClerks : public testing::Test {
protected:
    virtual Kind kind() const { return Kind::Sqlite; }

    void SetUp() override
    {
        const Targets::Target made = Targets::shared().fresh(kind(), 30);
        target = made.clerk;
        // These clerks edit and delete any of company 3's movements, which
        // the server allows only while they are pending.
        db::openWriter(made.admin, false)->script(QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = 'N' WHERE COD_EMPR = 3"));
        mine = std::make_unique<Clerk>(target);
        theirs = std::make_unique<Clerk>(target);
        ASSERT_GE(mine->movements.RecordCount(), 3);
        before = column(kDesc);
    }

    // The first movement: the other clerk writes its description and amount
    // and applies; this clerk's edit of the same description is refused.
    void refuseMyEditOfTheFirst()
    {
        theirs->edit(1, kDesc, QStringLiteral("SUYO"));
        theirs->edit(1, kAmount, 777.0);
        theirs->apply();
        mine->edit(1, kDesc, QStringLiteral("MIO"));
        mine->edit(1, kRef, QStringLiteral("REF-MIA"));
        ASSERT_EQ(mine->movements.ApplyUpdates(-1), 1);
    }

    // A column of the movements as a third connection reads them now.
    QStringList column(const QString& field)
    {
        Clerk reader(target);
        QStringList values;
        for (reader.movements.First(); !reader.movements.Eof(); reader.movements.Next())
            values << reader.text(field);
        return values;
    }

    QString target;
    std::unique_ptr<Clerk> mine;
    std::unique_ptr<Clerk> theirs;
    QStringList before;
};

class TwoClerksTest : public TwoClerks, public testing::WithParamInterface<Kind> {
protected:
    Kind kind() const override { return GetParam(); }
};

inline QString valueOf(const SClientDataSet& movements, const QVariantList& values, const QString& field)
{
    return values.at(movements.FieldByName(field).Index()).toString().trimmed();
}

} // namespace servertest
