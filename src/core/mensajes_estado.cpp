/*
 * Relays status-bar text to and from the main window's "Messages" panel, if that window exists.
 */
#include "core/mensajes_estado.h"

#include "app/frm03_Principal.h"
#include "core/ventanas.h"

void EscribirMensajeEstado(const QString& texto) {
    if (auto* principal = RegistroVentanas::SiExiste<frm03_Principal>()) principal->EscribirMensaje(texto);
}

QString MensajeEstado() {
    auto* principal = RegistroVentanas::SiExiste<frm03_Principal>();
    return principal ? principal->TextoPanel(QStringLiteral("Messages")) : QString();
}
