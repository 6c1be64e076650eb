#pragma once
// Errores de la base tal como los ve el usuario: qué pasó y qué hacer, en español, y después el
// texto del motor para quien dé soporte.
#include <QSqlError>
#include <QString>

namespace plataforma {

// Número de error que el programa muestra: el código nativo de SQLite, o -1 sin él.
int NumeroError(const QSqlError& error);
// La causa de un código de resultado de SQLite (el extendido vale: cuenta su código primario);
// sin código (-1), Otra. Quien decide por la causa (la base ocupada, dañada, un dato que no cabe)
// mira aquí, y la frase sale de lo mismo.
enum class CausaErrorBase { Bloqueada, SoloLectura, Llena, Danada, NoEsBase, NoSeAbre, Disco, Memoria, Permisos,
                            Interrumpida, Datos, Otra };
CausaErrorBase CausaError(int codigo);
CausaErrorBase CausaError(const QSqlError& error);
// La frase de la causa del código.
QString FraseErrorBase(int codigo);
// La frase del código y, en otra línea, el texto del motor. Sin código (un error que no viene
// del motor) solo el texto.
QString TextoErrorBase(int codigo, const QString& textoMotor);
QString TextoErrorBase(const QSqlError& error);
// El cuadro "¡ERROR al ejecutar SQL!" con número, origen y TextoErrorBase.
void MostrarErrorSQL(const QSqlError& error);

}  // namespace plataforma
