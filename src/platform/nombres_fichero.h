#pragma once
// Nombres de fichero casados sin distinguir mayúsculas, como hacía Windows con los de siempre.
#include <QString>
#include <QStringList>

namespace plataforma {

// "*.zip" casa con "A.ZIP". Comodines: '*' (cualquier tira, también vacía) y '?' (un carácter). Sin más clases.
bool CoincideNombreFichero(const QString& nombre, const QString& patron);

// Ficheros (no carpetas) de la carpeta que casan con el patrón, en orden de nombre.
// Carpeta inexistente o ilegible: lista vacía.
QStringList BuscarFicheros(const QString& carpeta, const QString& patron);

}  // namespace plataforma
