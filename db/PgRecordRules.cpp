// The triggers of the record rules and of the history on PostgreSQL.
#include "db/PgRecordRules.h"

#include "platform/appserver/MovementHistory.h"

#include <QStringList>

namespace db {

namespace {

// The clerk as the module writes ACT_USUA: each character Windows-1252
// cannot hold becomes "?", cut to the column. The session's role, not the
// current one, as for row security.
const QString kClerkCode = QStringLiteral(
    "left(regexp_replace(CAST(SESSION_USER AS VARCHAR), "
    "'[^\\x01-\\x7F\\xA0-\\xFF€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ]', '?', 'g'), 8)");

// The server's clock, to the second the module stores.
const QString kServerTime = QStringLiteral("CAST(date_trunc('second', clock_timestamp()) AS TIMESTAMP)");

// Pinned so that nothing a clerk's session sets (its search path, date
// style, float digits or time zone) changes what the triggers read or write.
const QString kPinned = QStringLiteral(
    "SET DateStyle = 'ISO, YMD' SET extra_float_digits = 1 SET TimeZone FROM CURRENT");

QString imputedMessage()
{
    return QStringLiteral("No se puede eliminar el registro si se encuentra en estado Imputado");
}

// An imputed movement is the accounting system's: no clerk changes or
// deletes it. The payroll that imputes it signs in as the tables' owner,
// the role these functions run as, and may.
QString rulesFunction()
{
    return QStringLiteral(
               "CREATE FUNCTION zelvar_nm_dmovs_reglas() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $zelvar$\n"
               "BEGIN\n"
               "  IF TG_OP <> 'INSERT' AND OLD.EST_MOVI = 'S' AND SESSION_USER <> CURRENT_USER THEN\n"
               "    RAISE EXCEPTION '%2';\n"
               "  END IF;\n"
               "  IF TG_OP = 'DELETE' THEN\n"
               "    RETURN OLD;\n"
               "  END IF;\n"
               "  NEW.ACT_USUA := %3;\n"
               "  NEW.ACT_HORA := %4;\n"
               "  NEW.ACT_ESTA := CASE TG_OP WHEN 'INSERT' THEN 'A' ELSE 'M' END;\n"
               "  RETURN NEW;\n"
               "END $zelvar$;\n"
               "CREATE TRIGGER zelvar_reglas BEFORE INSERT OR UPDATE OR DELETE ON NM_DMOVS\n"
               "  FOR EACH ROW EXECUTE FUNCTION zelvar_nm_dmovs_reglas();\n")
        .arg(kPinned, imputedMessage(), kClerkCode, kServerTime);
}

// One row per field; an update keeps only the fields it changed. An insert
// or update has its clerk and time in the stamp the rules just wrote.
QString historyFunction()
{
    QStringList fields;
    for (const appserver::HistoryField& field : appserver::historyFields()) {
        const QString name = QLatin1String(field.name);
        fields << QStringLiteral("('%1', CASE WHEN TG_OP <> 'INSERT' THEN CAST(OLD.%1 AS TEXT) END, "
                                 "CASE WHEN TG_OP <> 'DELETE' THEN CAST(NEW.%1 AS TEXT) END)")
                      .arg(name);
    }
    return QStringLiteral(
               "CREATE FUNCTION zelvar_nm_dmovs_historial() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $zelvar$\n"
               "DECLARE\n"
               "  cambio BIGINT := nextval('nm_hmovs_cambio');\n"
               "  movimiento INTEGER := CASE WHEN TG_OP = 'DELETE' THEN OLD.ID_DMOV ELSE NEW.ID_DMOV END;\n"
               "  empresa SMALLINT := CASE WHEN TG_OP = 'DELETE' THEN OLD.COD_EMPR ELSE NEW.COD_EMPR END;\n"
               "  usuario VARCHAR := CASE WHEN TG_OP = 'DELETE' THEN %2 ELSE NEW.ACT_USUA END;\n"
               "  hora TIMESTAMP := CASE WHEN TG_OP = 'DELETE' THEN %3 ELSE NEW.ACT_HORA END;\n"
               "BEGIN\n"
               "  INSERT INTO NM_HMOVS (NRO_CAMB, ID_DMOV, COD_EMPR, HIS_OPER, HIS_CAMP, HIS_ANTE, HIS_NUEV, HIS_USUA, HIS_HORA)\n"
               "  SELECT cambio, movimiento, empresa, CASE TG_OP WHEN 'INSERT' THEN 'A' WHEN 'UPDATE' THEN 'M' ELSE 'B' END,\n"
               "         C.CAMPO, C.ANTES, C.NUEVO, usuario, hora\n"
               "  FROM (VALUES %4) AS C (CAMPO, ANTES, NUEVO)\n"
               "  WHERE TG_OP <> 'UPDATE' OR C.ANTES IS DISTINCT FROM C.NUEVO;\n"
               "  RETURN NULL;\n"
               "END $zelvar$;\n"
               "CREATE TRIGGER zelvar_historial AFTER INSERT OR UPDATE OR DELETE ON NM_DMOVS\n"
               "  FOR EACH ROW EXECUTE FUNCTION zelvar_nm_dmovs_historial();\n")
        .arg(kPinned, kClerkCode, kServerTime, fields.join(QStringLiteral(",\n    ")));
}

// A note is signed by whoever writes it, as the server's own check wants.
QString notesFunction()
{
    return QStringLiteral(
               "CREATE FUNCTION zelvar_gn_notas_autor() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $zelvar$\n"
               "BEGIN\n"
               "  NEW.ACT_USUA := left(CAST(SESSION_USER AS VARCHAR), 8);\n"
               "  RETURN NEW;\n"
               "END $zelvar$;\n"
               "CREATE TRIGGER zelvar_autor BEFORE INSERT OR UPDATE ON GN_NOTAS\n"
               "  FOR EACH ROW EXECUTE FUNCTION zelvar_gn_notas_autor();\n")
        .arg(kPinned);
}

} // namespace

QString pgRecordRulesScript()
{
    QStringList functions{QStringLiteral("zelvar_nm_dmovs_reglas"), QStringLiteral("zelvar_nm_dmovs_historial"),
                          QStringLiteral("zelvar_gn_notas_autor")};
    QStringList pins;
    for (const QString& function : functions)
        pins << QStringLiteral("EXECUTE format('ALTER FUNCTION %1() SET search_path = %I, pg_temp', current_schema());\n"
                               "REVOKE ALL ON FUNCTION %1() FROM PUBLIC;")
                    .arg(function);
    return QStringLiteral("CREATE SEQUENCE nm_hmovs_cambio;\n") + rulesFunction() + historyFunction() + notesFunction()
        + QStringLiteral("DO $zelvar$ BEGIN\n") + pins.join(QLatin1Char('\n')) + QStringLiteral("\nEND $zelvar$;");
}

QString pgHistoryReadersScript()
{
    return QStringLiteral(
        "DO $zelvar$ DECLARE clerk record; BEGIN\n"
        "FOR clerk IN SELECT r.rolname FROM pg_catalog.pg_roles r JOIN GN_USUAR u ON u.USU_CODI = r.rolname LOOP\n"
        "EXECUTE format('GRANT SELECT ON NM_HMOVS TO %I', clerk.rolname);\n"
        "END LOOP; END $zelvar$;");
}

} // namespace db
