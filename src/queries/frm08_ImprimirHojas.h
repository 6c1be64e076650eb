#pragma once
// Elección de la primera y la última hoja de campo que se imprimen en el informe de hojas. Ventana
// modal: se cierra en cuanto se muestra el informe.
#include "core/ventana_rango_hojas.h"

class frm08_ImprimirHojas : public VentanaRangoHojas {
    Q_OBJECT
public:
    frm08_ImprimirHojas();

    void cmdAceptar_Click() override;
    void cmdSalir_Click() override;

private:
    void Form_Load();
};
