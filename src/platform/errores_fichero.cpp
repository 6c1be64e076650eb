#include "platform/errores_fichero.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

namespace plataforma {

QString FraseErrorFichero(int numeroSistema) {
    switch (numeroSistema) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("El disco está lleno; libere espacio y vuelva a intentarlo.");
    case EACCES:
    case EPERM:
        return QStringLiteral("No tiene permiso para escribir ese fichero; compruebe los permisos del fichero y de "
                              "su carpeta.");
    case EROFS:
        return QStringLiteral("El disco es de solo lectura; use un disco en el que se pueda escribir.");
    case EIO:
        return QStringLiteral("El disco falló al escribir; compruebe el disco y vuelva a intentarlo.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("La carpeta del fichero no existe.");
    case EISDIR:
        return QStringLiteral("Hay una carpeta con el nombre del fichero; quítela y vuelva a intentarlo.");
    case EFBIG:
        return QStringLiteral("El fichero es demasiado grande para ese disco.");
    default:
        return QStringLiteral("No se ha podido escribir el fichero.");
    }
}

QString TextoErrorFichero(int numeroSistema) {
    if (numeroSistema <= 0) return FraseErrorFichero(0);
    return FraseErrorFichero(numeroSistema) + QLatin1Char('\r') +
           QString::fromLocal8Bit(std::strerror(numeroSistema));
}

namespace {

// El número del fallo que acaba de pasar; si el sistema no lo dejó, el que se deduce de Qt.
int numeroDelFallo(const QFileDevice& fichero, int numero) {
    if (numero > 0) return numero;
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

}  // namespace plataforma
