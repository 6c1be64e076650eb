#pragma once
// Lo común de los dos informes del almacén: cabecera con imágenes, título y encabezados de
// columna, un grupo por modelo con su "Total" y el "TOTAL GENERAL" al final.
#include "platform/informes/diseno.h"

struct ColumnaAlmacen {
    QString titulo;   // encabezado
    QString columna;  // campo del detalle
    int x, ancho;     // twips
    QString formato;
    informes::Alineacion alineacion = informes::Alineacion::Izquierda;
};

// 'sumada' es la columna que suman "Total" (control Suma_Modelo) y "TOTAL GENERAL" (SumaGeneral);
// la suma va bajo su columna y la etiqueta a su izquierda.
informes::Diseno DisenoAlmacen(const QString& titulo, const QList<ColumnaAlmacen>& columnas, const QString& sumada);
