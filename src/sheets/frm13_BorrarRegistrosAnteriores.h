#pragma once
// Borrado de las hojas de campo (y sus capturas) cuyos números caen en un rango elegido de dos
// listas de hojas del usuario. Ventana modal.
#include "core/ventana_rango_hojas.h"

class frm13_BorrarRegistrosAnteriores : public VentanaRangoHojas {
    Q_OBJECT
public:
    frm13_BorrarRegistrosAnteriores();

    void cmdAceptar_Click() override;

private:
    void Form_Load();
};
