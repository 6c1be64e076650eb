/*
 * Builds the layout shared by the stock reports. Each column gives a header label in the page
 * header and a bound field in the detail band. Rows are grouped by Modelo, and both the group
 * total and the grand total sum the column named by sumada. The rightmost column edge found in the
 * loop sets the length of every rule line, and the summed column's x and width place the sums
 * under it with their labels just to the left.
 */
#include "stock/disenos_almacen.h"

using namespace informes;

Diseno DisenoAlmacen(const QString& titulo, const QList<ColumnaAlmacen>& columnas, const QString& sumada) {
    Diseno d;
    d.titulo = titulo;
    d.columnasGrupo = {QStringLiteral("Modelo")};
    PonerImagenesCabecera(d);
    d.cabeceraInforme.alto = 1640;

    d.cabeceraPagina.alto = 960;
    int derecha = 0, xSuma = 0, anchoSuma = 0;
    for (const ColumnaAlmacen& c : columnas) {
        d.cabeceraPagina.controles << Etiqueta(QStringLiteral("lbl") + c.columna, QRect(c.x, 540, c.ancho, 300), c.titulo, 8,
                                               true, c.alineacion);
        d.detalle.controles << Campo(c.columna, QRect(c.x, 20, c.ancho, 240), c.columna, c.formato, c.alineacion);
        derecha = qMax(derecha, c.x + c.ancho);
        // When more than one column matches sumada, the last one wins; with none, xSuma and
        // anchoSuma stay 0 and the sums are placed at the left edge.
        if (c.columna == sumada) xSuma = c.x, anchoSuma = c.ancho;
    }
    d.cabeceraPagina.controles << Linea(QStringLiteral("linEncabezados"), 0, 880, derecha);
    d.detalle.alto = 260;

    const int anchoEtiqueta = 2200;
    d.pieGrupo.alto = 440;
    d.pieGrupo.controles << Linea(QStringLiteral("linTotal"), xSuma, 60, derecha)
                         << Etiqueta(QStringLiteral("lblTotal"), QRect(xSuma - anchoEtiqueta, 120, anchoEtiqueta, 260),
                                     QStringLiteral("Total"), 9, true, Alineacion::Derecha)
                         << Suma(QStringLiteral("Suma_Modelo"), QRect(xSuma, 120, anchoSuma, 260), sumada, Ambito::Grupo);

    d.pieInforme.alto = 560;
    d.pieInforme.controles << Linea(QStringLiteral("linTotalGeneral"), 0, 80, derecha)
                           << Etiqueta(QStringLiteral("lblTotalGeneral"),
                                       QRect(xSuma - anchoEtiqueta, 180, anchoEtiqueta, 300),
                                       QStringLiteral("TOTAL GENERAL"), 10, true, Alineacion::Derecha)
                           << Suma(QStringLiteral("SumaGeneral"), QRect(xSuma, 180, anchoSuma, 300), sumada, Ambito::Informe);
    // The grand-total sum was appended last, so last() reaches it; it is set to 10 points to match
    // its label.
    d.pieInforme.controles.last().puntos = 10;
    return d;
}
