/*
 * Keeps the hourglass as a single flag: a second put or remove does nothing, and Qt's cursor stack
 * changes only under a GUI application.
 */
#include "platform/cursor_espera.h"

#include <QCursor>
#include <QGuiApplication>

namespace plataforma {

namespace {
bool puesto = false;
}

void PonerRelojArena() {
    if (puesto) return;
    puesto = true;
    if (qGuiApp) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QuitarRelojArena() {
    if (!puesto) return;
    puesto = false;
    if (qGuiApp) QGuiApplication::restoreOverrideCursor();
}

bool RelojArenaPuesto() { return puesto; }

}  // namespace plataforma
