#pragma once
// El marco del programa visto desde abajo: las ventanas de los subsistemas se muestran dentro de él,
// escriben en su panel "Messages" y leen su zona de trabajo sin conocer la ventana principal. Esta se
// anota como marco al crearse y se quita al destruirse; sin marco las ventanas se muestran sueltas y
// los mensajes no van a ninguna parte.
#include <QRect>
#include <QString>

class QMdiSubWindow;
class QWidget;

namespace plataforma {

class Marco {
public:
    virtual ~Marco() = default;
    // Pone la ventana dentro del marco (una sola vez), la muestra delante y corre su activación.
    // Devuelve su marco interior, o nullptr si la activación la cerró.
    virtual QMdiSubWindow* MostrarEnMarco(QWidget* ventana) = 0;
    // Panel "Messages" de la barra de estado.
    virtual void EscribirMensaje(const QString& texto) = 0;
    // Texto de un panel por su clave ("Messages", "Date", "Time"...).
    virtual QString TextoPanel(const QString& clave) const = 0;
    // Zona de trabajo de la pantalla del marco (sin barras del escritorio).
    virtual QRect AreaTrabajo() const = 0;
    // Reloj de espera sobre el marco solo, no el de toda la aplicación (cursor_espera.h).
    virtual void EsperaEnMarco(bool espera) = 0;
};

void PonerMarco(Marco* marco);
// Quita el marco solo si es el anotado.
void QuitarMarco(const Marco* marco);
// El marco anotado, o nullptr.
Marco* MarcoActual();

// Dentro del marco; sin marco, suelta.
void MostrarEnMarco(QWidget* ventana);
// El reloj sobre el marco; sin marco no hace nada.
void EsperaEnMarco(bool espera);

// El panel "Messages": lo escribe cualquier ventana con sus textos de progreso.
void EscribirMensajeEstado(const QString& texto);
inline void LimpiarMensajeEstado() { EscribirMensajeEstado(QString()); }
// Texto que muestra ahora el panel (vacío sin marco).
QString MensajeEstado();

}  // namespace plataforma
