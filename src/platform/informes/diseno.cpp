/*
 * Builds and queries report designs. Section names and band lookup map each Seccion value to one
 * of the seven Banda fields of Diseno. Buscar and PonerTexto walk those bands to find a control by
 * name. The free helpers fill a Control with the fields each kind uses, and PonerImagenesCabecera
 * adds two images, drawn once in code, to the report header.
 */
#include "platform/informes/diseno.h"

#include <QPainter>

namespace informes {

// Returns an empty string for a value outside the enumeration, which no case matches.
QString NombreSeccion(Seccion s) {
    switch (s) {
    case Seccion::CabeceraInforme: return QStringLiteral("CabeceraInforme");
    case Seccion::CabeceraPagina: return QStringLiteral("CabeceraPagina");
    case Seccion::CabeceraGrupo: return QStringLiteral("CabeceraGrupo");
    case Seccion::Detalle: return QStringLiteral("Detalle");
    case Seccion::PieGrupo: return QStringLiteral("PieGrupo");
    case Seccion::PiePagina: return QStringLiteral("PiePagina");
    case Seccion::PieInforme: return QStringLiteral("PieInforme");
    }
    return QString();
}

// Delegates to the const overload and casts the constness away, so both overloads always map a
// section to the same band.
Banda& Diseno::BandaDe(Seccion s) { return const_cast<Banda&>(std::as_const(*this).BandaDe(s)); }

const Banda& Diseno::BandaDe(Seccion s) const {
    switch (s) {
    case Seccion::CabeceraInforme: return cabeceraInforme;
    case Seccion::CabeceraPagina: return cabeceraPagina;
    case Seccion::CabeceraGrupo: return cabeceraGrupo;
    case Seccion::Detalle: return detalle;
    case Seccion::PieGrupo: return pieGrupo;
    case Seccion::PiePagina: return piePagina;
    case Seccion::PieInforme: return pieInforme;
    }
    // Only reached for a value outside the enumeration; it falls back to the detail band.
    return detalle;
}

// Walks the bands in enum order, from report header to report footer, and each band's controls in
// list order; with repeated names the first one found wins.
const Control* Diseno::Buscar(const QString& nombre) const {
    for (int s = 0; s <= int(Seccion::PieInforme); ++s)
        for (const Control& c : BandaDe(Seccion(s)).controles)
            if (c.nombre == nombre) return &c;
    return nullptr;
}

Control* Diseno::Buscar(const QString& nombre) { return const_cast<Control*>(std::as_const(*this).Buscar(nombre)); }

// Sets texto on any control with that name, whatever its kind; returns false, changing nothing,
// when no band has it.
bool Diseno::PonerTexto(const QString& nombre, const QString& texto) {
    Control* c = Buscar(nombre);
    if (!c) return false;
    c->texto = texto;
    return true;
}

namespace {
// Fills only the shared fields; the public helpers add their own, and the rest keep the Control
// defaults.
Control Base(TipoControl tipo, const QString& nombre, const QRect& rect, Alineacion al = Alineacion::Izquierda) {
    Control c;
    c.tipo = tipo;
    c.nombre = nombre;
    c.rect = rect;
    c.alineacion = al;
    return c;
}
}  // namespace

Control Etiqueta(const QString& nombre, const QRect& rect, const QString& texto, int puntos, bool negrita,
                 Alineacion al) {
    Control c = Base(TipoControl::Etiqueta, nombre, rect, al);
    c.texto = texto;
    c.puntos = puntos;
    c.negrita = negrita;
    return c;
}

Control Campo(const QString& nombre, const QRect& rect, const QString& columna, const QString& formato, Alineacion al) {
    Control c = Base(TipoControl::Campo, nombre, rect, al);
    c.columna = columna;
    c.formato = formato;
    return c;
}

// Built from Campo so column, format and alignment are set the same way, then retyped and always
// made bold.
Control Suma(const QString& nombre, const QRect& rect, const QString& columna, Ambito ambito, const QString& formato,
             Alineacion al) {
    Control c = Campo(nombre, rect, columna, formato, al);
    c.tipo = TipoControl::Suma;
    c.ambito = ambito;
    c.negrita = true;
    return c;
}

Control Linea(const QString& nombre, int x1, int y, int x2) {
    return Base(TipoControl::Linea, nombre, QRect(x1, y, x2 - x1, 0));
}

Control Marco(const QString& nombre, const QRect& rect) { return Base(TipoControl::Marco, nombre, rect); }

Control Imagen(const QString& nombre, const QRect& rect, const QImage& imagen) {
    Control c = Base(TipoControl::Imagen, nombre, rect);
    c.imagen = imagen;
    return c;
}

namespace {

// Emblema del programa dibujado en código (sin ficheros que instalar): un ave sobre una anilla.
QImage Emblema(bool izquierda) {
    // Pixel sizes are the twip rectangles of PonerImagenesCabecera divided by 5: 4275 / 5 = 855
    // and 1440 / 5 = 288.
    const QSize tam = izquierda ? QSize(855, 288) : QSize(288, 288);  // 1/5 de los twips
    QImage img(tam, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor verde(40, 96, 64);
    p.setPen(QPen(verde, 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(24, 24, 240, 240));
    // Silueta de un ave: cuerpo, cabeza y ala.
    p.setPen(Qt::NoPen);
    p.setBrush(verde);
    p.drawEllipse(QRect(80, 120, 120, 70));
    p.drawEllipse(QRect(170, 95, 50, 50));
    QPolygon pico;
    pico << QPoint(216, 112) << QPoint(246, 122) << QPoint(214, 130);
    p.drawPolygon(pico);
    QPolygon cola;
    cola << QPoint(90, 150) << QPoint(40, 130) << QPoint(50, 175);
    p.drawPolygon(cola);
    if (izquierda) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(120);
        f.setBold(true);
        p.setFont(f);
        p.setPen(verde);
        p.drawText(QRect(290, 0, 560, 288), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Nidora"));
    }
    return img;
}

}  // namespace

void PonerImagenesCabecera(Diseno& d) {
    // Static: both images are drawn on the first call and shared by every later design.
    static const QImage izq = Emblema(true), der = Emblema(false);
    // The header grows to at least 1440 twips so both images fit; a taller header keeps its
    // height.
    d.cabeceraInforme.alto = qMax(d.cabeceraInforme.alto, 1440);
    // The right image starts at AnchoUtil() - 1440 so it ends on the right margin: portrait with
    // margin 720 gives 11906 - 1440 = 10466, so x = 9026.
    d.cabeceraInforme.controles << Imagen(QStringLiteral("imgIzquierda"), QRect(0, 0, 4275, 1440), izq)
                                << Imagen(QStringLiteral("imgDerecha"), QRect(d.AnchoUtil() - 1440, 0, 1440, 1440), der);
}

}  // namespace informes
