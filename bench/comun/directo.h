#pragma once
// SQLite directo, sin Qt, para los lados de comparación de los bancos.
#include <QString>
#include <sqlite3.h>

// Las filas de un fichero de intercambio tal cual, leídas con stdio: los valores como texto ("" es
// NULL), sin las columnas contador, en una sentencia preparada una vez que sustituye la fila de la
// misma clave única. *filas, las líneas de datos leídas.
bool InsertarFicheroDirecto(sqlite3* db, const QString& tabla, const QString& ruta, long* filas);

// Ejecuta las sentencias (separadas por ';'); false con el motivo por stderr.
bool ExecDirecto(sqlite3* db, const QString& sql);
// El primer valor de la primera fila como entero; -1 si no hay.
qint64 EnteroDirecto(sqlite3* db, const QString& sql);

// La consulta sin criterios escrita a mano: Consultas con las columnas de cada captura cuya hoja
// es de un código de anillador o de grupo conocido (buscado en la lista de esos códigos), y el
// balance de anillamientos en ICABAL.
bool ConsultaDirecta(sqlite3* db);
// Guarda aparte lo que dejó ConsultaDirecta, para compararlo con lo que deja el programa.
bool GuardarConsultaDirecta(sqlite3* db);
// Consultas e ICABAL tienen las mismas filas (y cuántas) que lo guardado.
bool IgualConsultaDirecta(sqlite3* db);
