// The history table and the SQLite triggers that fill it, made from one
// list of the movement's columns.
#include "platform/appserver/MovementHistory.h"

#include "platform/appserver/SchemaText.h"

namespace appserver {

namespace {

// "A" insert, "M" update, "B" delete, and the row the change leaves or removes.
struct SqliteOperation {
    const char* trigger;
    const char* event;
    const char* code;
    const char* row;       // NEW or OLD: key and company
    bool hasOld, hasNew;
};

const SqliteOperation kSqliteOperations[] = {
    {"TR_NM_DMOVS_HIST_ALTA", "INSERT", "A", "NEW", false, true},
    {"TR_NM_DMOVS_HIST_MODIFICA", "UPDATE", "M", "NEW", true, true},
    {"TR_NM_DMOVS_HIST_BAJA", "DELETE", "B", "OLD", true, false},
};

QString sqliteFieldRows(const SqliteOperation& operation)
{
    QStringList rows;
    for (const HistoryField& field : historyFields()) {
        const QString name = QLatin1String(field.name);
        const QString before = operation.hasOld ? sqliteHistoryValue(field, QStringLiteral("OLD.") + name) : QStringLiteral("NULL");
        const QString after = operation.hasNew ? sqliteHistoryValue(field, QStringLiteral("NEW.") + name) : QStringLiteral("NULL");
        rows << QStringLiteral("SELECT '%1' AS CAMPO, %2 AS ANTES, %3 AS NUEVO").arg(name, before, after);
    }
    return rows.join(QStringLiteral("\n    UNION ALL "));
}

// The change number is the first history row's key: every field of one
// change reads the same, since the statement evaluates it once.
QString sqliteTrigger(const SqliteOperation& operation)
{
    // The clerk and the time of the movement's stamp: on SQLite there is no
    // other clock than the clerk's (and the local time costs more to read
    // than the rest of the trigger).
    const QString clerk = operation.hasNew ? QStringLiteral("rtrim(NEW.ACT_USUA, ' ')") : QStringLiteral("NULL");
    const QString now = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    const QString time = operation.hasNew ? QStringLiteral("COALESCE(NEW.ACT_HORA, %1)").arg(now) : now;
    const QString onlyChanged = operation.hasOld && operation.hasNew ? QStringLiteral("\n  WHERE C.ANTES IS NOT C.NUEVO")
                                                                     : QString();
    return QStringLiteral(
               "CREATE TRIGGER %1 AFTER %2 ON NM_DMOVS BEGIN\n"
               "  INSERT INTO NM_HMOVS (NRO_CAMB, ID_DMOV, COD_EMPR, HIS_OPER, HIS_CAMP, HIS_ANTE, HIS_NUEV, HIS_USUA, HIS_HORA)\n"
               "  SELECT (SELECT COALESCE(MAX(ID_HMOV), 0) + 1 FROM NM_HMOVS), %3.ID_DMOV, %3.COD_EMPR, '%4', C.CAMPO, C.ANTES,"
               " C.NUEVO, %5, %6\n"
               "  FROM (%7) AS C%8;\n"
               "END;")
        .arg(QLatin1String(operation.trigger), QLatin1String(operation.event), QLatin1String(operation.row),
             QLatin1String(operation.code), clerk, time, sqliteFieldRows(operation), onlyChanged);
}

} // namespace

const QList<HistoryField>& historyFields()
{
    static const QList<HistoryField> fields{
        {"ACT_USUA", false}, {"ACT_HORA", false}, {"ACT_ESTA", false}, {"COD_EMPR", false}, {"COD_EMPL", true},
        {"NRO_CONT", false}, {"FEC_PROC", false}, {"COD_CONC", false}, {"CUE_CODI", false}, {"COD_CCOS", false},
        {"ARB_SUCU", false}, {"ARB_CSUC", false}, {"ARB_PROY", false}, {"ARB_CPRO", false}, {"ARB_AREA", false},
        {"ARB_CARE", false}, {"TIP_APLI", false}, {"COD_TERC", true}, {"VAL_TRAN", true}, {"NAT_TRAN", false},
        {"MOV_DESC", false}, {"MOV_REFE", false}, {"PRO_NECH", true}, {"EST_MOVI", false}, {"EMP_CODI", false},
        {"VAL_BASE", true}, {"TER_CODA", false},
    };
    return fields;
}

QString sqliteHistoryValue(const HistoryField& field, const QString& valueSql)
{
    if (!field.isDouble)
        return valueSql;
    return QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN printf('%!.17g', %1) ELSE %1 END").arg(valueSql);
}

QString historyTableText()
{
    return QStringLiteral(
        "CREATE TABLE NM_HMOVS (\n"
        "  ID_HMOV INTEGER PRIMARY KEY,\n"
        "  NRO_CAMB INTEGER NOT NULL,\n"
        "  ID_DMOV INTEGER NOT NULL,\n"
        "  COD_EMPR SMALLINT,\n"
        "  HIS_OPER CHAR(1) NOT NULL,\n"
        "  HIS_CAMP VARCHAR(8) NOT NULL,\n"
        "  HIS_ANTE VARCHAR(60),\n"
        "  HIS_NUEV VARCHAR(60),\n"
        "  HIS_USUA VARCHAR(8),\n"
        "  HIS_HORA TIMESTAMP NOT NULL\n"
        ");\n"
        "CREATE INDEX IX_NM_HMOVS_MOVIMIENTO ON NM_HMOVS (ID_DMOV);\n"
        "CREATE INDEX IX_NM_HMOVS_EMPRESA ON NM_HMOVS (COD_EMPR, HIS_HORA);\n");
}

QString sqliteHistoryTriggers()
{
    QStringList triggers;
    for (const SqliteOperation& operation : kSqliteOperations)
        triggers << sqliteTrigger(operation);
    return triggers.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString sqliteSchemaText()
{
    return schemaText() + QLatin1Char('\n') + historyTableText() + sqliteHistoryTriggers();
}

QStringList historyObjectNames()
{
    QStringList names{QStringLiteral("NM_HMOVS"), QStringLiteral("IX_NM_HMOVS_MOVIMIENTO"),
                      QStringLiteral("IX_NM_HMOVS_EMPRESA")};
    for (const SqliteOperation& operation : kSqliteOperations)
        names << QLatin1String(operation.trigger);
    return names;
}

} // namespace appserver
