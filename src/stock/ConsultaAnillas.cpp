/*
 * Report of warehouse stock movements. It uses a fixed seven-column layout totalled on Cantidad
 * and runs a query over ALMACEN on its own named connection, filtered by movement type when one is
 * set. MostrarConsultaAnillas takes the registered window, sets the type before showing it
 * modally, and returns the window only when showing succeeds.
 */
#include "stock/ConsultaAnillas.h"

#include "core/conexion.h"
#include "core/ventanas.h"
#include "stock/disenos_almacen.h"

using namespace informes;

namespace {
const QString kConexion = QStringLiteral("conConsultaAnillas");
}

ConsultaAnillas::ConsultaAnillas() : VentanaInforme(QStringLiteral("Consulta de anillas del almacén")) {
    setObjectName(QStringLiteral("ConsultaAnillas"));
}

Diseno ConsultaAnillas::DisenoPorDefecto() {
    const auto der = Alineacion::Derecha;
    // Each column's third number equals the previous column's third plus fourth (0 + 1100 = 1100,
    // 1100 + 1500 = 2600) up to CANTIDAD; TIPO MOVIMIENTO starts at 8400 rather than 8200 and ends
    // at 8400 + 2066 = 10466.
    informes::Diseno d = DisenoAlmacen(QStringLiteral("Consulta de anillas del almacén"),
                                       {
                                           {QStringLiteral("MODELO"), QStringLiteral("Modelo"), 0, 1100},
                                           {QStringLiteral("INSCRIPCIÓN"), QStringLiteral("Inscripcion"), 1100, 1500},
                                           {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 2600, 1400, QStringLiteral("dd/MM/yyyy")},
                                           {QStringLiteral("Nº INICIAL"), QStringLiteral("NumInicial"), 4000, 1400},
                                           {QStringLiteral("Nº FINAL"), QStringLiteral("NumFinal"), 5400, 1400},
                                           {QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 6800, 1400, QString(), der},
                                           {QStringLiteral("TIPO MOVIMIENTO"), QStringLiteral("TipoMovimiento"), 8400, 2066},
                                       },
                                       QStringLiteral("Cantidad"));
    // The date label spans 7466 + 3000 = 10466, so the header ends where the last column ends.
    d.cabeceraPagina.controles << Etiqueta(QStringLiteral("lblTitulo"), QRect(0, 0, 7000, 420),
                                           QStringLiteral("MOVIMIENTOS DE ANILLAS"), 14, true)
                               << Etiqueta(QStringLiteral("lblFecha"), QRect(7466, 0, 3000, 420), QStringLiteral("%d"), 10,
                                           false, Alineacion::Derecha);
    return d;
}

Consulta ConsultaAnillas::ConsultaInforme() const {
    AbrirConexionPropia(kConexion);
    // Grupos por modelo; dentro, por el primer número como número y, a igualdad, por NumMov.
    QString sql = QStringLiteral(
        "SELECT NumMov, Modelo, Inscripcion, Fecha, NumInicial, NumFinal, Cantidad, TipoMovimiento FROM ALMACEN");
    QVariantList valores;
    // An empty type adds no WHERE clause and lists every movement; a type is bound as a parameter,
    // never pasted into the SQL.
    if (!tipo_.isEmpty()) {
        sql += QStringLiteral(" WHERE TipoMovimiento=?");
        valores << tipo_;
    }
    // As text "10" sorts before "9", but after CAST 9 sorts before 10; text with no leading digits
    // becomes 0 in SQLite and goes first within its model.
    sql += QStringLiteral(" ORDER BY Modelo, CAST(NumInicial AS INTEGER), NumMov");
    return {kConexion, sql, valores};
}

ConsultaAnillas* MostrarConsultaAnillas(const QString& tipoMovimiento) {
    auto* v = RegistroVentanas::Obtener<ConsultaAnillas>();
    v->PonerTipoMovimiento(tipoMovimiento);
    // The window comes back only when Mostrar(true) reports success; otherwise the caller gets
    // nullptr.
    return v->Mostrar(true) ? v : nullptr;
}
