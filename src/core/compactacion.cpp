#include "core/compactacion.h"

#include "core/conexion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace {

const QString kOrigen = QStringLiteral("Nidora");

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

// El destino no debe existir: VACUUM INTO no sobrescribe.
bool vaciarEn(const QString& origen, const QString& destino, QSqlError* error) {
    const QString nombre = QStringLiteral("Compactacion");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QUrl::fromLocalFile(origen).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        if (!db.open()) {
            if (error) *error = db.lastError();
        } else {
            QSqlQuery q(db);
            ok = EjecutarSentencia(q, QStringLiteral("VACUUM INTO ?"), {destino});
            if (!ok && error) *error = q.lastError();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    return ok;
}

}  // namespace

QString RutaCopiaCompactada(const QString& rutaBase) { return cambiarExtension(rutaBase, QStringLiteral(".999")); }
QString RutaRespaldo(const QString& rutaBase) { return cambiarExtension(rutaBase, QStringLiteral(".bak")); }

bool CompactarBaseDatos(const QString& rutaBase, QSqlError* error,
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
    auto terminar = [&](bool ok) {
        // La conexión compartida queda abierta siempre que haya una base que abrir.
        if (!ConexionAbierta() && QFileInfo::exists(rutaBase)) {
            QSqlError errorReabrir;
            if (!AbrirConexionSobre(rutaBase, &errorReabrir) && ok) {
                ok = false;
                primero = errorReabrir;
            }
        }
        // Las conexiones propias de las ventanas vuelven a abrirse sobre la base que quede.
        if (ConexionAbierta()) {
            QSqlError errorPropias;
            if (!ReabrirConexiones(propias, &errorPropias) && ok) {
                ok = false;
                primero = errorPropias;
            }
        }
        if (!ok && error) *error = primero;
        return ok;
    };

    propias = CerrarConexionesSinQuitarlas();
    if (!QFileInfo(rutaBase).isFile()) {
        primero = errorFichero(QStringLiteral("No se encuentra el fichero %1.").arg(rutaBase), 53);
        return terminar(false);
    }

    // 1. Una copia ".999" de un intento anterior: solo un fichero nuestro se quita.
    if (!puede(PasoCompactacion::BorrarCopiaAnterior)) return terminar(false);
    if (QFileInfo(copia).exists() || QFileInfo(copia).isSymLink()) {
        if (!QFileInfo(copia).isFile() || !QFile::remove(copia)) {
            primero = errorFichero(QStringLiteral("No se puede borrar %1.").arg(copia), 75);
            return terminar(false);
        }
    }

    // 2. La copia compactada, aparte; el original no se toca.
    if (!puede(PasoCompactacion::Compactar) || !vaciarEn(rutaBase, copia, &primero)) {
        if (QFileInfo(copia).isFile()) QFile::remove(copia);
        return terminar(false);
    }

    // 3. El respaldo anterior solo se quita cuando ya hay copia nueva.
    if (!puede(PasoCompactacion::BorrarRespaldo) ||
        ((QFileInfo(respaldo).exists() || QFileInfo(respaldo).isSymLink()) && !QFile::remove(respaldo))) {
        if (primero.type() == QSqlError::NoError)
            primero = errorFichero(QStringLiteral("No se puede borrar %1.").arg(respaldo), 75);
        QFile::remove(copia);
        return terminar(false);
    }

    // 4. Original -> ".bak".
    if (!puede(PasoCompactacion::ApartarOriginal) || !QFile::rename(rutaBase, respaldo)) {
        if (primero.type() == QSqlError::NoError)
            primero = errorFichero(QStringLiteral("No se puede renombrar %1.").arg(rutaBase), 58);
        QFile::remove(copia);
        return terminar(false);
    }

    // Desde aquí, cualquier fallo devuelve el original a su nombre.
    auto devolverOriginal = [&]() {
        if (QFileInfo::exists(rutaBase)) QFile::remove(rutaBase);
        QFile::rename(respaldo, rutaBase);
        QFile::remove(copia);
        return terminar(false);
    };

    // 5. Copia -> nombre de la base.
    if (!puede(PasoCompactacion::ColocarCopia) || !QFile::rename(copia, rutaBase)) {
        if (primero.type() == QSqlError::NoError)
            primero = errorFichero(QStringLiteral("No se puede renombrar %1.").arg(copia), 58);
        return devolverOriginal();
    }

    // 6. Reabrir sobre la copia compactada.
    QSqlError errorReabrir;
    if (!puede(PasoCompactacion::Reabrir) || !AbrirConexionSobre(rutaBase, &errorReabrir)) {
        if (primero.type() == QSqlError::NoError) primero = errorReabrir;
        CerrarConexion();
        return devolverOriginal();
    }
    return terminar(true);
}
