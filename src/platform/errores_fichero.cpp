#include "platform/errores_fichero.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace plataforma {

namespace {

// El número del fallo que acaba de pasar; si el sistema no lo dejó, el que se deduce de Qt.
int numeroDelFallo(const QFileDevice& fichero, int numero) {
    if (numero > 0) return numero;
    // QSaveFile rechaza la carpeta sin llamar al sistema, y tras un cambio de nombre fallido borra su copia.
    if (QFileInfo(fichero.fileName()).isDir()) return EISDIR;
    switch (fichero.error()) {
    case QFileDevice::ResourceError: return ENOSPC;
    case QFileDevice::PermissionsError: return EACCES;
    default: return 0;
    }
}

}  // namespace

bool AbrirParaEscribir(QFileDevice& fichero, int* numeroSistema) {
    errno = 0;
    if (fichero.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    *numeroSistema = numeroDelFallo(fichero, errno);
    return false;
}

bool EscribirTodo(QFileDevice& fichero, const QByteArray& datos, int* numeroSistema) {
    qint64 escritos = 0;
    // Una escritura a medias (disco que se llena) no deja error: la siguiente dice por qué.
    while (escritos < datos.size()) {
        errno = 0;
        const qint64 n = fichero.write(datos.constData() + escritos, datos.size() - escritos);
        if (n <= 0) {
            *numeroSistema = numeroDelFallo(fichero, errno);
            return false;
        }
        escritos += n;
    }
    return true;
}

bool VaciarFichero(QFileDevice& fichero, int* numeroSistema) {
    errno = 0;
    if (fichero.flush()) return true;
    *numeroSistema = numeroDelFallo(fichero, errno);
    return false;
}

bool ConfirmarFichero(QSaveFile& fichero, int* numeroSistema) {
    errno = 0;
    if (fichero.commit()) return true;
    *numeroSistema = numeroDelFallo(fichero, errno);
    return false;
}

bool SincronizarEnDisco(const QString& ruta, int* numeroSistema) {
    // Solo lectura vale para fsync, y abre también una carpeta.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *numeroSistema = errno;
        return false;
    }
    const bool bien = ::fsync(fd) == 0;
    if (!bien) *numeroSistema = errno;
    ::close(fd);
    return bien;
}

}  // namespace plataforma
