#pragma once
// Ficheros de perfil (INI) en windows-1252, como los de siempre, o en UTF-8 (con o sin BOM) si lo
// están: secciones y claves sin distinguir mayúsculas; escribir conserva todas las demás líneas y la
// codificación del fichero.
#include <QString>

namespace plataforma {

// El valor como número entero: sus dígitos iniciales (0 si no empieza por dígito);
// 'defecto' cuando falta la clave, la sección o el fichero.
int LeerPerfilEntero(const QString& fichero, const QString& seccion, const QString& clave, int defecto);

// El valor como texto; 'defecto' cuando falta.
QString LeerPerfilTexto(const QString& fichero, const QString& seccion, const QString& clave,
                        const QString& defecto = QString());

// Escribe el valor, creando el fichero, la sección o la clave cuando faltan. false si no pudo escribir.
bool EscribirPerfilTexto(const QString& fichero, const QString& seccion, const QString& clave,
                         const QString& valor);

}  // namespace plataforma
