// The capture dialog on a pick list of 100,000 third parties: opening the
// dialog with every row loaded against opening the same statement on a
// plain dataset, and one keystroke of the incremental search against a
// linear scan of the list for the same leading text.

#include "benchmarks/support/RatioMain.h"
#include "capture/Captura.h"
#include "capture/PickerInvocation.h"
#include "db/CreateDatabase.h"
#include "db/DatabaseWriter.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TZPField.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kThirdParties = 100000;
constexpr int kCompany = 9;
const QString kPassword = QStringLiteral("clave-bench");

const QStringList kPickSql{QStringLiteral("SELECT COD_TERC, NOM_TERC, APE_TERC FROM GN_TERCE"),
                           QStringLiteral("WHERE COD_EMPR = 9")};

// Surnames in scattered order, so that a searched one can sit anywhere.
QString surname(int i)
{
    return QStringLiteral("APELLIDO%1").arg((qint64(i) * 7919) % kThirdParties, 6, 10, QLatin1Char('0'));
}

struct Session {
    QTemporaryDir dir;
    SDCOMConnection connection;

    Session()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_capture";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
        const QString file = dir.filePath(QStringLiteral("terceros.sqlite"));
        db::CreateOptions options;
        options.target = file;
        options.movements = 10;
        options.user = QStringLiteral("bench");
        options.password = kPassword;
        db::createDatabase(options);
        const QString count = QString::number(kThirdParties);
        db::openWriter(file, false)->script(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") + count
            + QStringLiteral(") INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) SELECT ")
            + QString::number(kCompany)
            + QStringLiteral(", i, 'NOMBRE ' || i, 'APELLIDO' || printf('%06d', (i * 7919) % ") + count
            + QStringLiteral(") FROM n"));
        connection.Open(QStringLiteral("DCOM"), QStringLiteral("ZELVAR"), file, QStringLiteral("bench"), kPassword);
    }

    static Session& shared()
    {
        static Session session;
        return session;
    }
};

void BM_OpenPlainDataSet(benchmark::State& state)
{
    Session& session = Session::shared();
    SClientDataSet plain;
    plain.SetProviderName(QStringLiteral("DtsPTemporal"));
    plain.RemoteServer = &session.connection;
    plain.SetSQL(kPickSql);
    const auto open = [&plain] {
        plain.Open();
        benchmark::DoNotOptimize(plain.RecordCount());
        plain.Close();
    };
    open();   // untimed: the database's pages come into memory
    for (auto _ : state)
        open();
}

// The whole pick: the empty first opening, the dialog shown with every row
// loaded and its field selector filled, closed as soon as it is ready.
void BM_OpenDialogWithAllRows(benchmark::State& state)
{
    Session& session = Session::shared();
    TCaptura dialog;
    Captura = &dialog;
    TZPField picker;
    picker.RemoteServer = &session.connection;
    picker.SQL = kPickSql;
    picker.Variables = QStringList{QStringLiteral("cod_terc")};
    picker.Titulos = QStringList{QStringLiteral("Código"), QStringLiteral("Nombres"), QStringLiteral("Apellidos")};
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&dialog] {
        if (dialog.isVisible() && dialog.CdsTmp->RecordCount() == kThirdParties && dialog.CmbCampos->count() == 3)
            dialog.reject();
    });
    ready.start(0);
    AbrirCaptura(&picker);   // untimed, as the plain open's first round
    for (auto _ : state)
        AbrirCaptura(&picker);
    // The picker goes; the unit must not keep pointing at it.
    Captura = nullptr;
    PickerActual = nullptr;
    TitulosActuales = nullptr;
}

// The texts typed, in lower case: whole surnames spread over the list, so
// that a scan stops anywhere in it, half way on average.
QStringList typedKeys()
{
    QStringList keys;
    for (int k = 0; k < 64; ++k)
        keys << surname(1 + int((qint64(k) * 15485863) % kThirdParties)).toLower();
    return keys;
}

void BM_IncrementalSearchKeystroke(benchmark::State& state)
{
    Session& session = Session::shared();
    TCaptura dialog;
    dialog.CdsTmp->RemoteServer = &session.connection;
    dialog.CdsTmp->SetSQL(kPickSql);
    dialog.ZSDBQbe1->SetDataset(dialog.CdsTmp);
    dialog.FormShow();
    dialog.CmbCampos->setCurrentIndex(2);   // APE_TERC
    const QStringList keys = typedKeys();
    dialog.edtBusqueda->setText(keys.first());   // the first search builds the index
    int k = 0;
    for (auto _ : state) {
        k = (k + 1) % int(keys.size());
        dialog.edtBusqueda->setText(keys.at(k));
        benchmark::DoNotOptimize(dialog.CdsTmp->RecNo());
    }
}

// What a search without the index costs: the surnames in a plain array of
// texts, scanned in order until one begins with the key, case-insensitively.
void BM_LinearScanOfTheList(benchmark::State& state)
{
    Session& session = Session::shared();
    SClientDataSet list;
    list.SetProviderName(QStringLiteral("DtsPTemporal"));
    list.RemoteServer = &session.connection;
    list.SetSQL(kPickSql);
    list.Open();
    const dataset::Field& column = list.FieldByName(QStringLiteral("APE_TERC"));
    std::vector<QString> surnames;
    for (int row = 0; row < list.RecordCount(); ++row)
        surnames.push_back(list.RecordValue(row, column).toString());
    const QStringList keys = typedKeys();
    int k = 0;
    for (auto _ : state) {
        k = (k + 1) % int(keys.size());
        const QString& key = keys.at(k);
        int found = -1;
        for (int row = 0; row < int(surnames.size()) && found < 0; ++row)
            if (surnames[size_t(row)].startsWith(key, Qt::CaseInsensitive))
                found = row;
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(BM_OpenPlainDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDialogWithAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalSearchKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearScanOfTheList)->Unit(benchmark::kMicrosecond);

ZELVAR_RATIO("capture_open_dialog_vs_plain_open", "BM_OpenDialogWithAllRows", "BM_OpenPlainDataSet", ZELVAR_AT_MOST, 1.5);
ZELVAR_RATIO("capture_keystroke_vs_linear_scan", "BM_IncrementalSearchKeystroke", "BM_LinearScanOfTheList",
             ZELVAR_AT_MOST, 0.01);
