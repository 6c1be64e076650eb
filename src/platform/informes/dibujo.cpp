/*
 * Draws report pages on a QPainter whose logical window is the design page in twips. Screen
 * preview, printing and PDF therefore share DibujarPagina, after AjustarPintor maps that window
 * onto each device. The same elements are also written as HTML: one absolutely positioned DIV or
 * SPAN per control, with sizes in points. Text is escaped, and characters that do not fit the
 * Windows-1252 output are turned into numeric references. ExportarHtml splits its template at the
 * body marker and streams the generated lines in between.
 */
#include "platform/informes/dibujo.h"

#include "platform/texto1252.h"

#include <QFile>
#include <QHash>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace informes {

namespace {

// 217 is 0xD9, so the painted gray matches the "#D9D9D9" background written into the HTML.
const QColor kGris(217, 217, 217);
constexpr int kGrosorLinea = 15;  // twips: 3/4 de punto
constexpr int kSangria = 40;      // twips entre el borde del control y su texto

QFont Letra(const Control& c) {
    QFont f(FamiliaLetra());
    // 20 twips make a point, so 10 pt becomes 200 window units.
    f.setPixelSize(c.puntos * 20);  // en twips: la ventana del pintor los lleva al dispositivo
    f.setBold(c.negrita);
    // NoFontMerging stops Qt from borrowing glyphs from other fonts. Preview, print and PDF
    // therefore all draw in one family.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

// Examples: 300 twips gives "15pt" and 290 twips gives "14.5pt".
QString Pt(int twips) { return QString::number(twips / 20.0, 'g', 10) + QLatin1String("pt"); }

QString Caja(const QRect& r) {
    return QStringLiteral("position:absolute;left:%1;top:%2;width:%3;height:%4")
        .arg(Pt(r.x()), Pt(r.y()), Pt(r.width()), Pt(r.height()));
}

}  // namespace

QString FamiliaLetra() {
    // The function-local static runs this loader once. Later calls return the same family name.
    static const QString familia = [] {
        // Se carga del paquete del sistema; si faltara, Qt buscaría la familia por su nombre.
        for (const char* ruta : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
            if (QFile::exists(QString::fromLatin1(ruta))) QFontDatabase::addApplicationFont(QString::fromLatin1(ruta));
        return QStringLiteral("DejaVu Sans");
    }();
    return familia;
}

void AjustarPintor(QPainter& pintor, const Diseno& diseno, const QRect& destino) {
    // The viewport is the target rect in device pixels and the window is the page in twips. If
    // their proportions differ, the page is stretched to fill the target.
    pintor.setViewport(destino);
    pintor.setWindow(0, 0, diseno.AnchoPagina(), diseno.AltoPagina());
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
}

void DibujarPagina(QPainter& p, const ModeloPaginas& modelo, int pagina) {
    const QPen pluma(Qt::black, kGrosorLinea);
    const Pagina& hoja = modelo.pagina(pagina);
    // Una letra por tamaño y grueso: crearla por elemento cuesta más que dibujar el texto.
    QHash<int, QFont> letras;
    // letraPuesta holds the key of the font already set on the painter, so setFont is called only
    // when consecutive texts differ.
    int letraPuesta = -1;
    for (const Elemento& e : hoja.elementos) {
        const Control& c = *e.control;
        const QRect rect = e.Rect();
        switch (e.tipo) {
        case TipoControl::Linea:
            p.setPen(pluma);
            // A line of zero width is drawn vertically down its height. Any other line runs
            // horizontally along the top edge, and its height is ignored.
            if (rect.width() == 0)
                p.drawLine(rect.topLeft(), QPoint(rect.x(), rect.y() + rect.height()));
            else
                p.drawLine(rect.topLeft(), QPoint(rect.x() + rect.width(), rect.y()));
            break;
        case TipoControl::Marco:
            if (c.fondoGris) p.fillRect(rect, kGris);
            p.setPen(pluma);
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect);
            break;
        case TipoControl::Imagen: p.drawImage(QRectF(rect), c.imagen); break;
        default: {
            if (c.fondoGris) p.fillRect(rect, kGris);
            if (c.borde) {
                p.setPen(pluma);
                p.setBrush(Qt::NoBrush);
                p.drawRect(rect);
            }
            // An empty text still gets its fill and border above, but nothing is written.
            if (e.largo == 0) break;
            p.setPen(Qt::black);
            // Each size gets two distinct keys: 10 pt gives 20, and 10 pt bold gives 21.
            const int clave = c.puntos * 2 + (c.negrita ? 1 : 0);
            if (clave != letraPuesta) {
                auto it = letras.find(clave);
                if (it == letras.end()) it = letras.insert(clave, Letra(c));
                p.setFont(*it);
                letraPuesta = clave;
            }
            int al = Qt::AlignVCenter | Qt::TextSingleLine;
            al |= c.alineacion == Alineacion::Derecha ? Qt::AlignRight
                  : c.alineacion == Alineacion::Centro ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
            // The text is inset by kSangria on both sides and drawn on one line, centred
            // vertically.
            p.drawText(rect.adjusted(kSangria, 0, -kSangria, 0), al, hoja.Texto(e).toString());
            break;
        }
        }
    }
}

bool ExportarPdf(const ModeloPaginas& modelo, const QString& ruta) {
    if (modelo.Vacio()) return false;
    const Diseno& d = modelo.diseno();
    QPdfWriter pdf(ruta);
    pdf.setCreator(QStringLiteral("Nidora"));
    pdf.setTitle(d.titulo);
    // At 1440 dpi the device coordinates are twips. The page is always A4 with no margins, and
    // AjustarPintor stretches the design page over it.
    pdf.setResolution(1440);  // un punto del dispositivo = un twip
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                  d.apaisado ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter pintor;
    if (!pintor.begin(&pdf)) return false;
    for (int i = 0; i < modelo.Paginas(); ++i) {
        // Every page after the first needs newPage first, and a failure there stops the export.
        if (i > 0 && !pdf.newPage()) return false;
        AjustarPintor(pintor, d, QRect(0, 0, pdf.width(), pdf.height()));
        DibujarPagina(pintor, modelo, i);
    }
    return pintor.end();
}

bool Imprimir(const ModeloPaginas& modelo, QPrinter& impresora) {
    if (modelo.Vacio()) return false;
    const Diseno& d = modelo.diseno();
    // Full page makes paperRect start at the sheet's corner, with no margins. The layout set here
    // replaces the paper size and orientation chosen in the print dialog.
    impresora.setFullPage(true);
    impresora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                        d.apaisado ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    impresora.setDocName(d.titulo);
    QPainter pintor;
    if (!pintor.begin(&impresora)) return false;
    for (int i = 0; i < modelo.Paginas(); ++i) {
        if (i > 0 && !impresora.newPage()) return false;
        AjustarPintor(pintor, d, impresora.paperRect(QPrinter::DevicePixel).toRect());
        DibujarPagina(pintor, modelo, i);
    }
    return pintor.end();
}

QString EscaparHtml(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    // Iterating over code points turns a surrogate pair into one reference. For example, "<b>"
    // becomes "&lt;b&gt;", and a character whose Windows-1252 conversion gives "?" becomes "&#N;".
    // The single quote is not escaped because the attributes use double quotes.
    for (char32_t u : texto.toUcs4()) {
        switch (u) {
        case '&': r += QLatin1String("&amp;"); continue;
        case '<': r += QLatin1String("&lt;"); continue;
        case '>': r += QLatin1String("&gt;"); continue;
        case '"': r += QLatin1String("&quot;"); continue;
        default: break;
        }
        const QString c = QString::fromUcs4(&u, 1);
        if (u < 128 || plataforma::AWindows1252(c) != "?")
            r += c;
        else
            r += QStringLiteral("&#%1;").arg(quint32(u));
    }
    return r;
}

void RecorrerCuerpoHtml(const ModeloPaginas& modelo, const std::function<void(const QString&)>& salida) {
    if (modelo.Vacio()) return;
    const Diseno& d = modelo.diseno();
    struct Lineas {
        const std::function<void(const QString&)>& f;
        Lineas& operator<<(const QString& t) { f(t); return *this; }
    } lineas{salida};
    for (int i = 0; i < modelo.Paginas(); ++i) {
        // Each page becomes a relative DIV of the page size with a page break after it. Controls
        // inside are placed absolutely in points.
        lineas << QStringLiteral("<DIV STYLE=\"position:relative;width:%1;height:%2;page-break-after:always\">")
                      .arg(Pt(d.AnchoPagina()), Pt(d.AltoPagina()));
        const Pagina& hoja = modelo.pagina(i);
        for (const Elemento& e : hoja.elementos) {
            const Control& c = *e.control;
            const QRect rect = e.Rect();
            QString estilo = Caja(rect);
            switch (e.tipo) {
            // Images do not appear in the HTML.
            case TipoControl::Imagen: continue;
            case TipoControl::Linea:
                estilo += rect.width() == 0 ? QLatin1String(";border-left:1px solid #000")
                                              : QLatin1String(";border-top:1px solid #000");
                lineas << QStringLiteral("<DIV STYLE=\"%1\"></DIV>").arg(estilo);
                continue;
            case TipoControl::Marco:
                if (c.fondoGris) estilo += QLatin1String(";background:#D9D9D9");
                lineas << QStringLiteral("<DIV STYLE=\"%1;border:1px solid #000\"></DIV>").arg(estilo);
                continue;
            default: break;
            }
            // A text control with no text, fill or border would produce nothing visible, so it is
            // skipped.
            if (e.largo == 0 && !c.fondoGris && !c.borde) continue;
            estilo += QStringLiteral(";font-family:'DejaVu Sans';font-size:%1pt").arg(c.puntos);
            if (c.negrita) estilo += QLatin1String(";font-weight:bold");
            if (c.alineacion == Alineacion::Derecha) estilo += QLatin1String(";text-align:right");
            if (c.alineacion == Alineacion::Centro) estilo += QLatin1String(";text-align:center");
            if (c.fondoGris) estilo += QLatin1String(";background:#D9D9D9");
            if (c.borde) estilo += QLatin1String(";border:1px solid #000");
            lineas << QStringLiteral("<SPAN STYLE=\"%1\">%2</SPAN>").arg(estilo, EscaparHtml(hoja.Texto(e).toString()));
        }
        lineas << QStringLiteral("</DIV>");
    }
}

// Without the body marker the whole template is written, with its title replaced, and no pages.
// Lines are joined by CRLF with none after the last. After the first write fails, bien stays false
// and later writes are skipped, but every line is still generated.
bool ExportarHtml(const ModeloPaginas& modelo, const QString& plantilla, const QString& ruta) {
    if (modelo.Vacio()) return false;
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QString marca = QString::fromLatin1(kMarcaCuerpo);
    const qsizetype donde = plantilla.indexOf(marca);
    const auto trozo = [&](const QString& t) {
        QString r = t;
        r.replace(QLatin1String(kMarcaTitulo), EscaparHtml(modelo.diseno().titulo));
        return plataforma::AWindows1252(r);
    };
    // QFile::write returns -1 on failure, so any non-negative count counts as success.
    bool bien = f.write(trozo(donde < 0 ? plantilla : plantilla.left(donde))) >= 0;
    if (donde >= 0) {
        bool primera = true;
        RecorrerCuerpoHtml(modelo, [&](const QString& linea) {
            if (!primera) bien = bien && f.write("\r\n") == 2;
            primera = false;
            bien = bien && f.write(plataforma::AWindows1252(linea)) >= 0;
        });
        bien = bien && f.write(trozo(plantilla.mid(donde + marca.size()))) >= 0;
    }
    // The result is false if the flush fails, even when every write succeeded. The file is closed
    // when f is destroyed.
    return f.flush() && bien;
}

}  // namespace informes
