#pragma once
// SQLite directo, sin Qt, para los lados de comparación de los bancos.
#include <QString>
#include <sqlite3.h>

// Las filas de un fichero de intercambio tal cual, leídas con stdio: los valores como texto ("" es
// NULL), sin las columnas contador, en una sentencia preparada una vez que sustituye la fila de la
// misma clave única. *filas, las líneas de datos leídas.
bool InsertarFicheroDirecto(sqlite3* db, const QString& tabla, const QString& ruta, long* filas);
