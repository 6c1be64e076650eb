/*
 * Builds the "Consultas" listing report: a landscape design with two label-and-field rows per
 * capture record, a filter line in the report header and a date and page-count footer. The report
 * reads the Consultas table in NumHoja, NumRegistro order over its own named connection. Before
 * each page is laid out, PasoPropio writes the current query filter, flattened to one line, into
 * the header. MostrarRepHojCamC is the entry point: it fetches the registered window and shows it
 * modally.
 */
#include "queries/repHojCamC.h"

#include "core/conexion.h"
#include "core/ventanas.h"
#include "queries/consultas.h"

using namespace informes;

namespace {
// Name of the connection that ConsultaInforme opens and the returned query then uses, so both must
// keep using the same constant.
const QString kConexion = QStringLiteral("conHojCamC");
}  // namespace

// Right-aligned trio laid out from the right edge: the page number ends at ancho-850, the dot
// fills ancho-850..ancho-650 and the page total fills the last 650 units. This only stays aligned
// while the three widths add up to 1500.
void PiePaginaConsultas(Diseno& d) {
    const int ancho = d.AnchoUtil();
    d.piePagina.alto = 400;
    d.piePagina.controles << Etiqueta(QStringLiteral("lblFechaLarga"), QRect(0, 100, 5000, 260), QStringLiteral("%D"))
                          << Etiqueta(QStringLiteral("lblPagina"), QRect(ancho - 1500, 100, 650, 260),
                                      QStringLiteral("%p"), 9, false, Alineacion::Derecha)
                          << Etiqueta(QStringLiteral("lblPunto"), QRect(ancho - 850, 100, 200, 260),
                                      QStringLiteral("."), 9, false, Alineacion::Centro)
                          << Etiqueta(QStringLiteral("lblPaginas"), QRect(ancho - 650, 100, 650, 260),
                                      QStringLiteral("%P"));
}

// Only the first carriage return becomes a space, joining the label to the first criterion. Every
// later one becomes "; ". For example, "Filtro de la Consulta:\rEspecie/s: A\rFecha/s: B" gives
// "Filtro de la Consulta: Especie/s: A; Fecha/s: B". Text without a carriage return comes back
// unchanged.
QString FiltroEnUnaLinea(const QString& texto) {
    // La primera línea es el rótulo; cada criterio sigue tras un punto y coma.
    QString r = texto;
    const qsizetype primero = r.indexOf(u'\r');
    if (primero < 0) return r;
    r[primero] = u' ';
    return r.replace(u'\r', QStringLiteral("; "));
}

repHojCamC::repHojCamC() : VentanaInforme(QStringLiteral("Consultas")) { setObjectName(QStringLiteral("repHojCamC")); }

Diseno repHojCamC::DisenoPorDefecto() {
    Diseno d;
    d.titulo = QStringLiteral("Consultas");
    d.apaisado = true;
    const int ancho = d.AnchoUtil();
    d.cabeceraInforme.alto = 1900;
    PonerImagenesCabecera(d);
    // Empty here. PasoPropio fills it by name, so the name "lblFiltro" must match in both places.
    d.cabeceraInforme.controles << Etiqueta(QStringLiteral("lblFiltro"), QRect(0, 1500, ancho, 300), QString());

    struct Columna {
        const char* titulo;
        const char* campo;
        int x, ancho;
        const char* formato;
        Alineacion al;
    };
    const auto izq = Alineacion::Izquierda, der = Alineacion::Derecha;
    // First row of each record. Localidad takes whatever width is left, ancho-5800, so it always
    // reaches the right margin.
    const Columna linea1[] = {
        {"Nº Hoja", "NumHoja", 0, 1700, "", izq},          {"Fecha", "FechaCaptura", 1700, 1000, "dd/MM/yy", izq},
        {"Háb.", "CodigoHabitat", 2700, 700, "", izq},     {"Mét.", "CodigoMetodo", 3400, 700, "", izq},
        {"Red.", "NumRedes", 4100, 700, "", der},          {"Lon.", "LongitudRed", 4800, 800, "", der},
        {"Localidad", "NombreLocalidad", 5800, ancho - 5800, "", izq},
    };
    const Columna linea2[] = {
        {"Reg.", "NumRegistro", 0, 700, "", der},         {"T.", "TipoRegistro", 800, 400, "", izq},
        {"Especie", "NombreEspecie", 1200, 3400, "", izq}, {"Centro", "CodigoCentro", 4600, 900, "", izq},
        {"Anilla", "NumeroAnilla", 5500, 1500, "", izq},   {"Edad", "CodigoEdad", 7000, 700, "", izq},
        {"Sexo", "CodigoSexo", 7700, 700, "", izq},        {"Prec.", "CodigoPrecision", 8400, 700, "", izq},
        {"Ala", "Ala", 9100, 900, "", der},                {"F8", "F8", 10000, 900, "", der},
        {"Peso", "Peso", 10900, 900, "", der},             {"Gras.", "CodigoGrasa", 12000, 800, "", izq},
        {"Recl.", "CodigoReclamo", 12800, 800, "", izq},   {"Est.", "CodigoEstado", 13600, 800, "", izq},
    };
    // Two 280-high rows: header titles at y 0 and 320, detail fields 20 lower at 20 and 340. So
    // the detail ends at 620, inside its 640 height, and the header rule at 660 sits inside the
    // 700-high page header.
    d.cabeceraPagina.alto = 700;
    d.detalle.alto = 640;
    auto poner = [&](const Columna* columnas, int n, int y) {
        for (int i = 0; i < n; ++i) {
            const Columna& c = columnas[i];
            // Each column yields a bold title in the page header and a field in the detail, both
            // with the same x, width and alignment, so titles and values stay aligned.
            Control t = Etiqueta(QStringLiteral("lbl") + QLatin1String(c.campo), QRect(c.x, y, c.ancho, 280),
                                 QString::fromUtf8(c.titulo), 9, true, c.al);
            d.cabeceraPagina.controles << t;
            d.detalle.controles << Campo(QLatin1String(c.campo), QRect(c.x, y + 20, c.ancho, 280),
                                         QLatin1String(c.campo), QLatin1String(c.formato), c.al);
        }
    };
    poner(linea1, int(std::size(linea1)), 0);
    poner(linea2, int(std::size(linea2)), 320);
    d.cabeceraPagina.controles << Linea(QStringLiteral("linCabecera"), 0, 660, ancho);
    PiePaginaConsultas(d);
    return d;
}

Consulta repHojCamC::ConsultaInforme() const {
    // The connection has to be open before the returned query runs on it. The query takes no bound
    // values.
    AbrirConexionPropia(kConexion);
    return {kConexion, QStringLiteral("SELECT * FROM Consultas ORDER BY NumHoja,NumRegistro"), {}};
}

void repHojCamC::PasoPropio() { diseno().PonerTexto(QStringLiteral("lblFiltro"), FiltroEnUnaLinea(TextoFiltroConsulta())); }

repHojCamC* MostrarRepHojCamC() {
    auto* v = RegistroVentanas::Obtener<repHojCamC>();
    // Returns nullptr when Mostrar reports failure, so callers must check before using the window.
    return v->Mostrar(true) ? v : nullptr;
}
