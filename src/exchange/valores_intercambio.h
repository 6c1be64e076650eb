#pragma once
// Valores de los ficheros de intercambio: una sola forma de escribirlos y de leerlos, para la
// exportación y la importación. La clase de cada columna sale del catálogo (PRAGMA table_info).
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

enum class ClaseColumna { Texto, Entero, Real, Fecha, Hora, Booleano };

struct ColumnaIntercambio {
    QString nombre;
    ClaseColumna clase = ClaseColumna::Texto;
};

// Clase de una columna por su tipo declarado. Las fechas y horas de la base se declaran TEXT:
// una columna de texto cuyo nombre empieza por "Fecha" es fecha y por "Hora", hora.
ClaseColumna ClaseDeColumna(const QString& nombre, const QString& tipoDeclarado);

// Columnas de la tabla en el orden del catálogo. false (y *error) si la tabla no existe o falla.
bool ColumnasIntercambio(QSqlDatabase db, const QString& tabla, QList<ColumnaIntercambio>* columnas,
                         QString* error = nullptr);

// Texto del fichero para un valor de la base: Null -> "", enteros en dígitos de 64 bits, reales
// en la forma más corta que vuelve al mismo valor, con coma decimal, fechas dd/MM/yyyy, horas
// HH:mm, booleanos -1/0 (Null: 0).
// Un valor guardado que no tiene la forma de su clase se escribe tal cual.
QString TextoIntercambio(const QVariant& valor, ClaseColumna clase);

// Lo contrario, con validación: "" -> Null; "15/03/2024" -> '2024-03-15'; "8:05" -> '08:05';
// "12,5" -> 12.5; "-1" de un booleano -> 1. false si el texto no tiene la forma de la clase
// ("12x" en una columna numérica, "31/02/2024" en una fecha).
bool ValorIntercambio(const QString& texto, ClaseColumna clase, QVariant* valor);

// Nombre de la clase para los mensajes ("fecha", "número entero"...).
QString NombreClase(ClaseColumna clase);
