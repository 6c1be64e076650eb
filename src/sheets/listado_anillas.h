#pragma once
// Los listados de anillas (todas o las duplicadas) en la ventana de capturas. Los abren las órdenes
// del menú y la propia ventana de capturas, que vuelve al listado tras borrar una captura de él.

// Cierra la ventana de capturas si está abierta (devuelve su hoja a la ventana de hojas) y la abre
// en el marco sobre el listado, con el texto de carga en el panel mientras tanto.
void AbrirListadoAnillas(bool duplicadas);
