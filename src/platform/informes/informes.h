#pragma once
// Motor de informes del programa: de una SELECT plana a páginas que se ven, se imprimen y se exportan.
//
// 1. Diseño (diseno.h). Un `Diseno` tiene siete bandas de alto fijo en twips (cabecera y pie de
//    informe, de página y de grupo, y el detalle, de una o dos líneas según sus controles), un nivel
//    de grupo (`columnasGrupo`; cambia de grupo al cambiar cualquiera) con `paginaNuevaPorGrupo`, A4
//    vertical u horizontal (`apaisado`) y un margen. Controles (x desde el margen, y desde la banda):
//      Etiqueta(nombre, rect, texto)      texto fijo con los códigos %d (dd/MM/yyyy), %D (fecha larga
//                                         española fija), %p (página) y %P (páginas)
//      Campo(nombre, rect, columna, fmt)  valor de la fila; en cabecera y pie de grupo, el del grupo.
//                                         fmt: "" (formato::Valor), "dd/MM/yy", "dd/MM/yyyy", "HH:mm",
//                                         "H:mm", "#.##0,00"
//      Suma(nombre, rect, columna, Ambito::Grupo | Ambito::Informe)   en pies de grupo o de informe
//      Linea, Marco, Imagen; y en cualquier control `fondoGris`, `borde`, `puntos`, `negrita`,
//      `alineacion`. PonerImagenesCabecera(d) pone las dos imágenes de la cabecera de informe.
//    `d.PonerTexto("lblFiltro", texto)` cambia una etiqueta por su nombre (pasos de arranque).
// 2. Paginado (paginas.h). `Paginar(diseno, Consulta{conexión, sql, valores}, modelo, &error)`
//    recorre la consulta una fila a la vez (sin copiar el resultado; la SELECT viene ordenada por
//    las columnas del grupo) y deja un `ModeloPaginas`: por página, elementos colocados en twips con
//    su sección, su control (nombre) y su texto final. Las pruebas leen `Textos(página)`,
//    `TextosDe(página, Seccion)` y `TextosControl(nombre)`; nunca píxeles.
// 3. Dibujo (dibujo.h). Un solo dibujante QPainter, `DibujarPagina`, para la vista previa, la
//    impresora (`Imprimir`) y el PDF (`ExportarPdf`, DejaVu Sans incrustada); `ExportarHtml` llena
//    una plantilla con el título y el cuerpo.
// 4. Ventana (VentanaInforme.h). Cada informe es una subclase con su nombre (una instancia por
//    clase con RegistroVentanas::Obtener<T>()) que da DisenoInforme(), ConsultaInforme() y, si
//    hace falta, PasoPropio() (textos del arranque) y PosicionPropia() (false: sin los 1000 twips).
//    Mostrar(modal) corre DataReport_Initialize (formato "HojaCampo", posición, tamaño de 3/4 de la
//    zona de trabajo, diseño nuevo, paso propio), pagina y se muestra; si la consulta falla muestra
//    el error y no muestra informe. La ventana navega, hace zoom, imprime y exporta a PDF y a
//    "HojaCampo(*.htm)" por plataforma::PedirFicheroGuardar.
//
// Ejemplo: stock/ConsultaAnillas.cpp.
#include "platform/informes/VentanaInforme.h"
#include "platform/informes/dibujo.h"
#include "platform/informes/diseno.h"
#include "platform/informes/paginas.h"
