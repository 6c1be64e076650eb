#include "core/hojas.h"

#include "core/conexion.h"
#include "platform/mensajes.h"

#include <QSqlQuery>

namespace {

constexpr qint64 kTamBloque = 1000000;

bool esDeDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

QString FormatoNumHoja(const QString& prefijo, qint64 contador) {
    if (contador < 1 || contador > kContadorMaximoHoja) return QString();
    return prefijo + QStringLiteral("%1").arg(contador, 6, 10, QLatin1Char('0'));
}

QString ObtenerSiguienteNumHoja(qint64 codigo, const QString& prefijo) {
    // Doce cifras de prefijo más seis de contador caben en 64 bits.
    if (!esDeDigitos(prefijo) || prefijo.size() > 12) return QString();
    const qint64 base = prefijo.toLongLong() * kTamBloque;
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q,
                           QStringLiteral("SELECT Max(NumHoja) AS NumeroMayor FROM ANICHO "
                                          "WHERE CodAnillador = ? AND NumHoja > ? AND NumHoja <= ?"),
                           {codigo, base, base + kContadorMaximoHoja}) ||
        !q.next()) {
        MostrarErrorSQL(q.lastError());
        return QString();
    }
    const QVariant mayor = q.value(0);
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
