#include "platform/instancia_unica.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plataforma {

InstanciaUnica::InstanciaUnica(const QString& carpeta)
    : fichero_(QDir(carpeta).filePath(QStringLiteral("Nidora.lck"))) {}

InstanciaUnica::~InstanciaUnica() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

InstanciaUnica::Resultado InstanciaUnica::Adquirir() {
    const QByteArray ruta = QFile::encodeName(fichero_);
    // O_CLOEXEC: un programa lanzado desde aquí no se queda con el candado.
    int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // Bloquear no escribe: un candado que ya existe y no se puede escribir sirve igual.
        const int numero = errno;
        fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) errno = numero;
    }
    if (fd < 0) {
        numero_ = errno;
        return Resultado::Fallo;
    }
    struct stat datos {};
    if (::fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode)) {
        numero_ = S_ISDIR(datos.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return Resultado::Fallo;
    }
    // flock y no fcntl: el bloqueo es de esta apertura, así que dos aperturas del mismo proceso
    // también se excluyen.
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const bool ocupado = errno == EWOULDBLOCK;
        numero_ = errno;
        ::close(fd);
        return ocupado ? Resultado::OtraCopia : Resultado::Fallo;
    }
    descriptor_ = fd;
    return Resultado::Unica;
}

}  // namespace plataforma
