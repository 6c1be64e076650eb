#pragma once
// Ficheros de intercambio en disco: búsqueda por patrón y borrado.
#include <QString>
#include <QStringList>

// El sistema de origen comparaba nombres de fichero sin distinguir mayúsculas: "*.zip" casa con
// "A.ZIP". Comodines: '*' (cualquier tira, también vacía) y '?' (un carácter). Sin más clases.
bool CoincideNombreFichero(const QString& nombre, const QString& patron);

// Ficheros (no carpetas) de la carpeta que casan con el patrón, en orden de nombre.
// Carpeta inexistente o ilegible: lista vacía.
QStringList BuscarFicheros(const QString& carpeta, const QString& patron);

// Borra los ficheros de la carpeta que casan con el patrón, salvo los de solo lectura.
// Cualquier error se ignora. No cambia la carpeta de trabajo del proceso.
void BorrarFicheros(const QString& carpeta, const QString& patron);
