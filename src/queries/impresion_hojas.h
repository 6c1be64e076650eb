#pragma once
// Impresión de hojas de campo sin ventana: los elementos de los combos, el número de un elemento,
// la leyenda del rango y la lectura del informe (una SELECT plana agrupada por la hoja).
#include "platform/informes/diseno.h"

#include <QString>
#include <optional>

// Sentencia de los combos: columnas NumHoja y Clave "(dd/MM/yyyy)". Toda hoja cuyo dueño es un
// anillador o un grupo de ANIMAT, una vez por número y fecha, en orden de número.
QString ConsultaHojasImpresion();

// El número de hoja de un elemento de combo (el texto hasta el primer blanco); nada si el texto
// está vacío o no empieza por un número.
std::optional<qint64> NumHojaDeElemento(const QString& elemento);

// La leyenda del filtro para un rango: "\rHojas de Campo: de <inicial> a <final>".
QString LeyendaRangoHojas(qint64 inicial, qint64 final);

// Lo que lee el informe de hojas de campo del rango (ambos extremos dentro), sobre la conexión
// dada: una fila por captura, ordenadas por NumHoja, IdCabecera y NumRegistro. Cada hoja sale
// una sola vez, con el nombre de su Anillador, si no el de su CodAnillador, si no el del grupo.
// Quedan fuera las capturas de especie desconocida y las hojas sin localidad, provincia,
// hábitat o método conocidos, o cuyo dueño no está en ANIMAT.
informes::Consulta ConsultaInformeHojas(const QString& conexion, qint64 inicial, qint64 final);
