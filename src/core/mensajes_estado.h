#pragma once
// El panel "Messages" de la barra de estado de la ventana principal: cualquier ventana escribe
// ahí sus textos de progreso. Sin ventana principal no hace nada.
#include <QString>

void EscribirMensajeEstado(const QString& texto);
inline void LimpiarMensajeEstado() { EscribirMensajeEstado(QString()); }
// Texto que muestra ahora el panel (vacío sin ventana principal).
QString MensajeEstado();
