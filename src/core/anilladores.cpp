/*
 * Converts between the matriculation window's text boxes and rows of ANIMAT. Anillador and group
 * codes are stored as integers, the entity code as six-digit text, and the coordinator flag as 0
 * or 1. BuscarFichaAnillador reads one row by code into a FichaAnillador. GrabarFichaAnillador
 * either updates the row with that code or inserts a new one in a transaction that first uses -1
 * as the key and then copies IdAni into it. PonerUsuarioActual copies a ficha into the global
 * current-user state, first running the single callback stored by AvisarCambioUsuario when the
 * code or the coordination changes.
 */
#include "core/anilladores.h"

#include "core/conexion.h"
#include "core/estado.h"

#include <QSqlQuery>

#include <utility>

namespace {

// Los códigos de anillador y grupo se guardan como enteros; una caja vacía, como nulo.
QVariant codigo(const QString& texto) {
    // Example: " 12 " trims to "12" and binds as the integer 12. An empty box or "12a" fails
    // toLongLong and binds a typed null, so the column gets NULL rather than 0.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::LongLong));
}

QString texto(const QVariant& v) {
    if (v.isNull()) return QString();
    // A real value such as 123456.0 goes through toLongLong, so it shows as "123456" instead of
    // "123456.0".
    if (v.typeId() == QMetaType::Double) return QString::number(v.toLongLong());
    return v.toString();
}

// El código de entidad es texto de seis cifras que conserva sus ceros; vacío, nulo.
QVariant codigoEntidad(const QString& texto) {
    const QString t = texto.trimmed();
    // A null typed QString binds as NULL. Other text keeps its leading zeros, e.g. " 001234 "
    // becomes "001234".
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

// Una fila antigua con el código de entidad guardado como número perdió sus ceros: se le devuelven.
QString textoEntidad(const QVariant& v) {
    // Example: a stored integer 1234 is shown as "001234". A number with more than six digits
    // keeps its full length.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
        return QStringLiteral("%1").arg(v.toLongLong(), 6, 10, QLatin1Char('0'));
    return texto(v);
}

std::function<void()>& avisoCambioUsuario() {
    // Holds the one callback. Each AvisarCambioUsuario call replaces it, and an empty function
    // means no callback.
    static std::function<void()> aviso;
    return aviso;
}

}  // namespace

// Only the length in characters is checked, not whether they are digits: "ABCDEF" passes and
// "12345" does not.
bool LongitudCodigoValida(const QString& codigo) { return codigo.isEmpty() || codigo.size() == 6; }

bool ValorVerdadero(const QVariant& valor) {
    if (valor.isNull()) return false;
    switch (valor.typeId()) {
    case QMetaType::Bool: return valor.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // Every integer type counts as true when it is non-zero. Other types fall through to the text
    // rules below.
    case QMetaType::ULongLong: return valor.toLongLong() != 0;
    case QMetaType::Double: return valor.toDouble() != 0.0;
    default: break;
    }
    const QString t = valor.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0)
        return true;
    // Text falls back to a number that may use a decimal comma: "0,5" reads as 0.5 and is true,
    // "0" is false, and "sí" fails to parse and is false.
    bool ok = false;
    const double n = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && n != 0.0;
}

DatoQueFalta PrimerDatoQueFalta(const FichaAnillador& f) {
    const struct {
        const QString& valor;
        const char* control;
        const char* campo;
    } orden[] = {
        {f.codigoAnillador, "txtCodAnillador", "Código de Anillador"},
        {f.codigoGrupo, "txtCodGrupo", "Código de Grupo"},
        {f.codigoEntidad, "txtCodEntidad", "Código de Entidad"},
        {f.nombreAnillador, "txtAnillador", "Nombre de Anillador"},
        {f.nombreGrupo, "txtGrupo", "Nombre de Grupo"},
        {f.nombreEntidad, "txtEntidad", "Nombre de Entidad"},
    };
    // Whitespace-only counts as missing. The codes come before the names, so a missing code is
    // always reported first. The default return has an empty control, which means nothing is
    // missing.
    for (const auto& o : orden)
        if (o.valor.trimmed().isEmpty())
            return {QString::fromLatin1(o.control),
                    QStringLiteral("El campo %1 es obligatorio").arg(QString::fromUtf8(o.campo))};
    return {};
}

ResultadoBusqueda BuscarFichaAnillador(const QString& cod, FichaAnillador* ficha, QSqlError* error) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q,
                           QStringLiteral("SELECT CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, "
                                          "NombreGrupo, CodigoEntidad, NombreEntidad FROM ANIMAT "
                                          "WHERE CodigoAnillador = ?"),
                           {codigo(cod)})) {
        // The error is filled only on a failed statement. NoEncontrado leaves *error untouched.
        if (error) *error = q.lastError();
        return ResultadoBusqueda::Error;
    }
    // Only the first row is read.
    if (!q.next()) return ResultadoBusqueda::NoEncontrado;
    if (ficha) {
        ficha->codigoAnillador = texto(q.value(0));
        ficha->nombreAnillador = texto(q.value(1));
        // Whatever the column holds is normalised to 1 or 0 through ValorVerdadero.
        ficha->coordinadorGrupo = ValorVerdadero(q.value(2)) ? 1 : 0;
        ficha->codigoGrupo = texto(q.value(3));
        ficha->nombreGrupo = texto(q.value(4));
        ficha->codigoEntidad = textoEntidad(q.value(5));
        ficha->nombreEntidad = texto(q.value(6));
    }
    return ResultadoBusqueda::Encontrado;
}

bool GrabarFichaAnillador(const FichaAnillador& f, bool existe, QSqlError* error) {
    QSqlDatabase db = Conexion();
    QSqlQuery q(db);
    auto fallo = [&] {
        if (error) *error = q.lastError();
        return false;
    };
    if (existe) {
        if (!EjecutarSentencia(q,
                               QStringLiteral("UPDATE ANIMAT SET NombreAnillador = ?, CoordinadorGrupo = ?, "
                                              "CodigoGrupo = ?, NombreGrupo = ?, CodigoEntidad = ?, "
                                              "NombreEntidad = ? WHERE CodigoAnillador = ?"),
                               {f.nombreAnillador, f.coordinadorGrupo, codigo(f.codigoGrupo), f.nombreGrupo,
                                codigoEntidad(f.codigoEntidad), f.nombreEntidad, codigo(f.codigoAnillador)}))
            return fallo();
        // Sin fila con ese código no se ha grabado nada: no es un éxito.
        if (q.numRowsAffected() < 1) {
            // This built error lets callers show the empty update in the same way as a database
            // error.
            if (error)
                *error = QSqlError(QStringLiteral("Nidora"),
                                   QStringLiteral("No hay ningún anillador con el código %1: no se ha grabado nada.")
                                       .arg(f.codigoAnillador),
                                   QSqlError::StatementError);
            return false;
        }
        return true;
    }
    // Las dos sentencias de la clave provisional van juntas: nunca queda una fila con -1.
    Transaccion t(db);
    // The transaction could not be opened, so nothing has run yet.
    if (t.Error().isValid()) {
        if (error) *error = t.Error();
        return false;
    }
    if (!EjecutarSentencia(q,
                           QStringLiteral("INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, "
                                          "CoordinadorGrupo, CodigoGrupo, NombreGrupo, CodigoEntidad, "
                                          "NombreEntidad) VALUES (-1, ?, ?, ?, ?, ?, ?, ?)"),
                           {codigo(f.codigoAnillador), f.nombreAnillador, f.coordinadorGrupo, codigo(f.codigoGrupo),
                            f.nombreGrupo, codigoEntidad(f.codigoEntidad), f.nombreEntidad}))
        return fallo();
    // Copies the counter value IdAni into the key of the row just inserted, found by its code,
    // which replaces the provisional -1.
    if (!EjecutarSentencia(q, QStringLiteral("UPDATE ANIMAT SET IdAnillador = IdAni WHERE CodigoAnillador = ?"),
                           {codigo(f.codigoAnillador)}))
        return fallo();
    // A commit is attempted only when this Transaccion began a transaction. A failed commit is
    // reported with the transaction's own error.
    if (t.Iniciada() && !t.Confirmar()) {
        if (error) *error = t.Error();
        return false;
    }
    return true;
}

void AvisarCambioUsuario(std::function<void()> aviso) { avisoCambioUsuario() = std::move(aviso); }

void PonerUsuarioActual(const FichaAnillador& f) {
    // toLongLong is called without an ok flag, so an empty or non-numeric code becomes 0.
    const qint64 codigo = f.codigoAnillador.trimmed().toLongLong();
    const bool coordinador = f.coordinadorGrupo == 1;
    // Lo que decide qué hojas puede ver y cambiar: el código y la coordinación.
    if ((codigo != CodigoAnilladorActual || coordinador != EsCoordinador) && avisoCambioUsuario())
        avisoCambioUsuario()();
    // The globals change only after the callback has run, so the callback still sees the previous
    // user.
    CodigoAnilladorActual = codigo;
    DatosAnillador = {f.codigoAnillador, f.nombreAnillador};
    DatosGrupo = {f.codigoGrupo, f.nombreGrupo};
    DatosEntidad = {f.codigoEntidad, f.nombreEntidad};
    // The raw flag and its boolean form are both stored, and they must stay in step: only the
    // value 1 makes EsCoordinador true.
    CoordinadorGrupoActual = f.coordinadorGrupo;
    EsCoordinador = coordinador;
}
