#include "core/compactacion.h"

#include "core/conexion.h"
#include "platform/errores_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <filesystem>
#include <system_error>

namespace {

const QString kOrigen = QStringLiteral("Nidora");
const QString kConexionCompactacion = QStringLiteral("Compactacion");

QString cambiarExtension(const QString& rutaBase, const QString& extension) {
    const QFileInfo info(rutaBase);
    return info.dir().filePath(info.completeBaseName() + extension);
}

QSqlError errorFichero(const QString& descripcion, int numero) {
    return QSqlError(kOrigen, descripcion, QSqlError::UnknownError, QString::number(numero));
}

QSqlError errorPaso(PasoCompactacion paso) {
    return errorFichero(QStringLiteral("No se pudo completar el paso %1 de la compactación.")
                            .arg(static_cast<int>(paso) + 1),
                        75);
}

// Solo se quita lo que es un fichero (o un enlace): nunca una carpeta que no es nuestra.
bool quitarFichero(const QString& ruta) {
    const QFileInfo info(ruta);
    if (!info.exists() && !info.isSymLink()) return true;
    return (info.isFile() || info.isSymLink()) && QFile::remove(ruta);
}

// rename sustituye el destino de una vez: nunca queda un momento sin respaldo ni con uno a medias.
bool renombrarSobre(const QString& origen, const QString& destino) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(origen).toStdString()),
                            std::filesystem::path(QFile::encodeName(destino).toStdString()), ec);
    return !ec;
}


}  // namespace

QString RutaCopiaCompactada(const QString& rutaBase) { return cambiarExtension(rutaBase, QStringLiteral(".999")); }
QString RutaRespaldo(const QString& rutaBase) { return cambiarExtension(rutaBase, QStringLiteral(".bak")); }

bool BorrarCopiaCompactada(const QString& rutaBase) {
    const QString copia = RutaCopiaCompactada(rutaBase);
    const bool diario = quitarFichero(copia + QStringLiteral("-journal"));
    return quitarFichero(copia) && diario;
}

ResultadoCompactacion CompactarBaseDatos(const QString& rutaBase, QSqlError* error,
                                         const std::function<bool(PasoCompactacion)>& antesDePaso) {
    const QString copia = RutaCopiaCompactada(rutaBase);
    const QString respaldo = RutaRespaldo(rutaBase);
    QSqlError primero;
    QStringList propias;
    auto puede = [&](PasoCompactacion paso) {
        if (!antesDePaso || antesDePaso(paso)) return true;
        primero = errorPaso(paso);
        return false;
    };
    auto terminar = [&](ResultadoCompactacion resultado) {
        // La conexión compartida queda abierta siempre que haya una base que abrir.
        if (!ConexionAbierta() && QFileInfo::exists(rutaBase)) {
            QSqlError errorReabrir;
            if (!AbrirConexionSobre(rutaBase, &errorReabrir) && resultado == ResultadoCompactacion::Correcta) {
                resultado = ResultadoCompactacion::Fallida;
                primero = errorReabrir;
            }
        }
        // Las conexiones propias de las ventanas vuelven a abrirse sobre la base.
        if (ConexionAbierta()) {
            QSqlError errorPropias;
            if (!ReabrirConexiones(propias, &errorPropias) && resultado == ResultadoCompactacion::Correcta) {
                resultado = ResultadoCompactacion::Fallida;
                primero = errorPropias;
            }
        }
        if (resultado != ResultadoCompactacion::Correcta && error) *error = primero;
        return resultado;
    };
    auto fallo = [&](const QSqlError& e) {
        if (primero.type() == QSqlError::NoError) primero = e;
        // Ocupada por otro: SQLite no pudo tomar su bloqueo en el tiempo de espera de la conexión.
        return plataforma::CausaError(primero) == plataforma::CausaErrorBase::Bloqueada
                   ? ResultadoCompactacion::BaseOcupada
                   : ResultadoCompactacion::Fallida;
    };

    propias = CerrarConexionesSinQuitarlas();
    if (!QFileInfo(rutaBase).isFile()) {
        primero = errorFichero(QStringLiteral("No se encuentra el fichero %1.").arg(rutaBase), 53);
        return terminar(ResultadoCompactacion::Fallida);
    }

    // 1. Lo que dejó una compactación cortada.
    if (!puede(PasoCompactacion::BorrarCopiaAnterior)) return terminar(ResultadoCompactacion::Fallida);
    if (!BorrarCopiaCompactada(rutaBase)) {
        primero = errorFichero(QStringLiteral("No se puede borrar %1.").arg(copia), 75);
        return terminar(ResultadoCompactacion::Fallida);
    }

    ResultadoCompactacion resultado = ResultadoCompactacion::Correcta;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConexionCompactacion);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QUrl::fromLocalFile(rutaBase).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        QSqlQuery q(db);
        QSqlError abrir;
        if (!db.open()) {
            resultado = fallo(db.lastError());
        } else if (!PrepararConexion(db, &abrir)) {
            resultado = fallo(abrir);
        } else if (!puede(PasoCompactacion::CopiarRespaldo) ||
                   !EjecutarSentencia(q, QStringLiteral("VACUUM INTO ?"), {copia})) {
            // 2. La copia, aparte; la base no se toca.
            resultado = fallo(q.lastError());
            BorrarCopiaCompactada(rutaBase);
        } else if (!puede(PasoCompactacion::ColocarRespaldo) || !renombrarSobre(copia, respaldo)) {
            // 3. La copia completa pasa a ser el respaldo.
            resultado = fallo(errorFichero(QStringLiteral("No se puede renombrar %1.").arg(copia), 58));
            BorrarCopiaCompactada(rutaBase);
        } else if (!puede(PasoCompactacion::Compactar) || !q.exec(QStringLiteral("VACUUM"))) {
            // 4. En su sitio; si no termina, el diario de SQLite deja la base como estaba.
            resultado = fallo(q.lastError());
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(kConexionCompactacion);
    if (resultado != ResultadoCompactacion::Correcta) return terminar(resultado);

    // 5. La conexión compartida, otra vez sobre la base.
    QSqlError errorReabrir;
    if (!puede(PasoCompactacion::Reabrir) || !AbrirConexionSobre(rutaBase, &errorReabrir)) {
        if (primero.type() == QSqlError::NoError) primero = errorReabrir;
        CerrarConexion();
        return terminar(ResultadoCompactacion::Fallida);
    }
    return terminar(ResultadoCompactacion::Correcta);
}
