#pragma once
// El bloqueo más largo del bucle de mensajes mientras corre una orden larga, como lo vería quien
// mira la ventana: la orden corre cediendo el paso como desde su ventana y un reloj de 0 ms anota
// el mayor hueco entre dos vueltas del bucle, desde que empieza hasta que acaba.
#include "platform/ceder_paso.h"

#include <QElapsedTimer>
#include <QTimer>
#include <optional>

class VigiaBucle {
public:
    VigiaBucle();
    // Deja de mirar y da el hueco más largo, en milisegundos.
    double Terminar();

private:
    void Vuelta();

    std::optional<plataforma::CederPaso> paso_;
    QTimer reloj_;
    QElapsedTimer desdeUltima_;
    qint64 mayorNs_ = 0;
};
