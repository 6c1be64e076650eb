#include "core/compactacion.h"

#include "core/conexion.h"
#include "platform/errores_fichero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <cerrno>
#include <cstdio>

namespace {

const QString kConexionCompactacion = QStringLiteral("Compactacion");

QString cambiarExtension(const QString& rutaBase, const QString& extension) {
    const QFileInfo info(rutaBase);
    return info.dir().filePath(info.completeBaseName() + extension);
}

FalloCompactacion falloFichero(const QString& texto, int numeroSistema) {
    return {plataforma::Causa::DeFichero(numeroSistema), texto};
}

FalloCompactacion falloBase(const QSqlError& error) { return {plataforma::Causa::DeBase(error), QString()}; }

FalloCompactacion falloPaso(PasoCompactacion paso) {
    return {plataforma::Causa::DeBase(-1, QStringLiteral("No se pudo completar el paso %1 de la compactación.")
                                              .arg(static_cast<int>(paso) + 1)),
            QString()};
}

// Solo se quita lo que es un fichero (o un enlace): nunca una carpeta que no es nuestra. 0 si no
// queda; si no, el número del sistema.
int quitarFichero(const QString& ruta) {
    const QFileInfo info(ruta);
    if (!info.exists() && !info.isSymLink()) return 0;
    if (info.isDir() && !info.isSymLink()) return EISDIR;
    errno = 0;
    if (std::remove(QFile::encodeName(ruta).constData()) == 0) return 0;
    return errno ? errno : EIO;
}

// rename sustituye el destino de una vez: nunca queda un momento sin respaldo ni con uno a medias.
// 0, o el número del sistema.
int renombrarSobre(const QString& origen, const QString& destino) {
    if (std::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) == 0) return 0;
    return errno ? errno : EIO;
}


}  // namespace

QString RutaCopiaCompactada(const QString& rutaBase) { return cambiarExtension(rutaBase, QStringLiteral(".999")); }
QString RutaRespaldo(const QString& rutaBase) { return cambiarExtension(rutaBase, QStringLiteral(".bak")); }

bool BorrarCopiaCompactada(const QString& rutaBase) {
    const QString copia = RutaCopiaCompactada(rutaBase);
    const bool diario = quitarFichero(copia + QStringLiteral("-journal")) == 0;
    return quitarFichero(copia) == 0 && diario;
}

ResultadoCompactacion CompactarBaseDatos(const QString& rutaBase, FalloCompactacion* error,
                                         const std::function<bool(PasoCompactacion)>& antesDePaso) {
    const QString copia = RutaCopiaCompactada(rutaBase);
    const QString respaldo = RutaRespaldo(rutaBase);
    std::optional<FalloCompactacion> primero;
    QStringList propias;
    auto puede = [&](PasoCompactacion paso) {
        if (!antesDePaso || antesDePaso(paso)) return true;
        primero = falloPaso(paso);
        return false;
    };
    auto terminar = [&](ResultadoCompactacion resultado) {
        // La conexión compartida queda abierta siempre que haya una base que abrir.
        if (!ConexionAbierta() && QFileInfo::exists(rutaBase)) {
            QSqlError errorReabrir;
            if (!AbrirConexionSobre(rutaBase, &errorReabrir) && resultado == ResultadoCompactacion::Correcta) {
                resultado = ResultadoCompactacion::Fallida;
                primero = falloBase(errorReabrir);
            }
        }
        // Las conexiones propias de las ventanas vuelven a abrirse sobre la base.
        if (ConexionAbierta()) {
            QSqlError errorPropias;
            if (!ReabrirConexiones(propias, &errorPropias) && resultado == ResultadoCompactacion::Correcta) {
                resultado = ResultadoCompactacion::Fallida;
                primero = falloBase(errorPropias);
            }
        }
        if (resultado != ResultadoCompactacion::Correcta && error && primero) *error = *primero;
        return resultado;
    };
    auto fallo = [&](const FalloCompactacion& f) {
        if (!primero) primero = f;
        // Ocupada por otro: SQLite no pudo tomar su bloqueo en el tiempo de espera de la conexión.
        return plataforma::ClaseDe(primero->causa) == plataforma::ClaseCausa::Bloqueada &&
                       primero->causa.origen == plataforma::Causa::Origen::Base
                   ? ResultadoCompactacion::BaseOcupada
                   : ResultadoCompactacion::Fallida;
    };

    propias = CerrarConexionesSinQuitarlas();
    if (!QFileInfo(rutaBase).isFile()) {
        primero = falloFichero(QStringLiteral("No se encuentra el fichero de la base %1.").arg(rutaBase),
                               QFileInfo(rutaBase).isDir() ? EISDIR : ENOENT);
        return terminar(ResultadoCompactacion::Fallida);
    }

    // 1. Lo que dejó una compactación cortada.
    if (!puede(PasoCompactacion::BorrarCopiaAnterior)) return terminar(ResultadoCompactacion::Fallida);
    for (const QString& resto : {copia + QStringLiteral("-journal"), copia})
        if (const int numero = quitarFichero(resto)) {
            primero = falloFichero(QStringLiteral("No se puede borrar %1, que quedó de una compactación anterior.")
                                       .arg(resto),
                                   numero);
            return terminar(ResultadoCompactacion::Fallida);
        }

    ResultadoCompactacion resultado = ResultadoCompactacion::Correcta;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConexionCompactacion);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QUrl::fromLocalFile(rutaBase).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        QSqlQuery q(db);
        QSqlError abrir;
        int numero = 0;
        const QString colocar = QStringLiteral("No se puede poner la copia nueva %1 en lugar del respaldo %2.")
                                    .arg(copia, respaldo);
        if (!db.open()) {
            resultado = fallo(falloBase(db.lastError()));
        } else if (!PrepararConexion(db, &abrir)) {
            resultado = fallo(falloBase(abrir));
        } else if (!puede(PasoCompactacion::CopiarRespaldo) ||
                   !EjecutarSentencia(q, QStringLiteral("VACUUM INTO ?"), {copia})) {
            // 2. La copia, aparte; la base no se toca.
            resultado = fallo(falloBase(q.lastError()));
            BorrarCopiaCompactada(rutaBase);
        } else if (!puede(PasoCompactacion::SincronizarCopia) || !plataforma::SincronizarEnDisco(copia, &numero)) {
            // 3. La copia, en el disco antes de tomar el nombre del respaldo.
            resultado = fallo(falloFichero(colocar, numero));
            BorrarCopiaCompactada(rutaBase);
        } else if (!puede(PasoCompactacion::ColocarRespaldo) || (numero = renombrarSobre(copia, respaldo)) != 0 ||
                   !plataforma::SincronizarEnDisco(QFileInfo(respaldo).absolutePath(), &numero)) {
            // 4. La copia completa pasa a ser el respaldo, y el nombre queda en la carpeta.
            resultado = fallo(falloFichero(colocar, numero));
            BorrarCopiaCompactada(rutaBase);
        } else if (!puede(PasoCompactacion::Compactar) || !q.exec(QStringLiteral("VACUUM"))) {
            // 5. En su sitio; si no termina, el diario de SQLite deja la base como estaba.
            resultado = fallo(falloBase(q.lastError()));
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(kConexionCompactacion);
    if (resultado != ResultadoCompactacion::Correcta) return terminar(resultado);

    // 6. La conexión compartida, otra vez sobre la base.
    QSqlError errorReabrir;
    if (!puede(PasoCompactacion::Reabrir) || !AbrirConexionSobre(rutaBase, &errorReabrir)) {
        if (!primero) primero = falloBase(errorReabrir);
        CerrarConexion();
        return terminar(ResultadoCompactacion::Fallida);
    }
    return terminar(ResultadoCompactacion::Correcta);
}
