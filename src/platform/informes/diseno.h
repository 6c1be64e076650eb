#pragma once
// Motor de informes, parte 1: el diseño. Resumen de la interfaz en platform/informes/informes.h.
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace informes {

// A4 en twips (1/1440 de pulgada).
inline constexpr int kAnchoA4 = 11906;
inline constexpr int kAltoA4 = 16838;

enum class Seccion : quint8 {
    CabeceraInforme,
    CabeceraPagina,
    CabeceraGrupo,
    Detalle,
    PieGrupo,
    PiePagina,
    PieInforme,
};
// "CabeceraInforme", "Detalle"... (para mensajes y pruebas).
QString NombreSeccion(Seccion s);

enum class TipoControl : quint8 {
    Etiqueta,  // texto fijo; admite los códigos %d %D %p %P
    Campo,     // valor de una columna de la fila (del grupo en sus bandas, del detalle en la suya)
    Suma,      // suma de una columna: del grupo en curso o de todo el informe (según 'ambito')
    Linea,     // línea del borde superior del rectángulo (alto 0) o vertical (ancho 0)
    Marco,     // rectángulo sin relleno
    Imagen,    // 'imagen' escalada al rectángulo
};

enum class Ambito : quint8 { Grupo, Informe };
enum class Alineacion : quint8 { Izquierda, Centro, Derecha };

struct Control {
    TipoControl tipo = TipoControl::Etiqueta;
    QString nombre;  // por él se cambia el texto al arrancar y lo buscan las pruebas
    QRect rect;      // twips: x desde el margen izquierdo, y desde el borde superior de la banda
    QString texto;   // Etiqueta
    QString columna; // Campo y Suma
    // Formatos: "" (forma española de siempre), "dd/MM/yy", "dd/MM/yyyy", "HH:mm", "H:mm", "#.##0,00".
    QString formato;
    Ambito ambito = Ambito::Grupo;  // Suma
    Alineacion alineacion = Alineacion::Izquierda;
    int puntos = 9;
    bool negrita = false;
    bool fondoGris = false;  // relleno gris claro bajo el texto (o un rectángulo gris si no hay texto)
    bool borde = false;      // marco fino alrededor del control
    QImage imagen;           // Imagen
};

struct Banda {
    int alto = 0;  // twips, fijo: el paginado no depende de la métrica de las letras
    QList<Control> controles;
};

struct Diseno {
    QString titulo;         // el del informe: va al título de la exportación HTML
    bool apaisado = false;  // A4 horizontal
    int margen = 720;       // twips en los cuatro lados
    Banda cabeceraInforme, cabeceraPagina, cabeceraGrupo, detalle, pieGrupo, piePagina, pieInforme;
    // Columnas que definen el grupo (vacía: sin nivel de grupo). Cambia de grupo al cambiar
    // cualquiera de ellas; el texto se compara sin mayúsculas, como lo ordena la base.
    QStringList columnasGrupo;
    // Cada grupo tras el primero empieza en página nueva (salto tras el pie de grupo).
    bool paginaNuevaPorGrupo = false;

    Banda& BandaDe(Seccion s);
    const Banda& BandaDe(Seccion s) const;
    int AnchoPagina() const { return apaisado ? kAltoA4 : kAnchoA4; }
    int AltoPagina() const { return apaisado ? kAnchoA4 : kAltoA4; }
    int AnchoUtil() const { return AnchoPagina() - 2 * margen; }

    // El control de ese nombre en cualquier banda (nullptr si no está).
    Control* Buscar(const QString& nombre);
    const Control* Buscar(const QString& nombre) const;
    // Cambia el texto de una etiqueta por su nombre (lo que hace el arranque de cada informe).
    bool PonerTexto(const QString& nombre, const QString& texto);
};

// Ayudas para escribir diseños en pocas líneas.
Control Etiqueta(const QString& nombre, const QRect& rect, const QString& texto, int puntos = 9, bool negrita = false,
                 Alineacion al = Alineacion::Izquierda);
Control Campo(const QString& nombre, const QRect& rect, const QString& columna, const QString& formato = QString(),
              Alineacion al = Alineacion::Izquierda);
Control Suma(const QString& nombre, const QRect& rect, const QString& columna, Ambito ambito,
             const QString& formato = QString(), Alineacion al = Alineacion::Derecha);
Control Linea(const QString& nombre, int x1, int y, int x2);
Control Marco(const QString& nombre, const QRect& rect);
Control Imagen(const QString& nombre, const QRect& rect, const QImage& imagen);

// Las dos imágenes de la cabecera de informe que llevan todos los informes del programa:
// la izquierda en (0, 0) de 4275 x 1440 twips y la derecha pegada al margen derecho.
void PonerImagenesCabecera(Diseno& d);

// Lo que lee un informe: una SELECT plana, ordenada por las columnas del grupo, con sus valores
// enlazados, sobre una conexión con nombre de Qt SQL.
struct Consulta {
    QString conexion;
    QString sql;
    QVariantList valores;
};

}  // namespace informes
