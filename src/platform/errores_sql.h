#pragma once
// Errores de la base tal como los ve el usuario.
#include <QSqlError>
#include <QString>

namespace plataforma {

// Número de error que el programa muestra: el código nativo de SQLite, o -1 sin él.
int NumeroError(const QSqlError& error);
// El fallo de la base en palabras para el usuario.
QString TextoErrorBase(const QSqlError& error);
// El cuadro "¡ERROR al ejecutar SQL!" con número, origen y descripción del error.
void MostrarErrorSQL(const QSqlError& error);

}  // namespace plataforma
