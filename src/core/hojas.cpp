/*
 * Numbers field sheets and keeps the per-installation key counter for ANICHO. Sheet numbers are
 * the owner prefix times one million plus a six-digit counter, found from the largest existing
 * number in that prefix's block. Sheet keys come from the AUTOINCREMENT counter stored in
 * sqlite_sequence: SembrarContadorHojas moves it once to a random range, and SaltarClavesGuardadas
 * moves it past keys already taken by received sheets before a new sheet is added.
 */
#include "core/hojas.h"

#include "core/conexion.h"
#include "platform/mensajes.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// One block per prefix: prefix 123456 owns the numbers 123456000001 to 123456999999.
constexpr qint64 kTamBloque = 1000000;

// An empty text is not a prefix. Only ASCII '0' to '9' are accepted, so signs and spaces are
// rejected.
bool esDeDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// El contador de hojas (IdCab) queda en ese valor: la siguiente hoja toma el que le sigue.
bool PonerContadorHojas(QSqlQuery& q, qint64 valor) {
    // The sqlite_sequence row for ANICHO may not exist yet, so one is inserted with 0 before the
    // update.
    return EjecutarSentencia(q, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT 'ANICHO', 0 "
                                               "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'ANICHO')")) &&
           EjecutarSentencia(q, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = 'ANICHO'"), {valor});
}

}  // namespace

QString FormatoNumHoja(const QString& prefijo, qint64 contador) {
    // Counters outside 1 to 999999 give "", so the result never runs into the next prefix's block.
    if (contador < 1 || contador > kContadorMaximoHoja) return QString();
    return prefijo + QStringLiteral("%1").arg(contador, 6, 10, QLatin1Char('0'));
}

QString ObtenerSiguienteNumHoja([[maybe_unused]] qint64 codigo, const QString& prefijo) {
    // The length limit is the digit count of kCodigoMaximoHoja (12). Together with the six counter
    // digits, the number stays within a qint64.
    if (!esDeDigitos(prefijo) || prefijo.size() > QString::number(kCodigoMaximoHoja).size()) return QString();
    const qint64 base = prefijo.toLongLong() * kTamBloque;
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q,
                           QStringLiteral("SELECT Max(NumHoja) AS NumeroMayor FROM ANICHO "
                                          "WHERE NumHoja > ? AND NumHoja <= ?"),
                           {base, base + kContadorMaximoHoja}) ||
        !q.next()) {
        MostrarErrorSQL(q.lastError());
        return QString();
    }
    const QVariant mayor = q.value(0);
    // Example: prefix "123456" gives base 123456000000. If the largest number is 123456000041, the
    // counter is 42 and the result is "123456000042". An empty block gives 1.
    const qint64 contador = mayor.isNull() ? 1 : mayor.toLongLong() - base + 1;
    if (contador > kContadorMaximoHoja) {
        plataforma::MostrarMensaje(
            QStringLiteral("No quedan números de hoja para el código %1: ya existe la hoja %2.").arg(prefijo,
                                                                                                     mayor.toString()),
            plataforma::Botones::Aceptar, plataforma::Icono::Stop, QStringLiteral("Nueva hoja de campo"));
        return QString();
    }
    return FormatoNumHoja(prefijo, contador);
}

bool SembrarContadorHojas(QSqlDatabase db) {
    Transaccion t(db);
    if (!t.Iniciada()) return false;
    QSqlQuery q(db);
    // The scalar subquery always returns one row, holding NULL when ANICHO has no sequence row
    // yet. NULL reads as 0, so the counter is seeded.
    if (!q.exec(QStringLiteral("SELECT (SELECT seq FROM sqlite_sequence WHERE name = 'ANICHO')")) || !q.next())
        return false;
    // Las claves guardadas no cambian: quien las recibió las usa para sustituir lo que se le envió.
    if (q.value(0).toLongLong() >= kTramoInstalacion) return true;
    q.finish();
    // The random value is in [1, 2^31). Multiplied by 2^32 it gives a base that is never 0, so the
    // check above recognises the counter as already seeded.
    const qint64 base = QRandomGenerator::system()->bounded(quint32(1), quint32(1) << 31) * kTramoInstalacion;
    return PonerContadorHojas(q, base) && t.Confirmar();
}

bool SaltarClavesGuardadas(QSqlDatabase db, QSqlError* error) {
    QSqlQuery q(db);
    // Si la clave que sigue al contador ya la lleva una hoja (recibida), el final del tramo de
    // claves seguidas ocupadas que empieza en ella.
    if (!EjecutarSentencia(q, QStringLiteral(
            "WITH c(v) AS (SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = 'ANICHO'), 0), "
            "ifnull((SELECT max(IdCab) FROM ANICHO), 0))) "
            "SELECT (SELECT min(a.IdCabecera) FROM ANICHO a WHERE a.IdCabecera > c.v AND NOT EXISTS "
            "(SELECT 1 FROM ANICHO b WHERE b.IdCabecera = a.IdCabecera + 1)) "
            "FROM c WHERE EXISTS (SELECT 1 FROM ANICHO WHERE IdCabecera = c.v + 1)"))) {
        // The CTE takes the larger of the counter and the highest stored IdCab as the last key
        // used. A row comes back only when the next key, v+1, is already taken.
        if (error) *error = q.lastError();
        return false;
    }
    // No row means the next key is free, and the counter is left unchanged.
    if (!q.next()) return true;
    // The smallest taken key above v with no key after it. Example: v=10 with keys 11, 12, 13 and
    // 20 gives 13, so the next sheet gets 14.
    const qint64 ocupada = q.value(0).toLongLong();
    q.finish();
    if (PonerContadorHojas(q, ocupada)) return true;
    if (error) *error = q.lastError();
    return false;
}
