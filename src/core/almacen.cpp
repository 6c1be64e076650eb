#include "core/almacen.h"

#include "core/anillas.h"
#include "core/clsClassMantenimientos.h"
#include "platform/mensajes.h"

#include <QSqlQuery>
#include <QVariant>
#include <memory>

namespace {

quint64 consultas = 0;

std::unique_ptr<QSqlQuery> Consultar(const QString& sql, const QVariantList& valores) {
    ++consultas;
    return MantenimientoAlmacen().EjecutarSQL(sql, valores);
}

void AvisoDevolucion(const QString& texto) {
    plataforma::MostrarMensaje(texto, plataforma::Botones::Aceptar, plataforma::Icono::Exclamacion,
                               QStringLiteral("Devolución - Traspaso anillas"));
}

// Anillamientos (tipo 'A') de la serie con número entre los dos extremos: una consulta por forma
// canónica de la serie, por rango sobre el índice de Anilla. Devuelve false si una consulta falla;
// *codigo queda vacío si no hay ninguna puesta, o con la de número más bajo.
bool PrimeraAnillaPuesta(const QString& modelo, const QString& inscripcion, qint32 primero, qint32 ultimo,
                         QString* codigo) {
    codigo->clear();
    if (primero > ultimo) return true;
    const QString m = modelo.toUpper();
    const QString i = inscripcion.toUpper();
    qint32 menor = 0;
    // Un movimiento puede no tener inscripción: entonces vale cualquier serie del modelo.
    const bool sinInscripcion = inscripcion.trimmed().isEmpty();
    const QList<FormaSerie> formas = sinInscripcion ? FormasModelo(modelo) : FormasSerie(modelo, inscripcion);
    for (const FormaSerie& forma : formas) {
        const qint32 desde = qMax<qint32>(primero, 0);
        const qint32 hasta = qMin(ultimo, forma.Maximo());
        if (desde > hasta) continue;
        if (!codigo->isEmpty() && desde >= menor) continue;
        // Con ancho fijo, el orden del texto es el del número: la primera fila válida es la menor.
        auto q = Consultar(QStringLiteral("SELECT Anilla FROM ANIAHO WHERE Anilla>=? AND Anilla<=? "
                                          "AND TipoRegistro=? ORDER BY Anilla"),
                           {forma.Codigo(desde), forma.Codigo(hasta), QStringLiteral("A")});
        if (!q) return false;
        while (q->next()) {
            const QString anilla = q->value(0).toString().toUpper();
            PartesAnilla p;
            if (!PartirAnilla(anilla, p) || p.modelo != m || (!sinInscripcion && p.inscripcion != i) ||
                p.numero < desde || p.numero > hasta || forma.Codigo(p.numero) != anilla)
                continue;  // otro texto que cae entre los extremos sin ser de la serie
            if (codigo->isEmpty() || p.numero < menor) {
                menor = p.numero;
                *codigo = anilla;
            }
            break;
        }
    }
    return true;
}

// Código con que se nombra una anilla de la serie en un aviso: el canónico si la serie lo tiene.
QString NombreAnilla(const QString& modelo, const QString& inscripcion, qint32 numero) {
    for (const FormaSerie& forma : FormasSerie(modelo, inscripcion))
        if (numero >= 0 && numero <= forma.Maximo()) return forma.Codigo(numero);
    return QString::number(numero);
}

}  // namespace

clsClassMantenimientos& MantenimientoAlmacen() {
    static std::unique_ptr<clsClassMantenimientos> objeto;
    if (!objeto) objeto = std::make_unique<clsClassMantenimientos>();
    return *objeto;
}

quint64 ConsultasAlmacen() { return consultas; }

bool ComprobarRangoDevolucion(const QString& modelo, const QString& inscripcion, qint32 primero, qint32 ultimo) {
    bool correcto = true;
    QString puesta;
    if (!PrimeraAnillaPuesta(modelo, inscripcion, primero, ultimo, &puesta)) return false;
    if (!puesta.isEmpty()) {
        AvisoDevolucion(QStringLiteral("La anilla ") + puesta + QStringLiteral(" ya está puesta"));
        correcto = false;
    }
    // Un movimiento del modelo, de cualquier tipo e inscripción, que cubra todo el rango.
    auto q = Consultar(QStringLiteral("SELECT * FROM ALMACEN WHERE Modelo=? AND CAST(NumInicial AS INTEGER)<=? "
                                      "AND CAST(NumFinal AS INTEGER)>=?"),
                       {modelo, primero, ultimo});
    if (!q) return false;
    if (!q->next()) {
        AvisoDevolucion(QStringLiteral("El rango %1-%2 no está en el almacén").arg(primero).arg(ultimo));
        correcto = false;
    }
    return correcto;
}

bool ComprobarRangoSinSalida(const QString& modelo, const QString& inscripcion, qint32 primero, qint32 ultimo) {
    // La primera anilla del rango que cubre una salida: el mayor de los dos comienzos, el menor de todos.
    auto q = Consultar(QStringLiteral("SELECT MIN(MAX(CAST(NumInicial AS INTEGER), ?)) FROM ALMACEN "
                                      "WHERE Modelo=? AND Inscripcion=? AND TipoMovimiento IN (?, ?) "
                                      "AND CAST(NumInicial AS INTEGER)<=? AND CAST(NumFinal AS INTEGER)>=?"),
                       {primero, modelo, inscripcion, QStringLiteral("D"), QStringLiteral("T"), ultimo, primero});
    if (!q) return false;
    if (!q->next() || q->value(0).isNull()) return true;
    const qint32 numero = q->value(0).toInt();
    AvisoDevolucion(QStringLiteral("La anilla ") + NombreAnilla(modelo, inscripcion, numero) +
                    QStringLiteral(" ya está devuelta o traspasada"));
    return false;
}

bool ComprobarMovimientoAlmacen(const QString& modelo, const QString& inscripcion, qint32 primero, qint32 ultimo,
                                const QString& tipo) {
    auto q = Consultar(QStringLiteral("SELECT * FROM ALMACEN WHERE Modelo=? AND Inscripcion=? "
                                      "AND CAST(NumInicial AS INTEGER)<=? AND CAST(NumFinal AS INTEGER)>=? "
                                      "AND TipoMovimiento=?"),
                       {modelo, inscripcion, primero, ultimo, tipo});
    if (!q) return false;
    if (!q->next()) return true;
    plataforma::MostrarMensaje(QStringLiteral("El movimiento que pretende hacer ya está en el almacén"),
                               plataforma::Botones::Aceptar, plataforma::Icono::Exclamacion,
                               QStringLiteral("Almacén de anillas"));
    return false;
}

bool ComprobarAnillaEnAlmacen(const QString& modelo, const QString& inscripcion, qint32 numero) {
    return AnillaEnAlmacen(modelo, inscripcion, numero).value_or(false);
}

std::optional<bool> AnillaEnAlmacen(const QString& modelo, const QString& inscripcion, qint32 numero) {
    const QString base = QStringLiteral("SELECT * FROM ALMACEN WHERE Modelo=? AND Inscripcion=? "
                                        "AND CAST(NumInicial AS INTEGER)<=? AND CAST(NumFinal AS INTEGER)>=? ");
    auto recibida = Consultar(base + QStringLiteral("AND TipoMovimiento=?"),
                              {modelo, inscripcion, numero, numero, QStringLiteral("A")});
    if (!recibida) return std::nullopt;
    if (!recibida->next()) return false;
    recibida.reset();
    auto salida = Consultar(base + QStringLiteral("AND (TipoMovimiento=? OR TipoMovimiento=?)"),
                            {modelo, inscripcion, numero, numero, QStringLiteral("D"), QStringLiteral("T")});
    if (!salida) return std::nullopt;
    return !salida->next();
}
