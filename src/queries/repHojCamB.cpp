/*
 * Lays out and reads the species balance over ICABAL joined with ANIBRD: pollos, volanderos and
 * their sum for each species, with report-wide sums at the end. The design holds images, a title
 * and a filter line in the report header, column headings on every page, one detail line per
 * species, and sum fields under a rule in the report footer. On each pass, PasoPropio flattens the
 * filter into lblFiltro and sets the title from BalanceAnillamientos or BalanceRecuperaciones,
 * blanking it when the join has no rows. MostrarRepHojCamB shows the window from RegistroVentanas
 * with Mostrar(true).
 */
#include "queries/repHojCamB.h"

#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "queries/consultas.h"
#include "queries/repHojCamC.h"

#include <QSqlQuery>

using namespace informes;

namespace {
const QString kConexion = QStringLiteral("conHojCamB");
const QString kTituloAnillamientos = QStringLiteral("BALANCE DE ANILLAMIENTOS");
// The data query and the existence check in PasoPropio share this FROM/WHERE, so both see the same
// rows. ICABAL rows with no matching ANIBRD species are left out of both.
const char* const kDesde = " FROM ICABAL, ANIBRD WHERE ICABAL.IdEspecie = ANIBRD.IdEspecie";
}  // namespace

repHojCamB::repHojCamB() : VentanaInforme(QStringLiteral("Balance")) { setObjectName(QStringLiteral("repHojCamB")); }

Diseno repHojCamB::DisenoPorDefecto() {
    Diseno d;
    d.titulo = QStringLiteral("Balance");
    const int ancho = d.AnchoUtil();
    const auto der = Alineacion::Derecha;
    d.cabeceraInforme.alto = 2300;
    PonerImagenesCabecera(d);
    d.cabeceraInforme.controles
        << Etiqueta(QStringLiteral("lblTitulo"), QRect(0, 1500, ancho, 400), kTituloAnillamientos, 14, true,
                    Alineacion::Centro)
        << Etiqueta(QStringLiteral("lblFiltro"), QRect(0, 1950, ancho, 300), QString());

    struct Columna {
        const char* titulo;
        const char* campo;
        int x, ancho;
    };
    // The number columns start at 5000, where the species name ends, and are each 1800 wide. TOTAL
    // takes the rest: ancho - 8600.
    const Columna columnas[] = {
        {"Nº Pollos", "NumPollos", 5000, 1800},
        {"Volanderos", "NumVolanderos", 6800, 1800},
        {"TOTAL", "NumTotal", 8600, ancho - 8600},
    };
    d.cabeceraPagina.alto = 420;
    d.detalle.alto = 300;
    d.pieInforme.alto = 420;
    d.cabeceraPagina.controles << Etiqueta(QStringLiteral("lblEspecie"), QRect(0, 0, 5000, 300),
                                           QStringLiteral("Especie"), 9, true);
    d.detalle.controles << Campo(QStringLiteral("NombreEspecie"), QRect(0, 0, 5000, 280),
                                 QStringLiteral("NombreEspecie"));
    for (const Columna& c : columnas) {
        const QString campo = QLatin1String(c.campo);
        d.cabeceraPagina.controles << Etiqueta(QStringLiteral("lbl") + campo, QRect(c.x, 0, c.ancho, 300),
                                               QString::fromUtf8(c.titulo), 9, true, der);
        // Cuentas de aves: enteros tal cual, sin decimales.
        d.detalle.controles << Campo(campo, QRect(c.x, 0, c.ancho, 280), campo, QString(), der);
        // Ambito::Informe sums over the whole report. Each sum sits 100 down, just below the rule
        // at 40.
        d.pieInforme.controles << Suma(QStringLiteral("Suma") + campo, QRect(c.x, 100, c.ancho, 280), campo,
                                       Ambito::Informe, QString(), der);
    }
    d.cabeceraPagina.controles << Linea(QStringLiteral("linCabecera"), 0, 380, ancho);
    // The rule starts at 5000, so it underlines only the number columns.
    d.pieInforme.controles << Linea(QStringLiteral("linSumas"), 5000, 40, ancho);

    PiePaginaConsultas(d);
    return d;
}

Consulta repHojCamB::ConsultaInforme() const {
    AbrirConexionPropia(kConexion);
    // NumTotal is added up in SQL. If either count is NULL, that row's sum is NULL as well.
    return {kConexion,
            QStringLiteral("SELECT ICABAL.IdEspecie, ICABAL.NumPollos, ICABAL.NumVolanderos, "
                           "ANIBRD.NombreEspecie AS NombreEspecie, "
                           "ICABAL.NumPollos+ICABAL.NumVolanderos AS NumTotal") +
                QLatin1String(kDesde) + QStringLiteral(" ORDER BY ICABAL.IdEspecie"),
            {}};
}

void repHojCamB::PasoPropio() {
    diseno().PonerTexto(QStringLiteral("lblFiltro"), FiltroEnUnaLinea(TextoFiltroConsulta()));
    QSqlQuery q(AbrirConexionPropia(kConexion));
    // SELECT EXISTS returns 0 or 1. A failed exec or a missing row counts as no rows and blanks
    // the title. When rows exist but neither flag is set, lblTitulo is left unchanged.
    const bool filas = q.exec(QStringLiteral("SELECT EXISTS (SELECT 1") + QLatin1String(kDesde) + u')') && q.next() &&
                       q.value(0).toBool();
    if (!filas) diseno().PonerTexto(QStringLiteral("lblTitulo"), QString());
    else if (BalanceAnillamientos) diseno().PonerTexto(QStringLiteral("lblTitulo"), kTituloAnillamientos);
    else if (BalanceRecuperaciones)
        diseno().PonerTexto(QStringLiteral("lblTitulo"), QStringLiteral("BALANCE DE RECUPERACIONES"));
}

// Returns nullptr when Mostrar(true) reports failure, and the window otherwise.
repHojCamB* MostrarRepHojCamB() {
    auto* v = RegistroVentanas::Obtener<repHojCamB>();
    return v->Mostrar(true) ? v : nullptr;
}
