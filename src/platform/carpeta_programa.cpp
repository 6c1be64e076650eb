/*
 * Picks the program folder: NIDORA_CARPETA when set and not empty, otherwise the executable's
 * folder, cleaned and stripped of trailing separators.
 */
#include "platform/carpeta_programa.h"

#include <QCoreApplication>
#include <QDir>

namespace plataforma {

QString RutaAplicacion() {
    QString ruta = qEnvironmentVariable("NIDORA_CARPETA");
    if (ruta.isEmpty()) ruta = QCoreApplication::applicationDirPath();
    ruta = QDir::cleanPath(ruta);
    while (ruta.size() > 1 && (ruta.endsWith(QLatin1Char('/')) || ruta.endsWith(QLatin1Char('\\')))) ruta.chop(1);
    return ruta;
}

}  // namespace plataforma
