#pragma once
// Motor de informes, parte 2: el modelo de páginas y el paginado. Resumen en informes.h.
#include "platform/informes/diseno.h"

#include <QDate>
#include <QSqlError>
#include <memory>

namespace informes {

// Un elemento ya colocado en una página, en twips desde la esquina de la hoja. Pequeño a
// propósito (un informe de 100.000 filas tiene más de un millón): el tamaño sale del control y el
// texto vive en el búfer de su página.
struct Elemento {
    const Control* control;  // del diseño que guarda el modelo (nombre, letra, alineación, tamaño)
    int x, y;
    int inicio, largo;  // del texto final en Pagina::textos (códigos y formatos resueltos)
    TipoControl tipo;
    Seccion seccion;

    const QString& Nombre() const { return control->nombre; }
    QRect Rect() const { return QRect(x, y, control->rect.width(), control->rect.height()); }
};

struct Pagina {
    QList<Elemento> elementos;
    QString textos;  // los textos de todos los elementos, uno tras otro

    QStringView Texto(const Elemento& e) const { return QStringView(textos).mid(e.inicio, e.largo); }
};

class ModeloPaginas {
public:
    ModeloPaginas() = default;
    explicit ModeloPaginas(std::shared_ptr<const Diseno> diseno) : diseno_(std::move(diseno)) {}

    const Diseno& diseno() const { return *diseno_; }
    bool Vacio() const { return !diseno_; }
    int Paginas() const { return int(paginas_.size()); }
    const Pagina& pagina(int i) const { return paginas_.at(i); }
    QList<Pagina>& paginas() { return paginas_; }

    // Para las pruebas: los textos de una página (0 = primera), en el orden de la hoja (de arriba
    // abajo, de izquierda a derecha); con 'seccion' o 'nombre', solo los de esa sección o control.
    QStringList Textos(int pagina) const;
    QStringList TextosDe(int pagina, Seccion seccion) const;
    // Los textos de un control (por nombre) en todas las páginas, en orden.
    QStringList TextosControl(const QString& nombre) const;

private:
    std::shared_ptr<const Diseno> diseno_;
    QList<Pagina> paginas_;
};

// Pagina el diseño con las filas de la consulta, leídas una a una sin copiar el resultado.
// 'hoy' es la fecha de los códigos %d y %D (la de hoy si no es válida). false con el error de la
// base en *error: entonces no hay modelo (nunca un informe a medias como si nada).
bool Paginar(const Diseno& diseno, const Consulta& consulta, ModeloPaginas& modelo, QSqlError* error = nullptr,
             QDate hoy = QDate());

// Formas de valor que el paginado resuelve una vez por control (FormaDe) y aplica por fila.
enum class Forma : quint8 { Comun, FechaCorta, FechaLarga, HoraDosCifras, Hora, Miles };
Forma FormaDe(const QString& formato);
// Añade al final de 'destino' el valor en esa forma, sin textos intermedios.
void AnadirValor(QString& destino, const QVariant& valor, Forma forma);
// Formato de un valor de la base para un control: "" (forma española de siempre), "dd/MM/yy",
// "dd/MM/yyyy", "HH:mm", "H:mm", "#.##0,00" (miles con punto, dos decimales con coma).
QString FormatearValor(const QVariant& valor, const QString& formato);
// Fecha larga española fija: "lunes, 14 de diciembre de 2026".
QString FechaLarga(const QDate& fecha);
// Sustituye %d (dd/MM/yyyy), %D (fecha larga), %p (página) y %P (páginas); "%%" es un "%".
QString ResolverCodigos(const QString& texto, const QDate& hoy, int pagina, int paginas);

}  // namespace informes
