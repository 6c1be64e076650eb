#pragma once
// Ficheros de consulta y de balance en la carpeta "Consultas": texto windows-1252 separado por
// ";", fin de línea CRLF en todas las líneas, valores en forma española.
#include <QString>

// Un nombre tecleado que se queda dentro de "Consultas": no vacío, sin "/", "\" ni "..".
bool NombreFicheroConsultaValido(const QString& nombre);
// Carpeta del programa, "Consultas", el nombre y ".txt".
QString RutaFicheroConsulta(const QString& nombre);

// El listado de Consultas (56 campos) en el fichero de NombreFichero. false tras avisar de un fallo.
bool ExportarConsulta();
// El balance de ICABAL con el nombre de la especie, en orden de IdEspecie. false tras avisar.
bool ExportarBalance();

// Cabeceras de los dos ficheros.
extern const char* const kCabeceraFicheroConsulta;
extern const char* const kCabeceraFicheroBalance;
