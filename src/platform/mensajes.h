#pragma once
// Cuadros de mensaje y fin del programa: un solo paso para todo el programa,
// de modo que las pruebas puedan contestar los cuadros y ver cada uno.
#include <QString>
#include <QList>
#include <functional>
#include <memory>

class QMessageBox;

namespace plataforma {

enum class Icono { Ninguno, Informacion, Exclamacion, Stop, Pregunta };
enum class Botones { Aceptar, AceptarCancelar, SiNo, SiNoCancelar, ReintentarCancelar };
// Respuestas con los valores de siempre (1 Aceptar ... 7 No).
enum Respuesta { Aceptar = 1, Cancelar = 2, Anular = 3, Reintentar = 4, Ignorar = 5, Si = 6, No = 7 };

// Nombre de la aplicación: título de los cuadros que no traen uno propio.
QString NombreAplicacion();

// Muestra un cuadro y devuelve el botón pulsado. Sin título se usa el nombre de la aplicación.
// defecto: botón por defecto (0 = el primero).
int MostrarMensaje(const QString& texto, Botones botones = Botones::Aceptar, Icono icono = Icono::Ninguno,
                   const QString& titulo = QString(), int defecto = 0);
// El cuadro que muestra MostrarMensaje, sin mostrar: tan ancho, por lo menos, como su título.
std::unique_ptr<QMessageBox> CrearCuadroMensaje(const QString& texto, Botones botones, Icono icono,
                                                const QString& titulo, int defecto);

struct MensajeMostrado {
    QString texto;
    QString titulo;  // ya resuelto: el nombre de la aplicación cuando no se dio
    Icono icono;
    Botones botones;
    int respuesta;
};

// Para las pruebas: mientras vive, ningún cuadro se muestra; se anota y se contesta con la
// siguiente respuesta del guion (o, agotado el guion, con el botón por defecto).
class GrabadoraMensajes {
public:
    GrabadoraMensajes();
    ~GrabadoraMensajes();
    GrabadoraMensajes(const GrabadoraMensajes&) = delete;
    GrabadoraMensajes& operator=(const GrabadoraMensajes&) = delete;

    void Responder(QList<int> respuestas) { guion_ = std::move(respuestas); }
    // Corre tras anotar cada cuadro (una prueba imita ahí lo que hace uno de verdad).
    void TrasCadaCuadro(std::function<void()> accion) { trasCadaCuadro_ = std::move(accion); }
    const QList<MensajeMostrado>& Mensajes() const { return mensajes_; }
    QStringList Textos() const;
    void Limpiar() { mensajes_.clear(); }

    int Anotar(const QString& texto, Botones botones, Icono icono, const QString& titulo, int defecto);

private:
    QList<int> guion_;
    QList<MensajeMostrado> mensajes_;
    std::function<void()> trasCadaCuadro_;
    GrabadoraMensajes* anterior_;
};

// Fin del programa. En el programa no vuelve; en las pruebas se sustituye y sí vuelve,
// así que quien lo llama sale de su rutina justo después.
void TerminarPrograma(int codigo = 0);
using ManejadorFin = std::function<void(int)>;
// Sustituye el fin del programa; devuelve el anterior. Las pruebas lo usan con un contador.
ManejadorFin SustituirFinPrograma(ManejadorFin manejador);

}  // namespace plataforma
