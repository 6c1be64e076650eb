#include "exchange/ficheros.h"

#include "platform/nombres_fichero.h"

#include <QDir>
#include <QFile>

void BorrarFicheros(const QString& carpeta, const QString& patron) {
    const QDir dir(carpeta);
    for (const QString& nombre : plataforma::BuscarFicheros(carpeta, patron)) {
        const QString ruta = dir.filePath(nombre);
        // Solo lectura se mira en los permisos del fichero: el superusuario podría borrarlo igual.
        if (!(QFile::permissions(ruta) & QFileDevice::WriteOwner)) continue;
        QFile::remove(ruta);
    }
}
