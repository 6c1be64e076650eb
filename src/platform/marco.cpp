/*
 * Keeps a single registered frame in a file-level pointer and forwards each call to it; with none
 * registered, windows show on their own and the other calls do nothing.
 */
#include "platform/marco.h"

#include <QWidget>

namespace plataforma {

namespace {
Marco* anotado = nullptr;
}

void PonerMarco(Marco* marco) { anotado = marco; }

void QuitarMarco(const Marco* marco) {
    // The comparison keeps a frame being destroyed from clearing a different frame registered
    // after it.
    if (anotado == marco) anotado = nullptr;
}

Marco* MarcoActual() { return anotado; }

void MostrarEnMarco(QWidget* ventana) {
    if (!ventana) return;
    if (anotado)
        anotado->MostrarEnMarco(ventana);
    else
        ventana->show();
}

void EsperaEnMarco(bool espera) {
    if (anotado) anotado->EsperaEnMarco(espera);
}

void EscribirMensajeEstado(const QString& texto) {
    if (anotado) anotado->EscribirMensaje(texto);
}

QString MensajeEstado() { return anotado ? anotado->TextoPanel(QStringLiteral("Messages")) : QString(); }

}  // namespace plataforma
