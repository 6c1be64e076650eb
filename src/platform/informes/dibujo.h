#pragma once
// Motor de informes, parte 3: el único dibujante (QPainter) de la vista previa, la impresora y el
// PDF, y la exportación HTML. Resumen en informes.h.
#include "platform/informes/paginas.h"

#include <QByteArray>
#include <QRect>
#include <functional>

class QPainter;
class QPrinter;

namespace informes {

// Registra DejaVu Sans (paquete fonts-dejavu-core) para que todas las salidas usen la misma letra.
QString FamiliaLetra();

// Deja el pintor de modo que la hoja entera (en twips) ocupe 'destino' (coordenadas del dispositivo).
void AjustarPintor(QPainter& pintor, const Diseno& diseno, const QRect& destino);
// Dibuja una página del modelo (0 = primera) sobre un pintor ya ajustado.
void DibujarPagina(QPainter& pintor, const ModeloPaginas& modelo, int pagina);

// PDF A4 (horizontal si el diseño lo es) con la letra incrustada. false si no se puede escribir.
bool ExportarPdf(const ModeloPaginas& modelo, const QString& ruta);
// Imprime todas las páginas en una impresora ya elegida.
bool Imprimir(const ModeloPaginas& modelo, QPrinter& impresora);

// Lo que la cabecera de una plantilla declara para que el navegador lea el windows-1252 de
// ExportarHtml sin adivinarlo.
inline constexpr const char* kMetaJuegoCaracteres =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">";

// Marcas de una plantilla HTML que la exportación sustituye por el título y por el informe.
inline constexpr const char* kMarcaTitulo = "<!--MSDBRPT_Template_Title-->";
inline constexpr const char* kMarcaCuerpo = "<!--MSDBRPT_Template_Body-->";

// El informe en HTML, línea a línea (sin fin de línea): cada página es un bloque con los textos,
// líneas y marcos en su sitio (en puntos); las imágenes no van.
void RecorrerCuerpoHtml(const ModeloPaginas& modelo, const std::function<void(const QString&)>& linea);
// Escribe la plantilla en windows-1252 con el título del diseño en kMarcaTitulo y el cuerpo (líneas
// unidas por CRLF) en kMarcaCuerpo, por partes: el documento nunca está entero en memoria.
bool ExportarHtml(const ModeloPaginas& modelo, const QString& plantilla, const QString& ruta);
// Texto con &, <, > y " escapados; lo que windows-1252 no tiene, como referencia numérica.
QString EscaparHtml(const QString& texto);

}  // namespace informes
