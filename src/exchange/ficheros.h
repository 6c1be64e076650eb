#pragma once
// Ficheros de intercambio en disco: búsqueda por patrón y borrado.
#include <QString>

// Borra los ficheros de la carpeta que casan con el patrón (plataforma::CoincideNombreFichero),
// salvo los de solo lectura. Cualquier error se ignora. No cambia la carpeta de trabajo del proceso.
void BorrarFicheros(const QString& carpeta, const QString& patron);
