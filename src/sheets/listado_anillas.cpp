/*
 * Opens the capture window as a ring listing for the given mode and criterion. It closes any open
 * instance, shows a loading message and the frame's wait state, and loads the listing when the
 * window is activated in the frame. It then switches the window to listing display, but only if
 * the window survived that load.
 */
#include "sheets/listado_anillas.h"

#include "core/ventanas.h"
#include "platform/marco.h"
#include "sheets/frm07_DetallesHojasCampo.h"

#include <QPointer>

void AbrirListadoAnillas(ModoCapturas modo, const CriterioSeleccion& criterio) {
    const bool duplicadas = modo == ModoCapturas::Duplicados;
    // Cerrarla antes devuelve a la ventana de hojas la hoja cuyas capturas se veían.
    RegistroVentanas::Cerrar<frm07_DetallesHojasCampo>();
    plataforma::EscribirMensajeEstado(duplicadas
                                          ? QStringLiteral("Cargando pantalla de listado de anillas duplicadas........")
                                          : QStringLiteral("Cargando pantalla de listado de anillas........"));
    plataforma::EsperaEnMarco(true);
    QPointer<frm07_DetallesHojasCampo> captura = RegistroVentanas::Obtener<frm07_DetallesHojasCampo>();
    captura->AbrirListado(modo, criterio);
    plataforma::MostrarEnMarco(captura);  // su activación carga el listado
    plataforma::EsperaEnMarco(false);
    plataforma::LimpiarMensajeEstado();
    // The QPointer becomes null if the window was destroyed while it was being shown, and the
    // registry check catches one that is no longer registered; in either case nothing more is done
    // to it.
    if (!captura || !RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>()) return;
    captura->MostrarComoListado();
}
