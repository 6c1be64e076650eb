/*
 * Lays out the field-sheet report and feeds it data. DisenoPorDefecto builds a report header with
 * the images, a framed abbreviation legend and an empty lblFiltro; a group header for each
 * IdCabecera holding the sheet data and grey column headings; a detail line for each capture; and
 * the shared page footer. ConsultaInforme opens the report's own connection and reads the
 * HojaInicial–HojaFinal range through ConsultaInformeHojas. PasoPropio writes the current filter
 * text into lblFiltro. MostrarHojasCampo takes the window from RegistroVentanas and shows it
 * without a modal.
 */
#include "queries/repHojCam.h"

#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "queries/consultas.h"
#include "queries/impresion_hojas.h"
#include "queries/repHojCamC.h"

using namespace informes;

namespace {

const QString kConexion = QStringLiteral("conHojCam");
// All positions and sizes in these designs are in twips.
constexpr int kFila = 300;   // twips entre filas de la cabecera de la hoja
constexpr int kAlto = 260;   // alto de un texto

// Returns a copy with the grey background switched on, so it can wrap an Etiqueta or Campo call
// inline.
Control Gris(Control c) {
    c.fondoGris = true;
    return c;
}

// Cabecera de informe: imágenes, leyenda enmarcada de las abreviaturas y el filtro.
void CabeceraInforme(Diseno& d) {
    PonerImagenesCabecera(d);
    // The legend frame starts 4500 twips in, is 9000 wide and 1300 tall. Its title and lines sit
    // 60 inside each edge.
    const int x0 = 4500, ancho = 9000;
    d.cabeceraInforme.alto = 1900;
    d.cabeceraInforme.controles << Marco(QStringLiteral("fraTerminologia"), QRect(x0, 0, ancho, 1300))
                                << Etiqueta(QStringLiteral("lblTerminologia"), QRect(x0 + 60, 60, ancho - 120, kAlto),
                                            QStringLiteral("Terminología"), 9, true, Alineacion::Centro);
    const char* const leyenda[][2] = {
        {"T.", "Tipo de registro"}, {"Ed", "Edad"},       {"Sx", "Sexo"},       {"Pl.", "Placa"},
        {"G.", "Grasa"},            {"St.", "ModoStatus"}, {"Co", "Condición"}, {"Ci", "Circunstancia"},
    };
    // Dos líneas de abreviaturas con el mismo aire encima, entre ellas y debajo, dentro del marco.
    const int anchoColumna = (ancho - 120) / 4, primeraLinea = 480, entreLineas = 420;
    // The eight abbreviations form a 4×2 grid: i%4 picks the column and i/4 the line. With
    // anchoColumna = 8880/4 = 2220, i=5 lands at x = 4500+60+2220 = 6780 and y = 480+420 = 900.
    // The abbreviation takes 500 twips and its meaning the other 1720.
    for (int i = 0; i < 8; ++i) {
        const int x = x0 + 60 + (i % 4) * anchoColumna, y = primeraLinea + (i / 4) * entreLineas;
        d.cabeceraInforme.controles
            << Etiqueta(QStringLiteral("lblAbreviatura%1").arg(i + 1), QRect(x, y, 500, kAlto),
                        QString::fromUtf8(leyenda[i][0]), 8, true)
            << Etiqueta(QStringLiteral("lblSignificado%1").arg(i + 1), QRect(x + 500, y, anchoColumna - 500, kAlto),
                        QString::fromUtf8(leyenda[i][1]), 8);
    }
    // lblFiltro spans the whole usable width below the frame, which ends at 1300 within a 1900
    // header. It starts empty and PasoPropio fills it on each pass.
    d.cabeceraInforme.controles << Etiqueta(QStringLiteral("lblFiltro"), QRect(0, 1500, d.AnchoUtil(), kAlto + 40),
                                            QString(), 9, true);
}

// Cabecera de grupo: los datos de la hoja en un marco, cada rótulo en gris. Devuelve dónde van
// los encabezados de las columnas de las capturas.
int CabeceraHoja(Diseno& d) {
    const int ancho = d.AnchoUtil();
    Banda& b = d.cabeceraGrupo;
    const int y0 = 100;
    // The frame starts 60 above the first row and is 7×300+80 = 2180 tall, so it reaches y = 2220,
    // just under the seventh row.
    b.controles << Marco(QStringLiteral("fraHoja"), QRect(0, y0 - 60, ancho, 7 * kFila + 80));
    struct Valor {
        const char* columna;
        int x, ancho;
        const char* formato;
    };
    // Row n sits at y0 + n*kFila and holds a grey 1700-wide caption, then fields whose column name
    // is both the control name and the data source. Two calls with the same n place a left half
    // (xIzq) and a right half (xDer) on one line.
    const auto fila = [&](int n, const char* nombre, const char* rotulo, int xRotulo, const QList<Valor>& valores) {
        const int y = y0 + n * kFila;
        b.controles << Gris(Etiqueta(QString::fromLatin1(nombre), QRect(xRotulo, y, 1700, kAlto),
                                     QString::fromUtf8(rotulo), 9, true));
        for (const Valor& v : valores)
            b.controles << Campo(QString::fromLatin1(v.columna), QRect(v.x, y, v.ancho, kAlto),
                                 QString::fromLatin1(v.columna), QString::fromLatin1(v.formato));
    };
    // anchoDer runs from xValDer to 60 twips short of the right edge.
    const int xIzq = 60, xVal = 1860, xDer = 8400, xValDer = 10200, anchoDer = ancho - xValDer - 60;
    fila(0, "lblAnillador", "Anillador", xIzq, {{"CodAnillador", xVal, 1500, ""}, {"NombreAnillador", xVal + 1600, 6000, ""}});
    // The province width, ancho - xVal - 9860, also ends 60 short of the edge: xVal+9800 plus that
    // width equals ancho-60.
    fila(1, "lblLocalidad", "Localidad", xIzq,
         {{"CodigoLocalidad", xVal, 1500, ""},
          {"NombreLocalidad", xVal + 1600, 4300, ""},
          {"Municipio", xVal + 6000, 3700, ""},
          {"NombreProvincia", xVal + 9800, ancho - xVal - 9860, ""}});
    fila(2, "lblNumHoja", "Nº Hoja", xIzq, {{"NumHoja", xVal, 3000, ""}});
    fila(2, "lblMetodo", "Método", xDer, {{"NombreMetodo", xValDer, anchoDer, ""}});
    fila(3, "lblFechaCaptura", "Fecha Captura", xIzq, {{"FechaCaptura", xVal, 3000, "dd/MM/yy"}});
    fila(3, "lblNumRedes", "Nº Redes", xDer, {{"NumRedes", xValDer, anchoDer, ""}});
    fila(4, "lblHoraDesde", "Hora Desde", xIzq, {{"HoraDesde", xVal, 3000, "HH:mm"}});
    fila(4, "lblLongitudRed", "Long. Redes", xDer, {{"LongitudRed", xValDer, anchoDer, ""}});
    fila(5, "lblHoraHasta", "Hora Hasta", xIzq, {{"HoraHasta", xVal, 3000, "HH:mm"}});
    fila(5, "lblHabitat", "Hábitat", xDer, {{"NombreHabitat", xValDer, anchoDer, ""}});
    fila(6, "lblCampanna", "Campaña", xIzq, {{"Campanna", xVal, 6000, ""}});
    fila(6, "lblEstacion", "Estación", xDer, {{"CodigoEstacion", xValDer, anchoDer, ""}});

    // Column headings go at 100 + 2100 + 120 = 2320, which is 100 below the frame's bottom edge at
    // 2220.
    return y0 + 7 * kFila + 120;
}

}  // namespace

repHojCam::repHojCam() : VentanaInforme(QStringLiteral("Hojas de Campo")) { setObjectName(QStringLiteral("repHojCam")); }

Diseno repHojCam::DisenoPorDefecto() {
    Diseno d;
    d.titulo = QStringLiteral("Hojas de Campo");
    d.apaisado = true;
    // La hoja es el grupo (su clave, no su número: dos hojas de igual número no se mezclan).
    d.columnasGrupo = {QStringLiteral("IdCabecera")};
    d.paginaNuevaPorGrupo = true;
    CabeceraInforme(d);

    const int yEncabezados = CabeceraHoja(d);
    // The group header is tall enough for one heading row: 2320 + 260 + 40 = 2620.
    d.cabeceraGrupo.alto = yEncabezados + kAlto + 40;

    // Columnas de las capturas, de izquierda a derecha, con su encabezado gris en la cabecera de la hoja.
    struct Columna {
        const char* encabezado;
        const char* columna;
        int ancho;
        const char* formato;
        Alineacion al;
    };
    const auto izq = Alineacion::Izquierda, der = Alineacion::Derecha;
    const Columna columnas[] = {
        {"Reg.", "NumRegistro", 600, "", der},        {"T.", "TipoRegistro", 400, "", izq},
        {"Centro", "CodigoCentro", 800, "", izq},     {"Anilla", "Anilla", 1500, "", izq},
        {"Especie", "NombreEspecie", 3400, "", izq},  {"Ed", "CodigoEdad", 500, "", izq},
        {"Sx", "CodigoSexo", 500, "", izq},           {"Ala", "Ala", 1000, "#.##0,00", der},
        {"F8", "F8", 1000, "#.##0,00", der},          {"Peso", "Peso", 1000, "#.##0,00", der},
        {"Tarso", "Tarso", 1000, "#.##0,00", der},    {"Pl.", "CodigoPlaca", 500, "", izq},
        {"G.", "CodigoGrasa", 500, "", izq},          {"Hora", "HoraCaptura", 800, "H:mm", izq},
        {"St", "CodigoEstatus", 600, "", izq},        {"Co", "CodigoCondicion", 600, "", izq},
        {"Ci", "CodigoCircunstancia", 600, "", izq},
    };
    // x accumulates the widths, and each heading and its detail field share the same x and width,
    // so every heading sits above its column. All 17 columns together take 15300 twips.
    int x = 0;
    d.detalle.alto = kAlto;
    for (const Columna& c : columnas) {
        const QString columna = QString::fromLatin1(c.columna);
        d.cabeceraGrupo.controles << Gris(Etiqueta(QStringLiteral("lbl") + columna, QRect(x, yEncabezados, c.ancho, kAlto),
                                                   QString::fromUtf8(c.encabezado), 8, true, c.al));
        Control campo = Campo(columna, QRect(x, 0, c.ancho, kAlto), columna, QString::fromLatin1(c.formato), c.al);
        // Detail text is set to 8 points to match the headings.
        campo.puntos = 8;
        d.detalle.controles << campo;
        x += c.ancho;
    }

    PiePaginaConsultas(d);
    return d;
}

Consulta repHojCam::ConsultaInforme() const {
    // Each read goes through the report's own named connection, kConexion.
    AbrirConexionPropia(kConexion);
    // Sin rango no hay hojas (1 a 0 no deja pasar ninguna).
    return ConsultaInformeHojas(kConexion, HojaInicial.value_or(1), HojaFinal.value_or(0));
}

// Runs on each pass. This report writes the full filter text, while the balance report flattens it
// to one line.
void repHojCam::PasoPropio() { diseno().PonerTexto(QStringLiteral("lblFiltro"), TextoFiltroConsulta()); }

// Returns nullptr when Mostrar(false) reports failure, and the window otherwise.
repHojCam* MostrarHojasCampo() {
    auto* v = RegistroVentanas::Obtener<repHojCam>();
    return v->Mostrar(false) ? v : nullptr;
}
