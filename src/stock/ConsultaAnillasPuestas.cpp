/*
 * Report of ring totals per model and inscription, read from TIPOANILLAS.Total as it is stored.
 * The values are neither counted nor computed here. PonerOpcion must run before Mostrar, because
 * PasoPropio reads the option and year to rewrite the header labels. With no option, the layout's
 * own texts are kept.
 */
#include "stock/ConsultaAnillasPuestas.h"

#include "core/conexion.h"
#include "core/ventanas.h"
#include "stock/disenos_almacen.h"

using namespace informes;

namespace {
const QString kConexion = QStringLiteral("conConsultaAnillasPuestas");
}

ConsultaAnillasPuestas::ConsultaAnillasPuestas() : VentanaInforme(QStringLiteral("Consulta de anillas puestas")) {
    setObjectName(QStringLiteral("ConsultaAnillasPuestas"));
}

Diseno ConsultaAnillasPuestas::DisenoPorDefecto() {
    informes::Diseno d = DisenoAlmacen(QStringLiteral("Consulta de anillas puestas"),
                                       {
                                           {QStringLiteral("MODELO"), QStringLiteral("Modelo"), 0, 2000},
                                           {QStringLiteral("INSCRIPCIÓN"), QStringLiteral("Inscripcion"), 2000, 2500},
                                           {QStringLiteral("CANTIDAD"), QStringLiteral("Total"), 4500, 1800, QString(),
                                            Alineacion::Derecha},
                                       },
                                       QStringLiteral("Total"));
    // The columns end at 4500 + 1800 = 6300. The header labels sit at 6800 + 1400 = 8200 and 8300
    // + 2166 = 10466, so the year caption comes just before the year value.
    d.cabeceraPagina.controles << Etiqueta(QStringLiteral("Encabezado"), QRect(0, 0, 6600, 420),
                                           QStringLiteral("ANILLAS PUESTAS POR MODELOS"), 14, true)
                               << Etiqueta(QStringLiteral("Etiqueta1"), QRect(6800, 0, 1400, 420), QStringLiteral("AÑO"), 12,
                                           true, Alineacion::Derecha)
                               << Etiqueta(QStringLiteral("lblAño"), QRect(8300, 0, 2166, 420), QStringLiteral("AÑO"), 12, true);
    return d;
}

void ConsultaAnillasPuestas::PasoPropio() {
    if (opcion_ == OpcionAnillasPuestas::Ninguna) return;  // quedan los textos del diseño
    diseno().PonerTexto(QStringLiteral("Encabezado"), opcion_ == OpcionAnillasPuestas::Puestas
                                                          ? QStringLiteral("ANILLAS PUESTAS POR MODELOS")
                                                          : QStringLiteral("REMANENTE POR MODELOS"));
    diseno().PonerTexto(QStringLiteral("lblAño"), anyo_);
    // With an empty year, the year value and its "AÑO" caption are both blanked, so no caption is
    // left without a value.
    diseno().PonerTexto(QStringLiteral("Etiqueta1"), anyo_.isEmpty() ? QString() : QStringLiteral("AÑO"));
}

Consulta ConsultaAnillasPuestas::ConsultaInforme() const {
    AbrirConexionPropia(kConexion);
    // Rows with Total 0 are left out, while negative totals, which a remainder can produce, still
    // appear.
    return {kConexion,
            QStringLiteral("SELECT Modelo, Inscripcion, Total FROM TIPOANILLAS WHERE Total<>0 ORDER BY Modelo, Inscripcion"),
            {}};
}

ConsultaAnillasPuestas* MostrarConsultaAnillasPuestas(OpcionAnillasPuestas opcion, const QString& anyo) {
    auto* v = RegistroVentanas::Obtener<ConsultaAnillasPuestas>();
    v->PonerOpcion(opcion, anyo);
    // A false result from Mostrar(true) gives nullptr, and the window keeps the option and year
    // that were set.
    return v->Mostrar(true) ? v : nullptr;
}
