/*
 * Database helpers for field sheets (ANICHO rows) and their captures (ANIAHO rows), all on the
 * shared Conexion(). One group builds the sheet list, where titles, field names and widths are
 * three parallel 30-entry lists matching the columns of ConsultaListaHojas. Another reads and
 * formats localities: TextoCombo and ConsultaComboLocalidades write the combo text as
 * "municipality   name .-. code", and PartirLocalidad splits it again. The rest decide ownership,
 * insert a sheet and give it its key, and delete one sheet or a range of sheets with their
 * captures inside a transaction. For a non-coordinator, queries restricted through
 * kHojasDelUsuario match the user's code in either CodAnillador or Anillador.
 */
#include "sheets/hojas_campo.h"

#include "core/clsClassMantenimientos.h"
#include "core/conexion.h"
#include "platform/ceder_paso.h"
#include "core/hojas.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Column value as trimmed text; a NULL gives an empty string.
QString Texto(const QSqlQuery& q, int columna) { return q.value(columna).toString().trimmed(); }

// Condición de las hojas de un usuario; con paréntesis para que no se lleve por delante a las
// demás condiciones del WHERE.
const QString kHojasDelUsuario = QStringLiteral("(ANICHO.CodAnillador = ? OR ANICHO.Anillador = ?)");

// Runs the locality query with the caller's WHERE condition and one bound value, and returns the
// first row. A failed query and a missing row both give nullopt. The inner join with ICAPRO drops
// a locality whose province code has no row there.
std::optional<DatosLocalidad> Localidad(const QString& condicion, const QVariant& valor) {
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    if (!EjecutarSentencia(q,
                           QStringLiteral("SELECT ANILOC.CodigoLocalidad, ANILOC.NombreLocalidad, "
                                          "ICAPRO.NombreProvincia, ANILOC.Municipio FROM ANILOC INNER JOIN ICAPRO "
                                          "ON ANILOC.CodigoProvincia = ICAPRO.CodigoProvincia WHERE ") +
                               condicion,
                           {valor}) ||
        !q.next())
        return std::nullopt;
    return DatosLocalidad{Texto(q, 0), Texto(q, 1), Texto(q, 2), Texto(q, 3)};
}

}  // namespace

// Entry i of the titles, field names and widths describes the same column. A change to one list
// must be made to all three and to the aliases of ConsultaListaHojas.
const QStringList& TitulosListaHojas() {
    static const QStringList t{"ID",
                               "Nº Hoja",
                               "Municipio",
                               "Paraje",
                               "Fecha captura",
                               "DifFecha",
                               "Habitat",
                               "Metodo",
                               "Nº Redes",
                               "Longitud red",
                               "Hora inicio",
                               "Hora fin",
                               "Campaña",
                               "Cod estación",
                               "Mañana fuerza viento",
                               "Mañana dirección viento",
                               "Mañana nubosidad",
                               "Mañana precipitación",
                               "Tarde fuerza viento",
                               "Tarde dirección viento",
                               "Tarde nubosidad",
                               "Tarde precipitación",
                               "Observaciones",
                               "v1",
                               "v2",
                               "v3",
                               "v4",
                               "v5",
                               "v6",
                               "Estado"};
    return t;
}

// The names match the AS aliases of ConsultaListaHojas in order; the column titled Paraje holds
// NombreLocalidad.
const QStringList& CamposListaHojas() {
    static const QStringList c{"IdCabecera",
                               "NumHoja",
                               "Municipio",
                               "NombreLocalidad",
                               "FechaCaptura",
                               "DifFecha",
                               "CodigoHabitat",
                               "CodigoMetodo",
                               "NumRedes",
                               "LongitudRed",
                               "HoraDesde",
                               "HoraHasta",
                               "Campanna",
                               "CodigoEstacion",
                               "MannanaCodigoFuerza",
                               "MannanaCodigoDireccion",
                               "MannanaCodigoNubosidad",
                               "MannanaCodigoLluvia",
                               "TardeCodigoFuerza",
                               "TardeCodigoDireccion",
                               "TardeCodigoNubosidad",
                               "TardeCodigoLluvia",
                               "Observaciones",
                               "Dato1",
                               "Dato2",
                               "Dato3",
                               "Dato4",
                               "Dato5",
                               "Dato6",
                               "Estado"};
    return c;
}

// Thirty widths, with 0 for the IdCabecera and DifFecha columns.
const QList<int>& AnchosListaHojas() {
    static const QList<int> a{0,    1300, 3500, 3500, 1300, 0,    800,  800,  1000, 1000,
                              1000, 1000, 1000, 1200, 1200, 1200, 1200, 1200, 1200, 1200,
                              1200, 1200, 3000, 500,  500,  500,  500,  500,  500,  1200};
    return a;
}

// Fills valores with the bound values: none for a coordinator, otherwise the user's code twice,
// one per placeholder in kHojasDelUsuario. Sheets whose CodLocalidad has no ANILOC row are left
// out by the inner join.
QString ConsultaListaHojas(bool coordinador, qint64 codigo, QVariantList* valores) {
    // FechaCaptura comes back as dd/mm/yyyy text. DifFecha counts whole days from 1900-01-01 to
    // it, the same number DiasDesde1900 gives.
    QString sql = QStringLiteral(
        "SELECT ANICHO.IdCabecera AS IdCabecera, ANICHO.NumHoja AS NumHoja, LOC.Municipio AS Municipio, "
        "LOC.NombreLocalidad AS NombreLocalidad, strftime('%d/%m/%Y', ANICHO.FechaCaptura) AS FechaCaptura, "
        "CAST(julianday(ANICHO.FechaCaptura) - julianday('1900-01-01') AS INTEGER) AS DifFecha, "
        "ANICHO.CodigoHabitat AS CodigoHabitat, ANICHO.CodigoMetodo AS CodigoMetodo, ANICHO.NumRedes AS NumRedes, "
        "ANICHO.LongitudRed AS LongitudRed, ANICHO.HoraDesde AS HoraDesde, ANICHO.HoraHasta AS HoraHasta, "
        "ANICHO.Campanna AS Campanna, ANICHO.CodigoEstacion AS CodigoEstacion, "
        "ANICHO.MannanaCodigoFuerza AS MannanaCodigoFuerza, ANICHO.MannanaCodigoDireccion AS MannanaCodigoDireccion, "
        "ANICHO.MannanaCodigoNubosidad AS MannanaCodigoNubosidad, ANICHO.MannanaCodigoLluvia AS MannanaCodigoLluvia, "
        "ANICHO.TardeCodigoFuerza AS TardeCodigoFuerza, ANICHO.TardeCodigoDireccion AS TardeCodigoDireccion, "
        "ANICHO.TardeCodigoNubosidad AS TardeCodigoNubosidad, ANICHO.TardeCodigoLluvia AS TardeCodigoLluvia, "
        "ANICHO.Observaciones AS Observaciones, ANICHO.Dato1 AS Dato1, ANICHO.Dato2 AS Dato2, "
        "ANICHO.Dato3 AS Dato3, ANICHO.Dato4 AS Dato4, ANICHO.Dato5 AS Dato5, ANICHO.Dato6 AS Dato6, "
        "ANICHO.Estado AS Estado "
        "FROM ANICHO INNER JOIN ANILOC AS LOC ON ANICHO.CodLocalidad = LOC.CodigoLocalidad ");
    // Cleared first, so a list passed in with values ends up holding only this query's values.
    valores->clear();
    if (!coordinador) {
        sql += QStringLiteral("WHERE ") + kHojasDelUsuario + QLatin1Char(' ');
        *valores << QVariant(codigo) << QVariant(codigo);
    }
    return sql + QStringLiteral("ORDER BY ANICHO.NumHoja");
}

// Days from 1 January 1900: 1 March 1900 gives 59 (31 + 28, since 1900 is not a leap year). An
// invalid date gives 0, as QDate::daysTo does.
qint64 DiasDesde1900(const QDate& fecha) { return QDate(1900, 1, 1).daysTo(fecha); }

// Undoes the combo text: it drops everything from ".-." on, trims, then splits at the first run of
// three spaces. "Soto   Vega .-. 12" gives {"Soto", "Vega"}; text with no triple space gives
// {whole text, empty}.
QStringList PartirLocalidad(const QString& textoLocalidad) {
    QString parte = textoLocalidad;
    const qsizetype separador = parte.indexOf(QLatin1String(".-."));
    if (separador >= 0) parte = parte.left(separador);
    parte = parte.trimmed();
    const qsizetype blancos = parte.indexOf(QLatin1String("   "));
    if (blancos < 0) return {parte, QString()};
    return {parte.left(blancos), parte.mid(blancos + 3).trimmed()};
}

// True for a blank ringer and for any text that doesn't read as a non-zero number, so "0", " 00 "
// and "abc" all count.
bool AnilladorSinDueno(const QString& anillador) {
    const QString t = anillador.trimmed();
    return t.isEmpty() || t.toLongLong() == 0;
}

// The sheet is the user's when either field reads as a number equal to codigo. A field that
// doesn't parse never matches, so blank fields don't match even a code of 0.
bool HojaDelUsuario(const QString& codAnillador, const QString& anillador, qint64 codigo) {
    bool ok = false;
    const qint64 cod = codAnillador.trimmed().toLongLong(&ok);
    if (ok && cod == codigo) return true;
    const qint64 ani = anillador.trimmed().toLongLong(&ok);
    return ok && ani == codigo;
}

// The ANIMAT row is the lowest IdAni whose group code or ringer code equals the sheet's
// CodAnillador, so the code may name either a ringer or a group. Both joins are inner: with no
// such locality or ANIMAT row, no row comes back and the result is false. error is set only when
// the query reported one, and p is written only on success.
bool LeerPropietarioHoja(qint64 idCabecera, PropietarioHoja* p, QSqlError* error) {
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral(
        "SELECT ANICHO.CodAnillador, ANIMAT.CodigoAnillador, ANIMAT.NombreAnillador, ANIMAT.CodigoGrupo, "
        "ANIMAT.NombreGrupo, ANIMAT.CodigoEntidad, ANIMAT.NombreEntidad, ANICHO.CodLocalidad, "
        "ANILOC.CodigoLocalidad, ANICHO.Anillador "
        "FROM ANICHO INNER JOIN ANILOC ON ANILOC.CodigoLocalidad = ANICHO.CodLocalidad "
        "INNER JOIN ANIMAT ON ANIMAT.IdAni = (SELECT M.IdAni FROM ANIMAT M WHERE M.CodigoGrupo = ANICHO.CodAnillador "
        "OR M.CodigoAnillador = ANICHO.CodAnillador ORDER BY M.IdAni LIMIT 1) "
        "WHERE ANICHO.IdCabecera = ? ORDER BY ANIMAT.IdAni LIMIT 1");
    if (!EjecutarSentencia(q, sql, {QVariant(idCabecera)})) {
        if (error) *error = q.lastError();
        return false;
    }
    if (!q.next()) {
        if (error && q.lastError().isValid()) *error = q.lastError();
        return false;
    }
    *p = PropietarioHoja{Texto(q, 0), Texto(q, 1), Texto(q, 2), Texto(q, 3), Texto(q, 4),
                         Texto(q, 5), Texto(q, 6), Texto(q, 8), Texto(q, 9)};
    return true;
}

// Removes only trailing blanks, giving the same text as the rtrim expression of
// ConsultaComboLocalidades, which PartirLocalidad can split back.
QString DatosLocalidad::TextoCombo() const {
    auto sinFinal = [](QString t) {
        while (t.endsWith(QLatin1Char(' '))) t.chop(1);
        return t;
    };
    return sinFinal(municipio) + QStringLiteral("   ") + sinFinal(nombreLocalidad) + QStringLiteral(" .-. ") +
           codigoLocalidad;
}

std::optional<DatosLocalidad> LocalidadPorId(const QVariant& idLocalidad) {
    // An invalid or null id returns nullopt without running a query.
    if (!idLocalidad.isValid() || idLocalidad.isNull()) return std::nullopt;
    return Localidad(QStringLiteral("ANILOC.IdLocalidad = ?"), idLocalidad);
}

std::optional<DatosLocalidad> LocalidadPorCodigo(const QString& codigoLocalidad) {
    return Localidad(QStringLiteral("ANILOC.CodigoLocalidad = ?"), codigoLocalidad);
}

// Each combo row has the display text in the TextoCombo format, with IdLocalidad as its second
// column; NULL parts become empty strings.
QString ConsultaComboLocalidades() {
    return QStringLiteral(
        "SELECT rtrim(ifnull(Municipio,'')) || '   ' || rtrim(ifnull(NombreLocalidad,'')) || ' .-. ' || "
        "CodigoLocalidad AS Localidad, IdLocalidad FROM ANILOC ORDER BY Municipio, NombreLocalidad");
}

// When several sheets share a number, the one with the lowest IdCab wins. 0 means none was found
// or the query failed.
qint64 IdCabeceraDeNumHoja(qint64 numHoja) {
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    if (!EjecutarSentencia(q, QStringLiteral("SELECT IdCabecera FROM ANICHO WHERE NumHoja = ? ORDER BY IdCab LIMIT 1"),
                           {QVariant(numHoja)}) ||
        !q.next())
        return 0;
    return q.value(0).toLongLong();
}

// Inserts the sheet held by m and gives it its key in one transaction, returning the new IdCab, or
// 0 after an error is shown. The insert leaves IdCabecera at -1; the newest such row is then found
// and its IdCabecera set to its own IdCab.
qint64 InsertarHojaNueva(clsClassMantenimientos& m) {
    QSqlDatabase db = Conexion();
    Transaccion transaccion(db);
    QSqlError error = transaccion.Error();
    if (error.isValid() || !SaltarClavesGuardadas(db, &error)) {
        MostrarErrorSQL(error);
        return 0;
    }
    // La clase muestra su propio cuadro si el alta falla.
    if (!m.InsertarRegistro()) return 0;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // La fila recién insertada es la de contador más alto con la clave provisional.
    if (!EjecutarSentencia(q, QStringLiteral("SELECT IdCab FROM ANICHO WHERE IdCabecera = -1 ORDER BY IdCab DESC LIMIT 1")) ||
        !q.next()) {
        MostrarErrorSQL(q.lastError());
        return 0;
    }
    const qint64 id = q.value(0).toLongLong();
    // finish() releases the SELECT before the UPDATE runs on the same connection.
    q.finish();
    QSqlQuery u(db);
    // Solo la fila nueva: una hoja que ya estuviera con el -1 no toma su clave.
    if (!EjecutarSentencia(u, QStringLiteral("UPDATE ANICHO SET IdCabecera = IdCab WHERE IdCab = ?"), {QVariant(id)}) ||
        (transaccion.Iniciada() && !transaccion.Confirmar())) {
        // Shows the UPDATE's error if it had one, otherwise the transaction's.
        MostrarErrorSQL(u.lastError().type() != QSqlError::NoError ? u.lastError() : transaccion.Error());
        return 0;
    }
    return id;
}

// Deletes a sheet's captures by IdCabecera, then the sheet through m, and returns false after
// showing any error.
bool EliminarHojaYCapturas(clsClassMantenimientos& m, qint64 idCabecera) {
    QSqlDatabase db = Conexion();
    Transaccion transaccion(db);
    if (transaccion.Error().isValid()) {
        MostrarErrorSQL(transaccion.Error());
        return false;
    }
    QSqlQuery q(db);
    if (!EjecutarSentencia(q, QStringLiteral("DELETE FROM ANIAHO WHERE IdCabecera = ?"), {QVariant(idCabecera)})) {
        MostrarErrorSQL(q.lastError());
        return false;
    }
    // Dentro de esta transacción la clase no abre otra: si falla, se deshacen también las capturas.
    if (!m.EliminarRegistro(true)) return false;
    if (transaccion.Iniciada() && !transaccion.Confirmar()) {
        MostrarErrorSQL(transaccion.Error());
        return false;
    }
    return true;
}

// Rows for the range lists: NumHoja and "ringer name (dd/mm/yyyy)". A sheet joins ANIMAT through
// either the ringer code or the group code, so a sheet with no matching ANIMAT row is not offered.
QString ConsultaHojasRango(bool coordinador, qint64 codigo, QVariantList* valores) {
    QString sql = QStringLiteral(
        "SELECT ANICHO.NumHoja AS NumHoja, ifnull(ANIMAT.NombreAnillador,'') || ' (' || "
        "ifnull(strftime('%d/%m/%Y', ANICHO.FechaCaptura),'') || ')' AS Clave "
        "FROM ANIMAT INNER JOIN ANICHO ON (ANIMAT.CodigoAnillador = ANICHO.CodAnillador "
        "OR ANICHO.CodAnillador = ANIMAT.CodigoGrupo) ");
    valores->clear();
    if (!coordinador) {
        sql += QStringLiteral("WHERE ") + kHojasDelUsuario + QLatin1Char(' ');
        *valores << QVariant(codigo) << QVariant(codigo);
    }
    return sql + QStringLiteral("ORDER BY ANICHO.NumHoja");
}

// Lowest or highest NumHoja. For a non-coordinator, only sheets whose CodAnillador is the user's
// code count here; Anillador is not checked. No sheets gives true with extremo empty; only a
// failed query gives false.
bool ExtremoRango(bool minimo, bool coordinador, qint64 codigo, std::optional<qint64>* extremo, QSqlError* error) {
    QString sql = minimo ? QStringLiteral("SELECT Min(NumHoja) AS MinHoja FROM ANICHO ")
                         : QStringLiteral("SELECT Max(NumHoja) AS MaxHoja FROM ANICHO ");
    QVariantList valores;
    if (!coordinador) {
        sql += QStringLiteral(" WHERE ANICHO.CodAnillador = ? ");
        valores << QVariant(codigo);
    }
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    if (!EjecutarSentencia(q, sql, valores) || !q.next()) {
        if (error) *error = q.lastError();
        return false;
    }
    *extremo = q.value(0).isNull() ? std::nullopt : std::optional<qint64>(q.value(0).toLongLong());
    return true;
}

bool BorrarRangoHojas(qint64 inicio, qint64 fin, bool coordinador, qint64 codigo, QSqlError* error,
                      const std::function<void(qint64, qint64)>& avance) {
    // BETWEEN includes both ends: 10 and 12 cover sheets 10, 11 and 12.
    QString condicion = QStringLiteral("ANICHO.NumHoja BETWEEN ? AND ?");
    QVariantList valores{QVariant(inicio), QVariant(fin)};
    if (!coordinador) {
        condicion += QStringLiteral(" AND ") + kHojasDelUsuario;
        valores << QVariant(codigo) << QVariant(codigo);
    }
    QSqlDatabase db = Conexion();
    Transaccion transaccion(db);
    QSqlQuery q(db), capturas(db), cabecera(db);
    // Copies the statement's error to the caller and returns false; every failure leaves before
    // the commit.
    const auto fallo = [error](const QSqlQuery& sentencia) {
        if (error) *error = sentencia.lastError();
        return false;
    };
    if (transaccion.Error().isValid()) {
        if (error) *error = transaccion.Error();
        return false;
    }
    // Las hojas del rango se leen antes de borrar nada y se borran de una en una, para ceder el
    // paso entre ellas; todo sigue en la transacción.
    if (!EjecutarSentencia(q, QStringLiteral("SELECT ANICHO.IdCab, ANICHO.IdCabecera FROM ANICHO WHERE ") + condicion,
                           valores))
        return fallo(q);
    QList<QPair<qint64, QVariant>> hojas;
    while (q.next()) hojas << qMakePair(q.value(0).toLongLong(), q.value(1));
    // A read error after some rows stops before anything is deleted.
    if (q.lastError().isValid()) return fallo(q);
    q.finish();
    // Each delete is prepared once and rebound for every sheet: captures by IdCabecera, the sheet
    // by IdCab.
    if (!capturas.prepare(QStringLiteral("DELETE FROM ANIAHO WHERE IdCabecera = ?"))) return fallo(capturas);
    if (!cabecera.prepare(QStringLiteral("DELETE FROM ANICHO WHERE IdCab = ?"))) return fallo(cabecera);
    const qint64 total = hojas.size();
    for (qint64 i = 0; i < total; ++i) {
        // Primero las capturas: huérfanas seguirían contando como duplicadas.
        capturas.addBindValue(hojas[i].second);
        if (!capturas.exec()) return fallo(capturas);
        cabecera.addBindValue(hojas[i].first);
        if (!cabecera.exec()) return fallo(cabecera);
        // avance gets the count done, starting at 1, and the total. An empty range runs no
        // iteration, still commits and returns true.
        if (avance) avance(i + 1, total);
        plataforma::Ceder();
    }
    if (transaccion.Iniciada() && !transaccion.Confirmar()) {
        if (error) *error = transaccion.Error();
        return false;
    }
    return true;
}
