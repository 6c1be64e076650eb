#pragma once
// Trabajo largo en el único hilo de la interfaz (importar, exportar, actualizar localidades o
// especies, borrar un rango de hojas): cada cierto tiempo deja correr el bucle de mensajes para
// que las ventanas se repinten y se puedan mover, sin que empiece nada más mientras tanto.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <initializer_list>
#include <memory>

namespace plataforma {

// Mientras vive, las órdenes quedan apagadas; al terminar vuelven a como estaban. Una orden que
// no atiende clics mientras trabaja (sin bucle de mensajes, un clic no haría nada) se ve apagada.
class OrdenesApagadas {
public:
    explicit OrdenesApagadas(std::initializer_list<QWidget*> ordenes);
    ~OrdenesApagadas();
    OrdenesApagadas(const OrdenesApagadas&) = delete;
    OrdenesApagadas& operator=(const OrdenesApagadas&) = delete;
    void Apagar(QWidget* orden);

private:
    QList<QPair<QPointer<QWidget>, bool>> ordenes_;
};

// Mientras vive, `Ceder()` deja correr el bucle de mensajes como mucho una vez por intervalo. La
// entrada del usuario solo llega a `ventana` (su subventana del marco, si es hija del marco) y a
// los cuadros que se abran durante el trabajo; Escape no la cierra y ninguna ventana se cierra, ni
// el programa: lo pedido se niega y el trabajo sigue. Las `ordenes`, y las otras hijas del marco
// si la ventana es una de ellas (ninguna se activa mientras tanto), quedan apagadas y vuelven a
// como estaban al terminar.
class CederPaso {
public:
    explicit CederPaso(QWidget* ventana, std::initializer_list<QWidget*> ordenes = {});
    ~CederPaso();
    CederPaso(const CederPaso&) = delete;
    CederPaso& operator=(const CederPaso&) = delete;

    // Veces que ha cedido el paso.
    int Cesiones() const;

    struct Estado;

private:
    std::unique_ptr<Estado> estado_;
    OrdenesApagadas ordenes_;
};

// Cede el paso al bucle de mensajes si hay un trabajo largo en marcha y pasó el intervalo desde
// la última vez; si no, vuelve enseguida. La llaman los bucles largos, con ventana o sin ella.
void Ceder();

// Hay un trabajo largo en marcha.
bool TrabajoEnCurso();

// Tiempo mínimo entre dos cesiones (50 ms). Con 0 cede en cada llamada: las pruebas lo usan para
// contar cesiones sin depender del reloj.
std::chrono::milliseconds IntervaloCesion();
void PonerIntervaloCesion(std::chrono::milliseconds intervalo);

}  // namespace plataforma
