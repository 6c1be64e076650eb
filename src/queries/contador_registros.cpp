/*
 * Counts stored capture records, split into banding ('A') and recovery ('R') rows of ANIAHO,
 * either over the whole base or only for sheets whose FechaCaptura falls in a given year. It also
 * supplies the SQL for the year combo. Both public counters go through Contar, which runs one
 * aggregate SELECT built from a FROM clause and an optional WHERE.
 */
#include "queries/contador_registros.h"

#include "core/conexion.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Una sola lectura para los dos tipos; 'desde' y 'condicion' acotan las capturas.
bool Contar(const QString& desde, const QString& condicion, const QVariantList& valores, CuentaRegistros* cuenta,
            QSqlError* error) {
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    // sum() of a comparison adds 1 for each matching row. ifnull turns the NULL that sum() returns
    // over zero rows into 0, so an empty table or year gives 0 and 0 instead of failing.
    const QString sql = QStringLiteral("SELECT ifnull(sum(ANIAHO.TipoRegistro = 'A'), 0) AS Anillamientos, "
                                       "ifnull(sum(ANIAHO.TipoRegistro = 'R'), 0) AS Recuperaciones FROM ") +
                        desde + condicion;
    if (!EjecutarSentencia(q, sql, valores) || !q.next()) {
        if (error) *error = q.lastError();
        return false;
    }
    cuenta->anillamientos = q.value(0).toLongLong();
    cuenta->recuperaciones = q.value(1).toLongLong();
    return true;
}

}  // namespace

QString ConsultaAnnosCaptura() {
    return QStringLiteral("SELECT DISTINCT CAST(strftime('%Y', ANICHO.FechaCaptura) AS INTEGER) AS Year FROM ANICHO "
                          "WHERE strftime('%Y', ANICHO.FechaCaptura) IS NOT NULL ORDER BY Year");
}

bool ContarRegistros(CuentaRegistros* cuenta, QSqlError* error) {
    return Contar(QStringLiteral("ANIAHO"), QString(), {}, cuenta, error);
}

bool ContarRegistrosAnno(int anno, CuentaRegistros* cuenta, QSqlError* error) {
    // The year is bound as a parameter. A sheet whose FechaCaptura strftime cannot read gives NULL
    // and matches no year. Records without a matching ANICHO row drop out of the inner join, so
    // they appear only in ContarRegistros.
    return Contar(QStringLiteral("ANIAHO INNER JOIN ANICHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera"),
                  QStringLiteral(" WHERE CAST(strftime('%Y', ANICHO.FechaCaptura) AS INTEGER) = ?"), {anno}, cuenta,
                  error);
}
