#include "sheets/listado_anillas.h"

#include "core/estado.h"
#include "core/ventanas.h"
#include "platform/marco.h"
#include "sheets/frm07_DetallesHojasCampo.h"

#include <QPointer>

void AbrirListadoAnillas(bool duplicadas) {
    // Cerrarla antes devuelve a la ventana de hojas la hoja cuyas capturas se veían.
    RegistroVentanas::Cerrar<frm07_DetallesHojasCampo>();
    plataforma::EscribirMensajeEstado(duplicadas
                                          ? QStringLiteral("Cargando pantalla de listado de anillas duplicadas........")
                                          : QStringLiteral("Cargando pantalla de listado de anillas........"));
    plataforma::EsperaEnMarco(true);
    ListadoDuplicadas = duplicadas;
    ListadoAnillas = true;
    QPointer<frm07_DetallesHojasCampo> captura = RegistroVentanas::Obtener<frm07_DetallesHojasCampo>();
    plataforma::MostrarEnMarco(captura);  // su activación carga el listado
    plataforma::EsperaEnMarco(false);
    plataforma::LimpiarMensajeEstado();
    if (!captura || !RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>()) return;
    if (auto* otros = captura->findChild<QWidget*>(QStringLiteral("PicOtrosDatos"))) otros->hide();
    if (duplicadas)
        if (auto* lista = captura->findChild<QWidget*>(QStringLiteral("lstDetallesCabecerasHoja"))) lista->raise();
    captura->setWindowTitle(duplicadas ? QStringLiteral("Listado de anillas duplicadas")
                                       : QStringLiteral("Listado de anillas"));
}
