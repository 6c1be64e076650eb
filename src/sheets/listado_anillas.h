#pragma once
// Los listados de anillas (todas, la selección o las duplicadas) en la ventana de capturas. Los
// abren las órdenes del menú y la propia ventana de capturas, que vuelve al listado de todas tras
// borrar una captura de él.
#include "sheets/capturas.h"

// Cierra la ventana de capturas si está abierta (devuelve su hoja a la ventana de hojas) y la abre
// en el marco sobre el listado de ese modo (con su criterio, en la selección), con el texto de carga
// en el panel mientras tanto.
void AbrirListadoAnillas(ModoCapturas modo, const CriterioSeleccion& criterio = {});
